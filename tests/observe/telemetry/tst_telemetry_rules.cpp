// The previews' rules as tables of situations: message previews, level and span filters, the span
// bars.

#include <telemetry_rules.h>

#include <QTest>

using namespace tollvane::observe::telemetry;
using tollvane::client::LogLine;
using tollvane::client::SpanSummary;

class TestTelemetryRules : public QObject {
    Q_OBJECT

private slots:
    void preview_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<bool>("shortened");
        const QString exact(240, QLatin1Char('a'));
        QTest::newRow("exactly the limit is whole") << exact << exact << false;
        QTest::newRow("one past the limit is cut")
            << exact + QLatin1Char('b') << exact + QStringLiteral("…") << true;
        QTest::newRow("short message untrimmed") << "  disk full  "
                                                 << "  disk full  " << false;
        // A resource summary is shorter than its object: the object is one press away.
        QTest::newRow("k8s generateName") << R"({"kind":"Pod","metadata":{"generateName":"web-7f9c-"}})"
                                          << "[K8s Pod] web-7f9c" << true;
        QTest::newRow("k8s null kind") << R"({"kind":null})"
                                       << "[K8s Object] resource" << false;
        QTest::newRow("k8s name wins")
            << R"({"kind":"Deployment","metadata":{"name":"api","generateName":"x-"}})"
            << "[K8s Deployment] api" << true;
        const QString broken = QStringLiteral("{\"kind\": broken ") + QString(240, QLatin1Char('x'));
        QTest::newRow("invalid json falls back to truncation")
            << broken << broken.left(240) + QStringLiteral("…") << true;
    }
    void preview() {
        QFETCH(QString, message);
        QFETCH(QString, preview);
        QFETCH(bool, shortened);
        QCOMPARE(formatLogMessagePreview(message), preview);
        QCOMPARE(isShortened(message), shortened);
    }

    void levels_data() {
        QTest::addColumn<QString>("severity");
        QTest::addColumn<QString>("passes"); // levels that keep it, besides "all"
        QTest::newRow("critical is an error") << "CRITICAL"
                                              << "error";
        QTest::newRow("fatal is an error") << "fatal"
                                           << "error";
        QTest::newRow("err short form") << "err"
                                        << "error";
        QTest::newRow("warning") << "Warning"
                                 << "warn";
        QTest::newRow("debug counts as info") << "debug"
                                              << "info";
        QTest::newRow("notice only under all") << "notice"
                                               << "";
    }
    void levels() {
        QFETCH(QString, severity);
        QFETCH(QString, passes);
        QVERIFY(severityPasses(severity, QStringLiteral("all")));
        for (const char* level : {"error", "warn", "info"})
            QCOMPARE(severityPasses(severity, QString::fromLatin1(level)), passes == QLatin1String(level));
    }

    void logQueryKeepsOrderAndSearchesSeverity() {
        const QList<LogLine> lines = {{"t1", "ERROR", "Payment declined"},
                                      {"t2", "info", "payment ok"},
                                      {"t3", "warn", "slow disk"},
                                      {"t4", "error", "timeout"}};
        QCOMPARE(filterLogs(lines, "all", "  PAYMENT "), (QList<int>{0, 1}));
        QCOMPARE(filterLogs(lines, "error", ""), (QList<int>{0, 3}));
        QCOMPARE(filterLogs(lines, "all", "warn"), (QList<int>{2}));
        QCOMPARE(filterLogs(lines, "info", "payment"), (QList<int>{1}));
        QCOMPARE(logCopyText(lines.at(0)), QStringLiteral("t1 [ERROR] Payment declined"));
    }

    void spans_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<QList<int>>("bars");
        QTest::addColumn<QStringList>("tones");
        QTest::newRow("all, short one still shows 4%")
            << "all"
            << "" << QList<int>{0, 1, 2, 3} << QList<int>{4, 100, 50, 50}
            << QStringList{"primary", "danger", "warning", "primary"};
        QTest::newRow("slow starts at 500")
            << "slow"
            << "" << QList<int>{1, 2} << QList<int>{100, 50} << QStringList{"danger", "warning"};
        QTest::newRow("errors only") << "errors"
                                     << "" << QList<int>{1} << QList<int>{100} << QStringList{"danger"};
        QTest::newRow("query by trace id rescales")
            << "all"
            << "ABC" << QList<int>{3} << QList<int>{100} << QStringList{"primary"};
    }
    void spans() {
        QFETCH(QString, filter);
        QFETCH(QString, query);
        QFETCH(QList<int>, kept);
        QFETCH(QList<int>, bars);
        QFETCH(QStringList, tones);
        const QList<SpanSummary> spans = {{"t-1", "GET /", 1, 0},
                                          {"t-2", "POST /pay", 1000, 2},
                                          {"t-3", "GET /slow", 500, 0},
                                          {"abc-4", "GET /fast", 499, 0}};
        QCOMPARE(filterSpans(spans, filter, query), kept);
        const double scale = durationScale(spans, kept);
        QList<int> percents;
        QStringList colours;
        for (int i : kept) {
            percents.append(spanBarPercent(spans.at(i).durationMs, scale));
            colours.append(spanBarTone(spans.at(i)));
        }
        QCOMPARE(percents, bars);
        QCOMPARE(colours, tones);
    }

    void scaleIsAtLeastOne() {
        const QList<SpanSummary> spans = {{"a", "x", 0, 0}, {"b", "y", 0.5, 0}};
        QCOMPARE(durationScale(spans, {0, 1}), 1.0);
        QCOMPARE(durationScale(spans, {}), 1.0);
        QCOMPARE(spanBarPercent(0.5, 1), 50);
    }
};

QTEST_GUILESS_MAIN(TestTelemetryRules)
#include "tst_telemetry_rules.moc"
