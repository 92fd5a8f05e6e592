// The overview's feature icons, the snapshot's scope line and the operations panel's rows.

#include <test_main.h>

#include <overview_rules.h>

#include <QFile>
#include <QTest>

using namespace tollvane::observe::overview;

// These tests call the overview rules as plain functions, with no root or sandbox.
class TestOverviewRules : public QObject {
    Q_OBJECT

private slots:
    void everyFeatureKeyHasABundledIcon() {
        // Exactly 44 keys are expected. Each must map to a non-empty icon name whose .svg file
        // exists under TOLLVANE_ICON_DIR.
        QCOMPARE(featureIconKeys().size(), 44);
        for (const QString& key : featureIconKeys()) {
            const QString icon = obsFeatureIconSource(key);
            QVERIFY2(!icon.isEmpty(), qPrintable(key));
            QVERIFY2(QFile::exists(QStringLiteral(TOLLVANE_ICON_DIR "/") + icon + QStringLiteral(".svg")),
                     qPrintable(key + QStringLiteral(" → ") + icon));
        }
        // A key outside the list maps to an empty string, not to a default icon.
        QCOMPARE(obsFeatureIconSource(QStringLiteral("unknown")), QString());
    }

    void scopeLine() {
        // With the incident flag false, service and environment are ignored. With it true they
        // follow "Incident", and an empty service is left out along with its separator.
        QCOMPARE(snapshotScopeLine(false, "checkout", "prod"), QStringLiteral("Workspace · all services"));
        QCOMPARE(snapshotScopeLine(true, "checkout", "prod"), QStringLiteral("Incident · checkout · prod"));
        QCOMPARE(snapshotScopeLine(true, "", "prod"), QStringLiteral("Incident · prod"));
    }

    // schedules: one letter per schedule of the answer, "e" enabled, "d" not, "r" enabled dry run;
    // their ids are their positions.
    void opsPanelRows_data() {
        // The number of pending approvals to build. Their ids run a0, a1 and so on.
        QTest::addColumn<int>("actions");
        QTest::addColumn<QString>("schedules");
        QTest::addColumn<QString>("note");
        // How many approvals panelActions should keep.
        QTest::addColumn<int>("shownActions");
        QTest::addColumn<QStringList>("shownSchedules");
        QTest::addColumn<bool>("shown");
        // "dd" holds two schedules that are both disabled, so nothing is kept on either side and,
        // with an empty note, the panel is hidden.
        QTest::newRow("nothing queued, nothing enabled, no note: the panel is absent")
            << 0 << "dd"
            << "" << 0 << QStringList{} << false;
        QTest::newRow("only a note (the last row was decided): the note shows")
            << 0 << ""
            << "Action rejected." << 0 << QStringList{} << true;
        // The queue is cut to its first five entries, so a5 and a6 are dropped.
        QTest::newRow("seven pending approvals show the first five") << 7 << ""
                                                                     << "" << 5 << QStringList{} << true;
        QTest::newRow("a schedule that is not enabled is never listed")
            << 0 << "ede"
            << "" << 0 << QStringList{"s0", "s2"} << true;
        // "deeedeee" has enabled schedules at s1, s2, s3, s5, s6 and s7. Only the first five are
        // kept, so s7 is dropped.
        QTest::newRow("the first five enabled schedules, wherever they stand")
            << 1 << "deeedeee"
            << "" << 1 << QStringList{"s1", "s2", "s3", "s5", "s6"} << true;
    }
    void opsPanelRows() {
        QFETCH(int, actions);
        QFETCH(QString, schedules);
        QFETCH(QString, note);
        QFETCH(int, shownActions);
        QFETCH(QStringList, shownSchedules);
        QFETCH(bool, shown);
        QList<tollvane::client::AiApprovalAction> queue;
        for (int i = 0; i < actions; ++i) {
            tollvane::client::AiApprovalAction action;
            action.id = QStringLiteral("a%1").arg(i);
            queue.append(action);
        }
        QList<tollvane::client::SleepSchedule> answer;
        for (qsizetype i = 0; i < schedules.size(); ++i) {
            tollvane::client::SleepSchedule schedule;
            schedule.id = QStringLiteral("s%1").arg(i);
            // Only the letter 'd' turns a schedule off. Every other letter leaves it enabled.
            schedule.enabled = schedules.at(i) != QLatin1Char('d');
            answer.append(schedule);
        }
        const auto keptActions = panelActions(queue);
        QCOMPARE(keptActions.size(), shownActions);
        // Checking the first id shows the kept entries come from the front of the queue.
        if (!keptActions.isEmpty())
            QCOMPARE(keptActions.first().id, QStringLiteral("a0"));
        QStringList kept;
        for (const auto& schedule : wakeSchedules(answer))
            kept.append(schedule.id);
        QCOMPARE(kept, shownSchedules);
        // The counts passed in are taken after trimming. For example, the "seven" row passes 5 and
        // 0 with an empty note, and expects the panel to be shown.
        QCOMPARE(opsPanelShown(keptActions.size(), kept.size(), note), shown);
    }

    void wakeTexts_data() {
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<QString>("line");
        QTest::newRow("a live schedule") << false << "prod-us-1/analytics";
        QTest::newRow("a dry run says so") << true << "prod-us-1/analytics · dry-run";
    }
    void wakeTexts() {
        QFETCH(bool, dryRun);
        QFETCH(QString, line);
        tollvane::client::SleepSchedule schedule;
        // With cluster prod-us-1 and namespace analytics, the line is "prod-us-1/analytics", plus
        // " · dry-run" only when dryRun is set.
        schedule.cluster = QStringLiteral("prod-us-1");
        schedule.namespaceName = QStringLiteral("analytics");
        schedule.dryRun = dryRun;
        QCOMPARE(wakeScheduleLine(schedule), line);
        // The note names the target only, dry run or not.
        QCOMPARE(wakeQueuedNote(schedule), QStringLiteral("Emergency wake queued for prod-us-1/analytics."));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestOverviewRules)
#include "tst_overview_rules.moc"
