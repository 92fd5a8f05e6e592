/*
 * Qt Test suite that pins down UI rules: layout tiers by width, stat grid column counts, tab bar
 * clearance, stat tile accents and number formatting, relative and clock time text, spoken
 * incident lines, theme preference handling and keyed list diffing. Each data-driven check pairs a
 * _data slot that declares columns and rows with a slot that QFETCHes one row at a time. Theme
 * checks share one order: seed a MemoryKeyValueStore if needed, build a FixedSystemAppearance,
 * construct ThemeController, then wait on load() before reading any state. Time formatters get a
 * fixed "now" so expected strings do not drift.
 */
#include <test_main.h>

#include "formatters.h"
#include "key_value_store.h"
#include "layout.h"
#include "row_list_model.h"
#include "theme_controller.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane::ui;
using tollvane::core::MemoryKeyValueStore;

namespace {

// A key-value store that fails every call.
class BrokenKeyValueStore final : public tollvane::core::KeyValueStore {
public:
    // The unreachable co_return makes each of these a coroutine, so the StoreError is thrown
    // inside the coroutine body rather than by a plain function call.
    QCoro::Task<std::optional<QString>> getItem(QString) override {
        throw tollvane::core::StoreError(QStringLiteral("broken"));
        co_return std::nullopt;
    }
    QCoro::Task<> setItem(QString, QString) override {
        throw tollvane::core::StoreError(QStringLiteral("broken"));
        co_return;
    }
    QCoro::Task<> removeItem(QString) override {
        throw tollvane::core::StoreError(QStringLiteral("broken"));
        co_return;
    }
    // Unlike the other three calls, multiRemove completes without throwing.
    QCoro::Task<> multiRemove(QStringList) override { co_return; }
};

// Built from the same THEME_STORAGE_KEY macro, so the checks read and write the entry that
// ThemeController uses.
const QString themeKey = QString::fromLatin1(THEME_STORAGE_KEY);

} // namespace

