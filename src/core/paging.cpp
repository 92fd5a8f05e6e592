#include "paging.h"

#include "vesperline_deep_link.h"

#include <QUrl>

namespace tollvane::core {

QString pushRegistrationUserMessage(PushRegistrationError::Code code) {
    switch (code) {
    case PushRegistrationError::Code::Simulator:
        return QStringLiteral("Push paging needs a physical iPhone or Android device. The simulator cannot "
                              "receive APNs/FCM tokens.");
    case PushRegistrationError::Code::PermissionDenied:
        return QStringLiteral("Notifications are off for Tollvane. Open Settings → Notifications and allow "
                              "alerts, then try again.");
    case PushRegistrationError::Code::RegistrationFailed:
        break;
    }
    return QStringLiteral("Could not register for push. Check network and try again, or contact your admin.");
}

QString platformPushProvider(const QString& platform) {
    if (platform == QLatin1String("android") || platform == QLatin1String("android-tablet"))
        return QStringLiteral("fcm");
    if (platform == QLatin1String("windows"))
        return QString::fromLatin1(PUSH_RELAY_PROVIDER);
    return QStringLiteral("apns");
}

QString inferPushProvider(const QString& token, const QString& platform) {
    if (token.startsWith(QLatin1String(PUSH_RELAY_TOKEN_PREFIX)) ||
        token.startsWith(QLatin1String(PUSH_RELAY_TOKEN_PREFIX_SHORT)))
        return QString::fromLatin1(PUSH_RELAY_PROVIDER);
    return platformPushProvider(platform);
}

PushFacility desktopPushFacility(std::function<QString()> permission) {
    PushFacility facility;
    facility.permissionStatus = permission;
    // The desktop never asks: the answer is whatever the notification service allows.
    facility.requestPermission = permission;
    facility.devicePushToken = []() -> QString { throw std::runtime_error(DESKTOP_NO_PUSH_TOKEN); };
    facility.relayPushToken = []() -> QString { throw std::runtime_error(DESKTOP_NO_PUSH_TOKEN); };
    return facility;
}

std::optional<PushRegistration> resolvePushRegistration(const QString& platform,
                                                        const PushFacility& facility) {
    if (!facility.physicalDevice)
        return std::nullopt;
    QString status = facility.permissionStatus ? facility.permissionStatus() : QString();
    if (status != QLatin1String("granted"))
        status = facility.requestPermission ? facility.requestPermission() : QString();
    if (status != QLatin1String("granted"))
        return std::nullopt;
    // The incident action category would be registered here; this platform has none.
    try {
        const QString token = facility.devicePushToken ? facility.devicePushToken() : QString();
        if (token.size() >= 8)
            return PushRegistration{token, inferPushProvider(token, platform)};
    } catch (...) {
        // Fall through to the relay.
    }
    const QString relay = facility.relayPushToken ? facility.relayPushToken() : QString();
    if (relay.size() >= 8)
        return PushRegistration{relay, inferPushProvider(relay, platform)};
    return std::nullopt;
}

QCoro::Task<RegisteredDevice> registerPagingDeviceWithApi(client::VesperlineOnCallClient& api,
                                                          PagingPreferences preferences, QString platform,
                                                          std::optional<QString> knownToken,
                                                          PushFacility facility, QString appVersion) {
    PushRegistration push;
    if (knownToken && !knownToken->isEmpty()) {
        push.token = *knownToken;
        push.provider = inferPushProvider(push.token, platform);
    } else {
        if (!facility.physicalDevice)
            throw PushRegistrationError(
                PushRegistrationError::Code::Simulator,
                QStringLiteral(
                    "Push paging requires a physical device (simulators cannot register for APNs/FCM)."));
        const auto resolved = resolvePushRegistration(platform, facility);
        if (!resolved)
            throw PushRegistrationError(
                PushRegistrationError::Code::PermissionDenied,
                QStringLiteral(
                    "Notification permission was denied. Enable alerts for Tollvane in system Settings."));
        push = *resolved;
    }

    client::DeviceRegistration registration;
    registration.platform = platform;
    registration.preferences = preferences;
    registration.pushProvider = push.provider;
    registration.pushToken = push.token;
    registration.deviceName = QStringLiteral("Vesperline ") + platform;
    registration.appVersion = appVersion.isEmpty() ? QStringLiteral("1.1.0") : appVersion;
    RegisteredDevice out;
    out.token = push.token;
    try {
        const client::PagingDevice device = co_await api.registerDevice(registration);
        if (!device.id.isEmpty())
            out.deviceId = device.id;
    } catch (const client::ClientError& error) {
        throw PushRegistrationError(PushRegistrationError::Code::RegistrationFailed,
                                    error.message().isEmpty() ? QStringLiteral("Device registration failed")
                                                              : error.message());
    }
    co_return out;
}

PagingPreferences currentPagingPreferences(const QList<client::PagingDevice>& devices,
                                           const std::optional<QString>& registeredDeviceId,
                                           const QString& platform, bool privacySetting) {
    const client::PagingDevice* chosen = nullptr;
    if (registeredDeviceId) {
        for (const auto& device : devices) {
            if (device.id == *registeredDeviceId) {
                chosen = &device;
                break;
            }
        }
    }
    if (!chosen) {
        for (const auto& device : devices) {
            if (device.platform == platform) {
                chosen = &device;
                break;
            }
        }
    }
    if (!chosen && !devices.isEmpty())
        chosen = &devices.constFirst();
    PagingPreferences preferences = DEFAULT_PAGING_PREFS;
    preferences.notificationPrivacy = privacySetting;
    if (!chosen)
        return preferences;
    preferences.criticalAlerts = chosen->criticalAlerts;
    preferences.repeatAlerts = chosen->repeatAlerts;
    preferences.quietHoursStart = chosen->quietHoursStart;
    preferences.quietHoursEnd = chosen->quietHoursEnd;
    preferences.timezone = chosen->timezone.trimmed().isEmpty() ? QStringLiteral("UTC") : chosen->timezone;
    preferences.notificationPrivacy = chosen->notificationPrivacy.value_or(privacySetting);
    return preferences;
}

std::optional<NotificationIncidentAction> parseNotificationAction(const QString& actionId,
                                                                  const std::optional<QString>& deepLink) {
    if (actionId.isEmpty() || !deepLink || deepLink->isEmpty())
        return std::nullopt;
    const bool acknowledge = actionId == QLatin1String(PUSH_ACTION_ACK);
    if (!acknowledge && actionId != QLatin1String(PUSH_ACTION_SNOOZE_60))
        return std::nullopt;
    const auto parsed = parseVesperlineDeepLink(*deepLink);
    const auto* incident = parsed ? std::get_if<IncidentDeepLink>(&*parsed) : nullptr;
    if (!incident)
        return std::nullopt;
    NotificationIncidentAction action;
    action.type = acknowledge ? NotificationIncidentAction::Type::Acknowledge
                              : NotificationIncidentAction::Type::Snooze;
    action.kind = incident->kind;
    action.id = QUrl::fromPercentEncoding(incident->id.toUtf8());
    action.minutes = acknowledge ? 0 : SNOOZE_ACTION_MINUTES;
    return action;
}

QString notificationActionFailureText(bool acknowledge, const QString& reason) {
    const QString text = reason.trimmed().isEmpty() ? QStringLiteral("Action failed.") : reason.trimmed();
    return (acknowledge ? QStringLiteral("Could not acknowledge from the alert: %1")
                        : QStringLiteral("Could not snooze from the alert: %1"))
        .arg(text);
}

std::optional<QString> deepLinkFromNotificationResponse(const QJsonObject& data) {
    const QJsonValue value = data.value(QStringLiteral("deepLink"));
    if (!value.isString())
        return std::nullopt;
    const QString link = value.toString().trimmed();
    return link.isEmpty() ? std::nullopt : std::optional<QString>(link);
}

QString testPushResultText(const client::TestPushResult& result) {
    if (!result.enabled)
        return QStringLiteral("Push is disabled on this API environment - staging/production only.");
    return QStringLiteral("Dispatched to %1 device(s) (sent: %2, suppressed: %3)")
        .arg(result.totalDevices)
        .arg(result.sent)
        .arg(result.suppressedQuietHours);
}

} // namespace tollvane::core
