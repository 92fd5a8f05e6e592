// The overview's feature icons and the snapshot's scope line.

#include <overview_rules.h>

#include <QFile>
#include <QTest>

using namespace tollvane::observe::overview;

class TestOverviewRules : public QObject {
    Q_OBJECT

private slots:
    void everyFeatureKeyHasABundledIcon() {
        QCOMPARE(featureIconKeys().size(), 44);
        for (const QString& key : featureIconKeys()) {
            const QString icon = obsFeatureIconSource(key);
            QVERIFY2(!icon.isEmpty(), qPrintable(key));
            QVERIFY2(QFile::exists(QStringLiteral(TOLLVANE_ICON_DIR "/") + icon + QStringLiteral(".svg")),
                     qPrintable(key + QStringLiteral(" → ") + icon));
        }
        QCOMPARE(obsFeatureIconSource(QStringLiteral("unknown")), QString());
    }

    void scopeLine() {
        QCOMPARE(snapshotScopeLine(false, "checkout", "prod"), QStringLiteral("Workspace · all services"));
        QCOMPARE(snapshotScopeLine(true, "checkout", "prod"), QStringLiteral("Incident · checkout · prod"));
        QCOMPARE(snapshotScopeLine(true, "", "prod"), QStringLiteral("Incident · prod"));
    }
};

QTEST_GUILESS_MAIN(TestOverviewRules)
#include "tst_overview_rules.moc"