class TestUiRules : public QObject {
    Q_OBJECT

private slots:
    void layoutTiers_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("tier");
        QTest::addColumn<int>("maxWidth");
        QTest::addColumn<int>("gutter");
        QTest::addColumn<bool>("twoColumns");
        // Rows sit on both sides of each boundary: 389/390, 767/768 and 1199/1200. The gutter is
        // 24 only for expanded, and two columns start at regular.
        QTest::newRow("389 compact") << 389.0 << "compact" << 9999 << 16 << false;
        QTest::newRow("390 phone") << 390.0 << "phone" << 680 << 16 << false;
        QTest::newRow("767 phone") << 767.0 << "phone" << 680 << 16 << false;
        QTest::newRow("768 regular") << 768.0 << "regular" << 920 << 16 << true;
        QTest::newRow("1199 regular") << 1199.0 << "regular" << 920 << 16 << true;
        QTest::newRow("1200 expanded") << 1200.0 << "expanded" << 1120 << 24 << true;
    }

    void layoutTiers() {
        QFETCH(double, width);
        QFETCH(QString, tier);
        QFETCH(int, maxWidth);
        QFETCH(int, gutter);
        QFETCH(bool, twoColumns);
        // Only the width varies; the second argument stays at 800 for every row.
        const ResponsiveLayout layout = resolveResponsiveLayout(width, 800);
        QCOMPARE(layout.tierName(), tier);
        QCOMPARE(layout.contentMaxWidth, maxWidth);
        QCOMPARE(layout.horizontalGutter, gutter);
        QCOMPARE(layout.useTwoColumnRoot, twoColumns);
        // Both flags are derived from the tier name: isRegular covers regular and expanded, and
        // isCompact covers only compact.
        QCOMPARE(layout.isRegular, tier == QLatin1String("regular") || tier == QLatin1String("expanded"));
        QCOMPARE(layout.isCompact, tier == QLatin1String("compact"));
    }

    void statColumns_data() {
        QTest::addColumn<int>("tiles");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("columns");
        // A maxColumns of 0 sets no cap in these rows: at 700 four tiles give 3 columns, at 599
        // give 2 and at 768 give 4, while a cap of 2 holds even at 1300.
        QTest::newRow("700 wide") << 4 << 0 << 700.0 << 3;
        QTest::newRow("599 wide") << 4 << 0 << 599.0 << 2;
        QTest::newRow("768 wide") << 4 << 0 << 768.0 << 4;
        QTest::newRow("1300 wide, at most 2") << 4 << 2 << 1300.0 << 2;
        // With a cap of 3 at width 500, three tiles fill 3 columns but four tiles drop to 2;
        // narrowing three tiles to 339 also gives 2.
        QTest::newRow("three tiles of three at 500") << 3 << 3 << 500.0 << 3;
        QTest::newRow("three tiles of three at 339") << 3 << 3 << 339.0 << 2;
        QTest::newRow("four tiles of three at 500") << 4 << 3 << 500.0 << 2;
    }

    void statColumns() {
        QFETCH(int, tiles);
        QFETCH(int, maxColumns);
        QFETCH(double, width);
        QFETCH(int, columns);
        QCOMPARE(statGridColumnCount(tiles, maxColumns, width), columns);
    }

    void tabBarClearanceRule() {
        // An input of 0 still yields 24, and a fractional 33.6 comes back as the whole number 34.
        QCOMPARE(tabBarClearance(0), 24);
        QCOMPARE(tabBarClearance(33.6), 34);
    }

    void statTileAccent_data() {
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accented");
        QTest::addColumn<QString>("shown");
        // Zero, a dash, empty text, negative numbers and the default tone never accent; positive
        // numbers and the numeric text "3" accent under a non-default tone.
        QTest::newRow("zero, danger") << "danger" << QVariant(0) << false << "0";
        QTest::newRow("dash text") << "danger" << QVariant(QStringLiteral("-")) << false << "-";
        QTest::newRow("empty text") << "warning" << QVariant(QString()) << false << "";
        QTest::newRow("text 3") << "warning" << QVariant(QStringLiteral("3")) << true << "3";
        QTest::newRow("grouped number") << "primary" << QVariant(1234) << true << "1,234";
        // A double such as 1234.0, as QML passes numbers, must format like the integer, with
        // grouping and no decimals.
        QTest::newRow("number from QML (double)") << "success" << QVariant(1234.0) << true << "1,234";
        QTest::newRow("default tone never accents") << "default" << QVariant(9) << false << "9";
        QTest::newRow("negative number") << "danger" << QVariant(-2) << false << "-2";
    }

    void statTileAccent() {
        QFETCH(QString, tone);
        QFETCH(QVariant, value);
        QFETCH(bool, accented);
        QFETCH(QString, shown);
        QCOMPARE(isStatTileAccented(tone, value), accented);
        // A fixed en-US locale keeps the "," grouping separator stable whatever the machine's
        // locale.
        QCOMPARE(formatStatValue(value, QLocale(QLocale::English, QLocale::UnitedStates)), shown);
    }

    void relativeTime_data() {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("expected");
        // now = 2026-03-01T12:00:00Z
        QTest::newRow("59.4 s") << "2026-03-01T11:59:00.600Z"
                                << "59s ago";
        // 59.4 s shows as 59s but 59.6 s rounds to 60 s and so reads as 1m.
        QTest::newRow("59.6 s") << "2026-03-01T11:59:00.400Z"
                                << "1m ago";
        // A time after now is clamped to 0s rather than shown as negative.
        QTest::newRow("future") << "2026-03-01T12:05:00Z"
                                << "0s ago";
        QTest::newRow("7200 s") << "2026-03-01T10:00:00Z"
                                << "2h ago";
        // 13:30 at +02:00 is 11:30 UTC, 30 minutes before now, so offsets are honoured.
        QTest::newRow("offset form") << "2026-03-01T13:30:00+02:00"
                                     << "30m ago";
        // Feb 26 11:00 to Mar 1 12:00 in 2026 is 3 days and 1 hour, shown as 3d.
        QTest::newRow("three days") << "2026-02-26T11:00:00Z"
                                    << "3d ago";
        // Text that does not parse, including the empty string, is returned unchanged.
        QTest::newRow("unparsable") << "yesterday-ish"
                                    << "yesterday-ish";
        QTest::newRow("empty") << ""
                               << "";
    }

    void relativeTime() {
        QFETCH(QString, iso);
        QFETCH(QString, expected);
        // Parsed with the trailing Z, so now is the same instant on any machine.
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
        QCOMPARE(formatRelativeTime(iso, now), expected);
    }

    // A list row reads as one line for a screen reader.
    void incidentLine_data() {
        QTest::addColumn<QStringList>("fields"); // severity, status, title, service, startedAt
        QTest::addColumn<QString>("expected");
        // Severity is capitalised and the startedAt of 11:55 becomes "5m ago".
        QTest::newRow("critical firing")
            << QStringList{"critical", "firing", "Checkout API is down", "checkout", "2026-03-01T11:55:00Z"}
            << "Critical, firing: Checkout API is down, checkout, 5m ago";
        // A "p1" severity is shown fully upper-cased as "P1".
        QTest::newRow("declared P1") << QStringList{"p1", "investigating", "Payments outage", "payments",
                                                    "2026-03-01T10:00:00Z"}
                                     << "P1, investigating: Payments outage, payments, 2h ago";
        // An empty service is dropped together with its separating comma.
        QTest::newRow("no service") << QStringList{"warning", "acknowledged", "Disk filling", "",
                                                   "2026-03-01T11:59:30Z"}
                                    << "Warning, acknowledged: Disk filling, 30s ago";
    }

    void incidentLine() {
        QFETCH(QStringList, fields);
        QFETCH(QString, expected);
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);
        QCOMPARE(
            incidentAccessibleLine(fields.at(0), fields.at(1), fields.at(2), fields.at(3), fields.at(4), now),
            expected);
    }

    void clockTime() {
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        // Seconds are dropped and the hour keeps two digits; text that does not parse is returned
        // as given.
        QCOMPARE(formatClockTime(QStringLiteral("2026-01-05T09:03:41Z"), english),
                 QStringLiteral("Jan 5, 09:03"));
        QCOMPARE(formatClockTime(QStringLiteral("not a time"), english), QStringLiteral("not a time"));
    }

    void themeFollowsSystemUnlessChosen_data() {
        QTest::addColumn<QString>("preference");
        QTest::addColumn<int>("scheme");
        QTest::addColumn<bool>("dark");
        // Under the system preference an Unknown scheme resolves to dark, while explicit light or
        // dark overrides the scheme.
        QTest::newRow("system, unknown scheme") << "system" << int(ColorScheme::Unknown) << true;
        QTest::newRow("system, light scheme") << "system" << int(ColorScheme::Light) << false;
        QTest::newRow("system, dark scheme") << "system" << int(ColorScheme::Dark) << true;
        QTest::newRow("light wins over dark scheme") << "light" << int(ColorScheme::Dark) << false;
        QTest::newRow("dark wins over light scheme") << "dark" << int(ColorScheme::Light) << true;
        // An unrecognised stored value such as "sepia" with a light scheme resolves to light.
        QTest::newRow("unknown stored value") << "sepia" << int(ColorScheme::Light) << false;
    }

    void themeFollowsSystemUnlessChosen() {
        QFETCH(QString, preference);
        QFETCH(int, scheme);
        QFETCH(bool, dark);
        MemoryKeyValueStore store;
        // The store is seeded before the controller exists, so the value is only seen through
        // load().
        QCoro::waitFor(store.setItem(themeKey, preference));
        FixedSystemAppearance appearance(static_cast<ColorScheme>(scheme));
        ThemeController theme(store, &appearance);
        // ready() stays false until load() has completed.
        QVERIFY(!theme.ready());
        QCoro::waitFor(theme.load());
        QVERIFY(theme.ready());
        QCOMPARE(theme.isDark(), dark);
        // The palette background must follow isDark, not just the flag itself.
        QCOMPARE(theme.colors()->background(), dark ? darkPalette().background : lightPalette().background);
    }

    void themeReactsToSystemChange() {
        MemoryKeyValueStore store;
        FixedSystemAppearance appearance(ColorScheme::Dark);
        ThemeController theme(store, &appearance);
        QCoro::waitFor(theme.load());
        // The spy is attached after load(), so only signals caused by the scheme change are
        // counted.
        QSignalSpy spy(&theme, &ThemeController::isDarkChanged);
        appearance.set(ColorScheme::Light, false);
        // Checked with no event-loop wait, so the signal and the new isDark value must arrive
        // synchronously within set().
        QCOMPARE(spy.count(), 1);
        QVERIFY(!theme.isDark());
    }

    void preferenceStorageAndCycle() {
        MemoryKeyValueStore store;
        FixedSystemAppearance appearance(ColorScheme::Light, /*reducedMotion*/ true);
        ThemeController theme(store, &appearance);
        QCoro::waitFor(theme.load());
        // With nothing stored, the preference starts as "system".
        QCOMPARE(theme.preferenceName(), QStringLiteral("system"));

        const QStringList expected{QStringLiteral("light"), QStringLiteral("dark"), QStringLiteral("system")};
        for (const QString& next : expected) {
            // cycle() steps system, light, dark, then back to system, writing the store at each
            // step.
            theme.cycle();
            QCOMPARE(theme.preferenceName(), next);
            const auto stored = QCoro::waitFor(store.getItem(themeKey));
            if (next == QLatin1String("system"))
                QCOMPARE(stored, std::nullopt); // choosing system leaves no key behind
            else
                QCOMPARE(stored, std::optional<QString>(next));
        }
        // Reduced motion: no fade.
        QCOMPARE(theme.fadeOpacity(), 0.0);
    }

    void preferenceChangeFadesUnlessReducedMotion() {
        MemoryKeyValueStore store;
        FixedSystemAppearance appearance(ColorScheme::Light, false);
        ThemeController theme(store, &appearance);
        QCoro::waitFor(theme.load());
        // With reduced motion off, a preference change starts a fade above 0.5.
        theme.setPreference(QStringLiteral("dark"));
        QVERIFY(theme.fadeOpacity() > 0.5);
        // QTRY_COMPARE_WITH_TIMEOUT spins the event loop, letting the fade run down to 0 within
        // 2000 ms.
        QTRY_COMPARE_WITH_TIMEOUT(theme.fadeOpacity(), 0.0, 2000);
    }

    void brokenStoreIsIgnored() {
        BrokenKeyValueStore store;
        FixedSystemAppearance appearance(ColorScheme::Light, true);
        ThemeController theme(store, &appearance);
        // The throwing getItem must not escape load(); the controller still becomes ready and
        // falls back to "system".
        QCoro::waitFor(theme.load());
        QVERIFY(theme.ready());
        QCOMPARE(theme.preferenceName(), QStringLiteral("system"));
        theme.setPreference(QStringLiteral("dark")); // the failed write is dropped
        // The in-memory preference still takes effect even though storing it failed.
        QVERIFY(theme.isDark());
    }

    // A list refresh applies the difference by key: the expected signals and never a reset.
    // Rows are written "key=value"; a row's key is its first value.
    void rowListKeyedDiff_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("changed");
        QTest::newRow("same rows touch nothing")
            << QStringList{"a=1", "b=2"} << QStringList{"a=1", "b=2"} << 0 << 0 << 0 << 0;
        QTest::newRow("one new row inserts one")
            << QStringList{"a=1", "b=2"} << QStringList{"a=1", "n=9", "b=2"} << 1 << 0 << 0 << 0;
        QTest::newRow("a gone row is removed")
            << QStringList{"a=1", "b=2", "c=3"} << QStringList{"a=1", "c=3"} << 0 << 1 << 0 << 0;
        // Same key with a new value gives one dataChanged and no insert or remove.
        QTest::newRow("a changed value updates in place")
            << QStringList{"a=1", "b=2"} << QStringList{"a=1", "b=5"} << 0 << 0 << 0 << 1;
        // Moving c to the front counts as a single move, not a remove plus an insert.
        QTest::newRow("a reordered row moves")
            << QStringList{"a=1", "b=2", "c=3"} << QStringList{"c=3", "a=1", "b=2"} << 0 << 0 << 1 << 0;
        QTest::newRow("emptied") << QStringList{"a=1", "b=2"} << QStringList{} << 0 << 2 << 0 << 0;
        // With two old "a" rows, the surplus one is removed, and the expected counts also include
        // one move.
        QTest::newRow("old rows sharing a key leave no surplus")
            << QStringList{"a=1", "a=2", "b=3"} << QStringList{"a=1", "b=3"} << 0 << 1 << 1 << 0;
    }
    void rowListKeyedDiff() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, moved);
        QFETCH(int, changed);
        // Splits each text at its first '='; section(1) returns everything after it, so later '='
        // characters stay in the value.
        const auto rows = [](const QStringList& texts) {
            QList<tollvane::ui::RowListModel::Row> out;
            for (const QString& text : texts)
                out.append({text.section(QLatin1Char('='), 0, 0), text.section(QLatin1Char('='), 1)});
            return out;
        };
        // The role names "key" and "value" are the names rowByKey results are read by below.
        tollvane::ui::RowListModel model({"key", "value"});
        // QAbstractItemModelTester checks model consistency around every change signal and reports
        // breaches as QtTest failures.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The first fill happens before the spies exist, so only the signals from the second
        // setRows are counted.
        model.setRows(rows(before));
        QSignalSpy insertedSpy(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removedSpy(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy movedSpy(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy changedSpy(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resetSpy(&model, &QAbstractItemModel::modelReset);
        model.setRows(rows(after));
        // After the diff the stored rows must equal the new list exactly, including order.
        QCOMPARE(model.rows(), rows(after));
        QCOMPARE(insertedSpy.count(), inserted);
        QCOMPARE(removedSpy.count(), removed);
        QCOMPARE(movedSpy.count(), moved);
        QCOMPARE(changedSpy.count(), changed);
        // No row in the table may fall back to a full model reset.
        QCOMPARE(resetSpy.count(), 0);
        // Looks up the last new row by key to confirm the lookup sees the updated value; skipped
        // when the list is empty since there is no row to find.
        if (!after.isEmpty())
            QCOMPARE(model.rowByKey(after.last().section(QLatin1Char('='), 0, 0))
                         .value(QStringLiteral("value"))
                         .toString(),
                     after.last().section(QLatin1Char('='), 1));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestUiRules)
#include "tst_ui_rules.moc"
