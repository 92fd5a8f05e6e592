#pragma once

#include "incident_records.h"
#include "on_call_records.h"
#include "vesperline_on_call_client.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

// Paging devices and notification responses: this client's paging preferences, its registration
// as a paging device, the provider of a push token, and the incident actions notifications carry.
namespace tollvane::core {

using client::DEFAULT_PAGING_PREFS;
using client::PagingPreferences;

inline constexpr char INCIDENT_NOTIFICATION_CATEGORY[] = "vesperline_incident";
inline constexpr char PUSH_ACTION_ACK[] = "acknowledge";
inline constexpr char PUSH_ACTION_SNOOZE_60[] = "snooze_60";
inline constexpr int SNOOZE_ACTION_MINUTES = 60;

// The push relay: its provider key and the two prefixes its tokens start with.
inline constexpr char PUSH_RELAY_PROVIDER[] = "relay";
inline constexpr char PUSH_RELAY_TOKEN_PREFIX[] = "RelayPushToken[";
inline constexpr char PUSH_RELAY_TOKEN_PREFIX_SHORT[] = "RelayToken[";

// The error a registration fails with, with the code that picks the text shown to the user.
class PushRegistrationError : public std::runtime_error {
public:
    enum class Code { Simulator, PermissionDenied, RegistrationFailed };
    PushRegistrationError(Code code, const QString& message)
        : std::runtime_error(message.toStdString())
        , m_code(code)
        , m_message(message) {}
    Code code() const noexcept { return m_code; }
    const QString& message() const noexcept { return m_message; }

private:
    Code m_code;
    QString m_message;
};

// What the user reads for a registration failure.
QString pushRegistrationUserMessage(PushRegistrationError::Code code);

// "android" and "android-tablet" give "fcm", "windows" the relay key, anything else "apns".
QString platformPushProvider(const QString& platform);
// A relay token gets the relay key; any other token the platform's provider.
QString inferPushProvider(const QString& token, const QString& platform);

// The notification facility as registration needs it. Each call may throw; an exception's text is
// the facility's own.
struct PushFacility {
    bool physicalDevice = true;
    std::function<QString()> permissionStatus;  // "granted", "denied" or "default"
    std::function<QString()> requestPermission; // yields the status after asking
    std::function<QString()> devicePushToken;
    std::function<QString()> relayPushToken;
};

// The desktop's facility: the permission comes from the notification service; there are no push
// tokens, so asking for the relay token fails with the facility's own text.
PushFacility desktopPushFacility(std::function<QString()> permission);
inline constexpr char DESKTOP_NO_PUSH_TOKEN[] =
    "This computer's notification service does not provide push tokens.";

struct PushRegistration {
    QString token;
    QString provider;
};

// Permission, then a device token, else a relay token; none when permission is not granted or no
// token of at least 8 characters is obtained. A failing relay request fails this call.
std::optional<PushRegistration> resolvePushRegistration(const QString& platform,
                                                        const PushFacility& facility);

struct RegisteredDevice {
    QString token;
    std::optional<QString> deviceId; // the record the service answered with
};

// Registers this client with the preferences and yields the token it used. Fails with
// PushRegistrationError (simulator, permission_denied, registration_failed) or with the facility's
// own error.
QCoro::Task<RegisteredDevice> registerPagingDeviceWithApi(client::VesperlineOnCallClient& api,
                                                          PagingPreferences preferences, QString platform,
                                                          std::optional<QString> knownToken,
                                                          PushFacility facility, QString appVersion);

// The registered device of this run, else the first of this platform, else the first; its
// preferences with a blank timezone read as "UTC" and a missing privacy flag as the device setting.
// DEFAULT_PAGING_PREFS (with the device setting) when there are no devices.
PagingPreferences currentPagingPreferences(const QList<client::PagingDevice>& devices,
                                           const std::optional<QString>& registeredDeviceId,
                                           const QString& platform, bool privacySetting);

struct NotificationIncidentAction {
    enum class Type { Acknowledge, Snooze };
    Type type = Type::Acknowledge;
    QString kind;
    QString id; // percent-decoded
    int minutes = 0;
    friend bool operator==(const NotificationIncidentAction&, const NotificationIncidentAction&) = default;
};

// An action only for "acknowledge" or "snooze_60" with a link that is an incident link.
std::optional<NotificationIncidentAction> parseNotificationAction(const QString& actionId,
                                                                  const std::optional<QString>& deepLink);

// The trimmed `deepLink` member of the notification's data when it is a non-empty text.
std::optional<QString> deepLinkFromNotificationResponse(const QJsonObject& data);

// Why an action chosen on a desktop alert did not happen: "Could not acknowledge from the alert:
// {reason}" (or snooze), the reason being the failure's message or "Action failed.".
QString notificationActionFailureText(bool acknowledge, const QString& reason);

// The text a screen shows after a test push.
QString testPushResultText(const client::TestPushResult& result);

} // namespace tollvane::core
