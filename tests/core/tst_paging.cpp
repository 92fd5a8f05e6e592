/*
 * Data-driven Qt tests for the paging helpers: inferring a push provider, parsing notification
 * actions and deep links, resolving a push registration, choosing the current paging preferences
 * and building user-facing texts. Each row added in a *_data slot drives one run of the slot of
 * the same name through QFETCH. The helpers in the anonymous namespace build a fake PushFacility
 * whose callbacks return fixed strings, or throw on the marker "throw", and a PagingDevice with
 * fixed quiet hours and critical alerts off.
 */
#include <test_main.h>

#include "paging.h"

#include <QJsonObject>
#include <QTest>

using namespace tollvane::core;
using tollvane::client::PagingDevice;

namespace {

// The check and the request both return the same status, so one row value decides the whole
// permission outcome.
PushFacility facility(const char* permission, const char* deviceToken, const char* relayToken) {
    PushFacility f;
    const QString status = QString::fromUtf8(permission);
    f.permissionStatus = [status] { return status; };
    f.requestPermission = [status] { return status; };
    const QString device = QString::fromUtf8(deviceToken);
    // The literal "throw" makes this call fail with std::runtime_error, so a row can drive the
    // path where no device token is obtained.
    f.devicePushToken = [device]() -> QString {
        if (device == "throw")
            throw std::runtime_error("no device token");
        return device;
    };
    const QString relay = QString::fromUtf8(relayToken);
    // Same marker for the relay token; the "relay failure is the facility's" row expects this
    // exception to leave resolvePushRegistration unchanged.
    f.relayPushToken = [relay]() -> QString {
        if (relay == "throw")
            throw std::runtime_error("relay refused");
        return relay;
    };
    return f;
}

// Critical alerts off and quiet hours from 23:00 set this device apart from the defaults seen with
// an empty list: critical alerts on, quiet hours ending at 07:00.
PagingDevice device(const char* id, const char* platform, const char* timezone) {
    PagingDevice d;
    d.id = QString::fromUtf8(id);
    d.platform = QString::fromUtf8(platform);
    d.timezone = QString::fromUtf8(timezone);
    d.criticalAlerts = false;
    d.quietHoursStart = QStringLiteral("23:00");
    return d;
}

} // namespace

