// This computer's settings: read from and written to the key-value store, refused when malformed,
// the login item followed, and the alert pause that ends by itself.

#include <test_main.h>

#include "desktop_preferences.h"
#include "login_item.h"

#include <await_task.h>

#include <QSignalSpy>
#include <QTest>

using namespace tollvane::core;

namespace {

// Counts every setEnabled call, refused ones included. When refuse is set it leaves enabled
// unchanged and reports failure.
class FakeLoginItem final : public LoginItem {
public:
    bool enabled = false;
    bool refuse = false;
    int writes = 0;
    bool isEnabled() const override { return enabled; }
    bool setEnabled(bool value) override {
        ++writes;
        if (refuse)
            return false;
        enabled = value;
        return true;
    }
};

QString stored(MemoryKeyValueStore& store, const char* key) {
    return awaitTask(store.getItem(QString::fromLatin1(key))).value_or(QStringLiteral("<none>"));
}

} // namespace

class TestDesktopPreferences : public QObject {
    Q_OBJECT

private slots:
    void defaultsWithNothingStored() {
        MemoryKeyValueStore store;
        // The second argument supplies the clock; {} passes none.
        DesktopPreferences preferences(store, {});
        awaitTask(preferences.load());
        QVERIFY(preferences.alertsEnabled());
        QVERIFY(!preferences.onlyCritical());
        QVERIFY(!preferences.quietHours());
        QVERIFY(preferences.criticalInQuietHours());
        QVERIFY(!preferences.keepRunningInTray()); // closing still ends the program
        QCOMPARE(preferences.quietStart(), QStringLiteral("22:00"));
        QCOMPARE(preferences.quietEnd(), QStringLiteral("07:00"));
        // No login item has been set, so start-at-login is unavailable and off.
        QVERIFY(!preferences.loginItemAvailable());
        QVERIFY(!preferences.startAtLogin());
    }

    void storedValuesAreReadAndMalformedOnesIgnored() {
        MemoryKeyValueStore store;
        awaitTask(store.setItem(DESKTOP_ALERTS_KEY, "0"));
        awaitTask(store.setItem(DESKTOP_ONLY_CRITICAL_KEY, "1"));
        // Only "0" and "1" are read as flags. "yes" leaves the default, which is off.
        awaitTask(store.setItem(DESKTOP_QUIET_HOURS_KEY, "yes")); // not a flag: the default
        awaitTask(store.setItem(DESKTOP_QUIET_START_KEY, "23:15"));
        awaitTask(store.setItem(DESKTOP_QUIET_END_KEY, "7am")); // not a time: the default
        awaitTask(store.setItem(DESKTOP_KEEP_IN_TRAY_KEY, "1"));
        DesktopPreferences preferences(store, {});
        awaitTask(preferences.load());
        QVERIFY(!preferences.alertsEnabled());
        QVERIFY(preferences.onlyCritical());
        QVERIFY(!preferences.quietHours());
        QCOMPARE(preferences.quietStart(), QStringLiteral("23:15"));
        QCOMPARE(preferences.quietEnd(), QStringLiteral("07:00"));
        QVERIFY(preferences.keepRunningInTray());
        // alertSettings turns the clock texts into minutes: "23:15" becomes 23·60+15 = 1395, and
        // the refused "7am" falls back to 07:00, which is 420.
        const DesktopAlertSettings settings = preferences.alertSettings();
        QCOMPARE(settings.quietStartMinutes, 23 * 60 + 15);
        QCOMPARE(settings.quietEndMinutes, 7 * 60);
    }

    void changesAreStored() {
        MemoryKeyValueStore store;
        // No load happens first, and each setter writes to the store straight away.
        DesktopPreferences preferences(store, {});
        QSignalSpy alerts(&preferences, &DesktopPreferences::alertsChanged);
        preferences.setAlertsEnabled(false);
        preferences.setQuietHours(true);
        preferences.setCriticalInQuietHours(false);
        preferences.setQuietStart(QStringLiteral("21:30"));
        preferences.setQuietEnd(QStringLiteral("25:00")); // refused
        preferences.setKeepRunningInTray(true);
        // The six calls above raise alertsChanged four times. The refused 25:00 stores nothing and
        // leaves quietEnd at its default.
        QCOMPARE(alerts.count(), 4);
        QCOMPARE(stored(store, DESKTOP_ALERTS_KEY), QStringLiteral("0"));
        QCOMPARE(stored(store, DESKTOP_QUIET_HOURS_KEY), QStringLiteral("1"));
        QCOMPARE(stored(store, DESKTOP_QUIET_CRITICAL_KEY), QStringLiteral("0"));
        QCOMPARE(stored(store, DESKTOP_QUIET_START_KEY), QStringLiteral("21:30"));
        QCOMPARE(stored(store, DESKTOP_QUIET_END_KEY), QStringLiteral("<none>"));
        QCOMPARE(preferences.quietEnd(), QStringLiteral("07:00"));
        QCOMPARE(stored(store, DESKTOP_KEEP_IN_TRAY_KEY), QStringLiteral("1"));

        // A second run reads them back.
        DesktopPreferences next(store, {});
        awaitTask(next.load());
        // A fresh object loading the same store must produce equal alert settings.
        QCOMPARE(next.alertSettings(), preferences.alertSettings());
        QVERIFY(next.keepRunningInTray());
    }

    void startAtLoginFollowsTheLoginItem() {
        MemoryKeyValueStore store;
        DesktopPreferences preferences(store, {});
        FakeLoginItem item;
        preferences.setLoginItem(&item);
        QVERIFY(preferences.loginItemAvailable());
        QSignalSpy changed(&preferences, &DesktopPreferences::startAtLoginChanged);
        preferences.setStartAtLogin(true);
        // A successful write changes the item and the preference together.
        QVERIFY(item.enabled);
        QVERIFY(preferences.startAtLogin());
        // The platform refused: the switch shows the entry as it is, and says so.
        item.refuse = true;
        preferences.setStartAtLogin(false);
        QVERIFY(preferences.startAtLogin());
        // The refused write still reaches the item and still signals, so both calls count as
        // writes and both raise startAtLoginChanged, while the value stays true.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(item.writes, 2);
    }

    void pauseShowsItsEndAndEndsByItself() {
        MemoryKeyValueStore store;
        // With the clock fixed at 13:05, an hour's pause ends at 14:05, and the text shows that
        // time as HH:mm.
        const qint64 now = QDateTime(QDate(2026, 3, 1), QTime(13, 5)).toMSecsSinceEpoch();
        DesktopPreferences preferences(store, [now] { return now; });
        QSignalSpy paused(&preferences, &DesktopPreferences::pausedChanged);
        preferences.pauseForAnHour();
        QVERIFY(preferences.paused());
        QVERIFY(preferences.alertSettings().paused);
        QCOMPARE(preferences.pauseText(), QStringLiteral("Desktop alerts paused until 14:05"));
        preferences.resume();
        QVERIFY(!preferences.paused());
        QCOMPARE(preferences.pauseText(), QString());

        DesktopPreferences shortPause(store, {});
        // The pause is short enough that QTRY_VERIFY, which retries until its timeout, sees it end
        // without a resume call.
        shortPause.pauseFor(50);
        QVERIFY(shortPause.paused());
        QTRY_VERIFY(!shortPause.paused());
        // The spy watches only the first object, so the two signals are its pause and its resume.
        QCOMPARE(paused.count(), 2);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestDesktopPreferences)
#include "tst_desktop_preferences.moc"
