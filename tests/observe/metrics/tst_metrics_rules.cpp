// The metrics screen's rules as tables of situations: the first window, the sparkline bar rule,
// the explorer filter and texts.

#include <test_main.h>

#include <metrics_rules.h>

#include <QJsonDocument>
#include <QTest>

using namespace tollvane::observe::metrics;
using tollvane::client::ExplorerMetric;

namespace {
// An empty JSON text stands for no limits at all (nullopt); any other text is parsed into query
// limits.
tollvane::core::observe::Limits limitsOf(const char* json) {
    if (!*json)
        return std::nullopt;
    return tollvane::client::QueryLimits::fromJson(QJsonDocument::fromJson(json).object());
}
// Sets only the fields the rules read; points default to 0 and aggregations to none.
ExplorerMetric metric(const char* name, const char* type, double points = 0, QStringList aggregations = {}) {
    ExplorerMetric m;
    m.name = QString::fromLatin1(name);
    m.type = QString::fromLatin1(type);
    m.points = points;
    m.aggregations = aggregations;
    return m;
}
} // namespace

class TestMetricsRules : public QObject {
    Q_OBJECT

private slots:
    // The cases: with no limits or no presets the window is 60; presets containing 60 keep 60;
    // presets without 60 take their first; a metrics maximum below the choice clamps it, so preset
    // 60 with a cap of 30 gives 30.
    void initialWindow_data() {
        QTest::addColumn<QString>("limits");
        QTest::addColumn<int>("window");
        QTest::newRow("no limits") << "" << 60;
        QTest::newRow("presets with 60")
            << R"({"rangePresetsMinutes":[15,60,360],"maxWindowMinutes":{"any":1440}})" << 60;
        QTest::newRow("presets without 60 take the first")
            << R"({"rangePresetsMinutes":[15,30,120],"maxWindowMinutes":{"any":1440}})" << 15;
        QTest::newRow("no presets") << R"({"rangePresetsMinutes":[],"maxWindowMinutes":{"any":1440}})" << 60;
        QTest::newRow("clamped to a short metrics window")
            << R"({"rangePresetsMinutes":[60],"maxWindowMinutes":{"any":1440,"metrics":30}})" << 30;
    }
    void initialWindow() {
        QFETCH(QString, limits);
        QFETCH(int, window);
        // The temporary byte array lives until the end of the full expression, so the char pointer
        // stays valid for the call.
        QCOMPARE(initialWindowMinutes(limitsOf(limits.toUtf8().constData())), window);
    }

    // Bar heights are scaled so the peak is 56 and never drop below 4, and a peak below 1 counts
    // as 1; with peak 2000, 1000 gives 28 and 10 gives 0.28, which is raised to 4.
    void bars_data() {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("latest");
        QTest::addColumn<QList<double>>("heights");
        QTest::addColumn<QString>("header");
        // With no buckets the peak still reports 1 and the latest 0, and there are no bars.
        QTest::newRow("no buckets") << QList<double>{} << 1.0 << 0.0 << QList<double>{}
                                    << "Peak 1 · Latest 0";
        QTest::newRow("one bucket") << QList<double>{250} << 250.0 << 250.0 << QList<double>{56}
                                    << "Peak 250 · Latest 250";
        // All zero values give a peak of 1, and every bar sits at the minimum height of 4.
        QTest::newRow("all zero: peak 1, bars 4 high")
            << QList<double>{0, 0, 0} << 1.0 << 0.0 << QList<double>{4, 4, 4} << "Peak 1 · Latest 0";
        // Against the floor peak of 1, 0.5 gives 28 and 0.25 gives 14; the header still shows the
        // real latest value, 0.25.
        QTest::newRow("peak below 1 counts as 1")
            << QList<double>{0.5, 0.25} << 1.0 << 0.25 << QList<double>{28, 14} << "Peak 1 · Latest 0.25";
        QTest::newRow("scaled to the peak, small ones kept at 4")
            << QList<double>{1000, 2000, 10, 500} << 2000.0 << 500.0 << QList<double>{28, 56, 4, 14}
            << "Peak 2,000 · Latest 500";
    }
    void bars() {
        QFETCH(QList<double>, values);
        QFETCH(double, peak);
        QFETCH(double, latest);
        QFETCH(QList<double>, heights);
        QFETCH(QString, header);
        const Sparkline line = sparkline(values);
        QCOMPARE(line.peak, peak);
        QCOMPARE(line.latest, latest);
        QCOMPARE(line.barHeights, heights);
        // A fixed English locale makes the grouping "2,000" independent of the machine's locale.
        QCOMPARE(sparklineHeader(line, QLocale(QLocale::English)), header);
    }

    // Thirty values 1 to 30: only the last 24 (7 to 30) are drawn, peak 30 maps to 56, and the
    // first bar is 7/30 of 56, about 13.07.
    void onlyTheLast24Buckets() {
        QList<double> values;
        for (int i = 1; i <= 30; ++i)
            values.append(i);
        const Sparkline line = sparkline(values);
        QCOMPARE(line.barHeights.size(), 24);
        QCOMPARE(line.peak, 30.0);
        QCOMPARE(line.barHeights.last(), 56.0);
        QCOMPARE(line.barHeights.first(), 7.0 / 30.0 * 56.0); // bucket 7 is the first drawn
    }

    // Five metrics, one of them untyped: the type list holds each distinct non-empty type once,
    // and the filter returns indexes into the input.
    void explorer() {
        const QList<ExplorerMetric> metrics = {metric("http.requests", "counter"),
                                               metric("cpu.usage", "gauge"), metric("latency", "histogram"),
                                               metric("http.errors", "counter"), metric("untyped", "")};
        QCOMPARE(metricTypes(metrics), (QStringList{"counter", "gauge", "histogram"}));
        // "all" with an empty search keeps every index, the untyped metric included.
        QCOMPARE(filterMetrics(metrics, "all", ""), (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(filterMetrics(metrics, "counter", ""), (QList<int>{0, 3}));
        // The search is trimmed and case-insensitive, so "  HTTP " matches http.requests and
        // http.errors.
        QCOMPARE(filterMetrics(metrics, "all", "  HTTP "), (QList<int>{0, 3}));
        QCOMPARE(filterMetrics(metrics, "all", "gauge"), (QList<int>{1})); // the type is searched too
        // Type and search must both match; no gauge contains "http", so nothing is left.
        QCOMPARE(filterMetrics(metrics, "gauge", "http"), (QList<int>{}));
        QCOMPARE(metricTypes({metric("a", "gauge")}).size(), 1);
    }

    // The subtitle groups the point count by locale, the badge is the first aggregation or "-"
    // when there is none, and the detail joins aggregations with ", " or says "none".
    void metricTexts() {
        const ExplorerMetric big = metric("http.requests", "counter", 1234567, {"sum", "rate"});
        QCOMPARE(metricSubtitle(big, QLocale(QLocale::English)),
                 QStringLiteral("counter · 1,234,567 points"));
        QCOMPARE(metricBadge(big), QStringLiteral("sum"));
        QCOMPARE(metricDetail(big, "1 hour"), QStringLiteral("Aggregations: sum, rate · Window: 1 hour"));
        const ExplorerMetric bare = metric("x", "gauge");
        QCOMPARE(metricBadge(bare), QStringLiteral("-"));
        QCOMPARE(metricDetail(bare, "15 min"), QStringLiteral("Aggregations: none · Window: 15 min"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestMetricsRules)
#include "tst_metrics_rules.moc"