class TestPaging : public QObject {
    Q_OBJECT

private slots:
    // A token carrying either relay prefix selects relay on any platform. Otherwise android and
    // android-tablet give fcm, windows gives relay, and ios or an unlisted platform such as web
    // gives apns.
    void infersPushProvider_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("provider");
        QTest::newRow("android tablet, ordinary token") << "abcdef123456"
                                                        << "android-tablet"
                                                        << "fcm";
        QTest::newRow("android") << "abcdef123456"
                                 << "android"
                                 << "fcm";
        QTest::newRow("ios") << "abcdef123456"
                             << "ios"
                             << "apns";
        QTest::newRow("windows goes through the relay") << "abcdef123456"
                                                        << "windows"
                                                        << "relay";
        QTest::newRow("relay token on ios") << "RelayPushToken[xyz]"
                                            << "ios"
                                            << "relay";
        QTest::newRow("short relay prefix on android") << "RelayToken[xyz]"
                                                       << "android"
                                                       << "relay";
        QTest::newRow("unknown platform") << "abcdef123456"
                                          << "web"
                                          << "apns";
    }
    void infersPushProvider() {
        QFETCH(QString, token);
        QFETCH(QString, platform);
        QFETCH(QString, provider);
        QCOMPARE(inferPushProvider(token, platform), provider);
    }

    // Only acknowledge and snooze_60 produce actions here, and only on incident links: a trailing
    // /logs after the id is ignored, and a%2Fb decodes to a/b. An unknown or empty action, an
    // observe link, no link or the deploy link all give none.
    void parsesNotificationActions_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("link"); // "-" for none
        QTest::addColumn<QString>("expected");
        QTest::newRow("snooze on an uptime incident") << "snooze_60"
                                                      << "vesperline://incidents/uptime/up_1"
                                                      << "snooze uptime up_1 60";
        QTest::newRow("acknowledge") << "acknowledge"
                                     << "vesperline://incidents/alert/al_1/logs"
                                     << "ack alert al_1 0";
        QTest::newRow("escaped id is decoded") << "acknowledge"
                                               << "vesperline://incidents/alert/a%2Fb"
                                               << "ack alert a/b 0";
        QTest::newRow("unknown action") << "escalate"
                                        << "vesperline://incidents/alert/al_1"
                                        << "";
        QTest::newRow("default action") << ""
                                        << "vesperline://incidents/alert/al_1"
                                        << "";
        QTest::newRow("observe link") << "acknowledge"
                                      << "vesperline://observe/logs"
                                      << "";
        QTest::newRow("no link") << "acknowledge"
                                 << "-"
                                 << "";
        QTest::newRow("malformed link") << "snooze_60"
                                        << "vesperline://incidents/deploy/1"
                                        << "";
    }
    void parsesNotificationActions() {
        QFETCH(QString, action);
        QFETCH(QString, link);
        QFETCH(QString, expected);
        // The "-" sentinel in the link column becomes std::nullopt, which covers the no-link case.
        const auto parsed =
            parseNotificationAction(action, link == "-" ? std::nullopt : std::optional<QString>(link));
        QString described;
        if (parsed) {
            // Renders the result as "ack|snooze kind id minutes", and a missing result as an empty
            // string. The strings fill %1 to %3 in one call and the integer minutes fill %4 in a
            // second. Acknowledge carries 0.
            described =
                QStringLiteral("%1 %2 %3 %4")
                    .arg(parsed->type == NotificationIncidentAction::Type::Acknowledge ? "ack" : "snooze",
                         parsed->kind, parsed->id)
                    .arg(parsed->minutes);
        }
        QCOMPARE(described, expected);
    }

    // The link comes from the "deepLink" string with its surrounding spaces trimmed. A blank
    // string, a number or a missing field all give none. value_or("-") turns a missing result into
    // a value that cannot match.
    void deepLinkOfAResponse() {
        QCOMPARE(
            deepLinkFromNotificationResponse(QJsonObject{{"deepLink", "  vesperline://x  "}}).value_or("-"),
            QStringLiteral("vesperline://x"));
        QVERIFY(!deepLinkFromNotificationResponse(QJsonObject{{"deepLink", "   "}}));
        QVERIFY(!deepLinkFromNotificationResponse(QJsonObject{{"deepLink", 42}}));
        QVERIFY(!deepLinkFromNotificationResponse(QJsonObject{}));
    }

    // For ios: denied gives none, and a granted, usable device token registers with apns. A short
    // ("abc") or throwing device token falls back to the relay token. An unaccepted relay token
    // ("short") gives none, while a throwing relay call propagates.
    void resolvesPushRegistration_data() {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QString>("deviceToken");
        QTest::addColumn<QString>("relayToken");
        QTest::addColumn<QString>("expected"); // "token provider", "none", or "error: <text>"
        QTest::newRow("denied") << "denied"
                                << "abcdefgh12"
                                << ""
                                << "none";
        QTest::newRow("device token") << "granted"
                                      << "abcdefgh12"
                                      << ""
                                      << "abcdefgh12 apns";
        QTest::newRow("short device token, relay") << "granted"
                                                   << "abc"
                                                   << "RelayPushToken[1]"
                                                   << "RelayPushToken[1] relay";
        QTest::newRow("device token fails, short relay") << "granted"
                                                         << "throw"
                                                         << "short"
                                                         << "none";
        QTest::newRow("relay failure is the facility's") << "granted"
                                                         << "throw"
                                                         << "throw"
                                                         << "error: relay refused";
    }
    // Folds the three outcomes (a registration, none, or an exception) into one string, so every
    // row is compared the same way.
    void resolvesPushRegistration() {
        QFETCH(QString, permission);
        QFETCH(QString, deviceToken);
        QFETCH(QString, relayToken);
        QFETCH(QString, expected);
        QString got;
        // Only exceptions that escape resolvePushRegistration reach the catch. The failed device
        // token in the "device token fails" row is handled inside it.
        try {
            const auto registration = resolvePushRegistration(
                "ios", facility(permission.toUtf8().constData(), deviceToken.toUtf8().constData(),
                                relayToken.toUtf8().constData()));
            got = registration ? registration->token + " " + registration->provider : QStringLiteral("none");
        } catch (const std::exception& error) {
            got = QStringLiteral("error: ") + QString::fromUtf8(error.what());
        }
        QCOMPARE(got, expected);
    }

    void currentPreferences() {
        // d1 has a real timezone, while d2's timezone is a single space, which tests the blank
        // case.
        const QList<PagingDevice> devices{device("d1", "android", "Europe/Paris"), device("d2", "ios", " ")};
        // This run's device wins over the platform match.
        QCOMPARE(currentPagingPreferences(devices, QString("d1"), "ios", false).timezone,
                 QStringLiteral("Europe/Paris"));
        // With no run device id, the ios platform picks d2. The final true supplies
        // notificationPrivacy.
        const PagingPreferences ios = currentPagingPreferences(devices, std::nullopt, "ios", true);
        QCOMPARE(ios.timezone, QStringLiteral("UTC")); // blank reads as UTC
        QVERIFY(ios.notificationPrivacy);              // missing flag: the device setting
        QCOMPARE(ios.quietHoursStart.value_or("-"), QStringLiteral("23:00"));
        QVERIFY(!ios.criticalAlerts);
        // A platform with no matching device ("web") still yields d1's timezone.
        QCOMPARE(currentPagingPreferences(devices, std::nullopt, "web", false).timezone,
                 QStringLiteral("Europe/Paris"));
        // An empty device list gives the defaults.
        const PagingPreferences none = currentPagingPreferences({}, std::nullopt, "ios", false);
        QVERIFY(none.criticalAlerts);
        QCOMPARE(none.quietHoursEnd.value_or("-"), QStringLiteral("07:00"));
    }

    // A default TestPushResult (push disabled) gives the environment notice. Once it is enabled,
    // the text reports totalDevices, sent and suppressedQuietHours, here 3, 2 and 1.
    void texts() {
        tollvane::client::TestPushResult result;
        QCOMPARE(testPushResultText(result),
                 QStringLiteral("Push is disabled on this API environment - staging/production only."));
        result.enabled = true;
        result.totalDevices = 3;
        result.sent = 2;
        result.suppressedQuietHours = 1;
        QCOMPARE(testPushResultText(result),
                 QStringLiteral("Dispatched to 3 device(s) (sent: 2, suppressed: 1)"));
        QCOMPARE(pushRegistrationUserMessage(PushRegistrationError::Code::PermissionDenied),
                 QStringLiteral(
                     "Notifications are off for Tollvane. Open Settings → Notifications and allow alerts, "
                     "then try again."));
    }
};

// The moc include follows because this Q_OBJECT class is declared in a .cpp file, so its
// meta-object code must be compiled here.
TOLLVANE_TEST_GUILESS_MAIN(TestPaging)
#include "tst_paging.moc"
