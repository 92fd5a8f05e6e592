// The previews' rules as tables of situations: message previews, level and span filters, the span
// bars, and how the kept items' model follows a new filter or a new answer.

#include <test_main.h>

#include <telemetry_items_model.h>
#include <telemetry_rules.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane::observe::telemetry;
using tollvane::client::LogLine;
using tollvane::client::SpanSummary;

// Each data function is a table of rows; the test function with the same name runs once per row
// using the fetched values.
class TestTelemetryRules : public QObject {
    Q_OBJECT

private slots:
    // The preview limit is 240 characters: exactly 240 stays whole, 241 becomes the first 240 plus
    // "…" and counts as shortened, and surrounding spaces are never trimmed.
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
        // A null kind reads as "Object" and a missing name as "resource"; that summary is longer
        // than the 13-character input, so it does not count as shortened.
        QTest::newRow("k8s null kind") << R"({"kind":null})"
                                       << "[K8s Object] resource" << false;
        QTest::newRow("k8s name wins")
            << R"({"kind":"Deployment","metadata":{"name":"api","generateName":"x-"}})"
            << "[K8s Deployment] api" << true;
        // Text that starts like JSON but does not parse gets plain truncation, so 256 characters
        // become 240 plus "…".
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

    // Severity matching ignores case and maps aliases: critical, fatal and err count as error,
    // Warning as warn, debug as info; notice matches no named level and passes only under "all".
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
        // Each row passes exactly the one named level in its "passes" column, or none when it is
        // empty, so no severity ever reaches two named levels.
        for (const char* level : {"error", "warn", "info"})
            QCOMPARE(severityPasses(severity, QString::fromLatin1(level)), passes == QLatin1String(level));
    }

    // filterLogs returns positions in their original order; the query is trimmed and
    // case-insensitive and also matches the severity, which is how "warn" finds t3 even though its
    // message is "slow disk".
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

    // The spans last 1, 1000, 500 and 499 ms, and only t-2 has a nonzero fourth field; each bar is
    // a percent of the longest kept span, and a 1 ms span of 1000 ms (0.1%) still draws at 4%.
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
        // "slow" begins at 500 ms, so the 499 ms span drops out; t-2 is danger before it is slow,
        // and the 500 ms span is warning.
        QTest::newRow("slow starts at 500")
            << "slow"
            << "" << QList<int>{1, 2} << QList<int>{100, 50} << QStringList{"danger", "warning"};
        QTest::newRow("errors only") << "errors"
                                     << "" << QList<int>{1} << QList<int>{100} << QStringList{"danger"};
        // "ABC" matches the trace id "abc-4" regardless of case; as the only kept span, its 499 ms
        // becomes the scale and the bar reads 100.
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
        // The scale comes only from the kept positions, so narrowing the filter rescales the bars
        // that remain.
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

    // The scale never drops below 1: all-zero durations and an empty selection both give 1.0, so a
    // 0.5 ms span at scale 1 is 50%.
    void scaleIsAtLeastOne() {
        const QList<SpanSummary> spans = {{"a", "x", 0, 0}, {"b", "y", 0.5, 0}};
        QCOMPARE(durationScale(spans, {0, 1}), 1.0);
        QCOMPARE(durationScale(spans, {}), 1.0);
        QCOMPARE(spanBarPercent(0.5, 1), 50);
    }

    // Items as "position:key=value" separated by blanks; the key defaults to the position.
    void itemsFollowFilterAndAnswer_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("removals"); // signals, one per run of rows
        QTest::addColumn<int>("insertions");
        QTest::addColumn<int>("changes");
        // Ten items whose keys are their own positions.
        const QString all = QStringLiteral("0 1 2 3 4 5 6 7 8 9");
        QTest::newRow("the same items touch nothing") << all << all << 0 << 0 << 0;
        // Dropping 1, 3, 5, 7 and 9 removes five separate runs of rows, so rowsRemoved is emitted
        // five times.
        QTest::newRow("narrowing to every other line: one removal per gap")
            << all << "0 2 4 6 8" << 5 << 0 << 0;
        // Keeping 3 to 5 removes 0 to 2 and 6 to 9: two runs, two signals.
        QTest::newRow("narrowing to a block: one removal on each side") << all << "3 4 5" << 2 << 0 << 0;
        QTest::newRow("clearing the filter: one insertion per gap") << "0 2 4 6 8" << all << 0 << 5 << 0;
        // Key b at position 1 is removed, then x is inserted at row 1 and d at row 3; the two
        // insertions are not adjacent, so there are two signals.
        QTest::newRow("a new answer: kept positions with the same key stay")
            << "0:a 1:b 2:c"
            << "0:a 1:x 2:c 3:d" << 1 << 2 << 0;
        // Same keys in the same places with a new value give one dataChanged and no row moves.
        QTest::newRow("a new answer with new values under the same keys updates in place")
            << "0:a=1 1:b=1"
            << "0:a=2 1:b=1" << 0 << 0 << 1;
        QTest::newRow("emptied: one removal") << all << "" << 1 << 0 << 0;
        QTest::newRow("filled: one insertion") << "" << all << 0 << 1 << 0;
    }
    // After the change, the model must display exactly what a model filled directly with the
    // "after" items displays, must have reached it through the counted row signals, and must never
    // have reset.
    void itemsFollowFilterAndAnswer() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, removals);
        QFETCH(int, insertions);
        QFETCH(int, changes);
        // "3:d=v" gives position 3, key d, value v; "0:a" gives key a with an empty value; a bare
        // "5" gives position 5 with key "5".
        const auto items = [](const QString& text) {
            QList<TelemetryItemsModel::Item> out;
            for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                const QString keyValue = part.section(QLatin1Char(':'), 1);
                const QString key = keyValue.isEmpty() ? part : keyValue.section(QLatin1Char('='), 0, 0);
                out.append({part.section(QLatin1Char(':'), 0, 0).toInt(), {key, keyValue.section('=', 1)}});
            }
            return out;
        };
        // Reads each row back as "position/key=value", taking the value from role Qt::UserRole +
        // 2.
        const auto shown = [](const TelemetryItemsModel& model) {
            QStringList out;
            for (int i = 0; i < model.count(); ++i)
                out.append(QString::number(model.positionAt(i)) + QLatin1Char('/') + model.keyAt(i) +
                           QLatin1Char('=') + model.index(i).data(Qt::UserRole + 2).toString());
            return out;
        };
        TelemetryItemsModel model({"key", "value"});
        // QAbstractItemModelTester checks that every signal the model emits agrees with its rows
        // and fails the running test if not.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(items(before));
        // The spies attach after the first setItems, so they count only the transition from before
        // to after.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setItems(items(after));
        TelemetryItemsModel expected({"key", "value"});
        expected.setItems(items(after));
        QCOMPARE(shown(model), shown(expected));
        QCOMPARE(removed.size(), removals);
        QCOMPARE(inserted.size(), insertions);
        QCOMPARE(changed.size(), changes);
        QCOMPARE(reset.size(), 0);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestTelemetryRules)
#include "tst_telemetry_rules.moc"
