// The application root's paging duties: this client's device registration, the test push,
// unregistering and the handling of notification responses.

#include "application_root.h"

#include "detached_task.h"
#include "roles.h"

#include <QJsonObject>

namespace tollvane::core {

PagingPreferences ApplicationRoot::currentPreferences() const {
    return currentPagingPreferences(m_devices, m_registeredDeviceId, QString::fromLatin1(CURRENT_PLATFORM),
                                    m_notificationPrivacy);
}

QCoro::Task<> ApplicationRoot::registerPushDevice(PagingPreferences preferences) {
    QPointer<ApplicationRoot> self(this);
    const quint64 generation = m_generation;
    RegisteredDevice registered;
    try {
        registered = co_await registerPagingDeviceWithApi(
            *m_client, preferences, QString::fromLatin1(CURRENT_PLATFORM), m_knownPushToken, m_pushFacility,
            m_options.appVersion);
    } catch (const PushRegistrationError& error) {
        throw ActionError(pushRegistrationUserMessage(error.code()));
    } catch (const client::ClientError& error) {
        throw ActionError(error.message());
    } catch (const std::exception& error) {
        // The notification facility's own text.
        throw ActionError(QString::fromUtf8(error.what()));
    }
    if (!alive(self) || generation != m_generation)
        co_return;
    m_knownPushToken = registered.token;
    if (registered.deviceId)
        m_registeredDeviceId = registered.deviceId;
    co_await refreshWorkspace();
}

QCoro::Task<> ApplicationRoot::registerAutomatically() {
    QPointer<ApplicationRoot> self(this);
    m_autoRegistrationTried = true;
    const quint64 generation = m_generation;
    PagingPreferences preferences = DEFAULT_PAGING_PREFS;
    preferences.notificationPrivacy = m_notificationPrivacy;
    try {
        const RegisteredDevice registered = co_await registerPagingDeviceWithApi(
            *m_client, preferences, QString::fromLatin1(CURRENT_PLATFORM), m_knownPushToken, m_pushFacility,
            m_options.appVersion);
        if (!alive(self) || generation != m_generation)
            co_return;
        m_knownPushToken = registered.token;
        if (registered.deviceId)
            m_registeredDeviceId = registered.deviceId;
        co_await refreshWorkspace();
    } catch (...) {
        // Silent: the screens offer registration again.
    }
}

QCoro::Task<> ApplicationRoot::reregisterForPrivacy() {
    QPointer<ApplicationRoot> self(this);
    const quint64 generation = m_generation;
    client::DeviceRegistration registration;
    registration.platform = QString::fromLatin1(CURRENT_PLATFORM);
    registration.preferences = currentPreferences();
    registration.preferences.notificationPrivacy = m_notificationPrivacy;
    registration.pushToken = *m_knownPushToken;
    registration.pushProvider = inferPushProvider(registration.pushToken, registration.platform);
    registration.deviceName = QStringLiteral("Vesperline ") + registration.platform;
    registration.appVersion = m_options.appVersion;
    try {
        const client::PagingDevice device = co_await m_client->registerDevice(registration);
        if (alive(self) && generation == m_generation && !device.id.isEmpty())
            m_registeredDeviceId = device.id;
    } catch (...) {
    }
}

QCoro::Task<> ApplicationRoot::unregisterPagingDevice(QString deviceId) {
    QPointer<ApplicationRoot> self(this);
    try {
        co_await m_client->unregisterDevice(deviceId);
    } catch (const client::ClientError& error) {
        throw ActionError(error.message());
    }
    if (!alive(self))
        co_return;
    co_await refreshWorkspace();
}

QCoro::Task<QString> ApplicationRoot::sendTestPush() {
    try {
        const client::TestPushResult result = co_await m_client->sendTestPush();
        co_return testPushResultText(result);
    } catch (const client::ClientError& error) {
        throw ActionError(error.message());
    }
}

QCoro::Task<> ApplicationRoot::handleNotificationResponse(QString actionId, QJsonObject data) {
    QPointer<ApplicationRoot> self(this);
    const std::optional<QString> link = deepLinkFromNotificationResponse(data);
    const auto action = parseNotificationAction(actionId, link);
    if (action && m_sessionToken && !readOnly()) {
        const quint64 generation = m_generation;
        bool done = false;
        try {
            if (action->type == NotificationIncidentAction::Type::Acknowledge)
                co_await m_client->acknowledgeIncident(action->kind, action->id);
            else
                co_await m_client->snoozeIncident(action->kind, action->id, action->minutes);
            done = true;
        } catch (...) {
        }
        if (!alive(self) || generation != m_generation)
            co_return;
        if (done) {
            co_await refreshWorkspace();
            co_return;
        }
    }
    if (alive(self) && link)
        handleIncomingLink(*link);
}

namespace {

PagingPreferences preferencesFromMap(const QVariantMap& map, PagingPreferences base, bool privacySetting) {
    auto optionalTime = [&](const char* key, std::optional<QString>& field) {
        if (!map.contains(QLatin1String(key)))
            return;
        const QVariant value = map.value(QLatin1String(key));
        field = value.isNull() || value.toString().isEmpty() ? std::nullopt
                                                             : std::optional<QString>(value.toString());
    };
    if (map.contains(QStringLiteral("criticalAlerts")))
        base.criticalAlerts = map.value(QStringLiteral("criticalAlerts")).toBool();
    if (map.contains(QStringLiteral("repeatAlerts")))
        base.repeatAlerts = map.value(QStringLiteral("repeatAlerts")).toBool();
    optionalTime("quietHoursStart", base.quietHoursStart);
    optionalTime("quietHoursEnd", base.quietHoursEnd);
    if (map.contains(QStringLiteral("timezone")))
        base.timezone = map.value(QStringLiteral("timezone")).toString();
    base.notificationPrivacy = map.contains(QStringLiteral("notificationPrivacy"))
                                   ? map.value(QStringLiteral("notificationPrivacy")).toBool()
                                   : privacySetting;
    return base;
}

} // namespace

void ApplicationRoot::onRegisterPushDevice(const QVariantMap& preferences) {
    QPointer<ApplicationRoot> self(this);
    const PagingPreferences chosen =
        preferencesFromMap(preferences, currentPreferences(), m_notificationPrivacy);
    runBestEffort([](QPointer<ApplicationRoot> root, PagingPreferences prefs) -> QCoro::Task<> {
        try {
            co_await root->registerPushDevice(prefs);
            if (alive(root))
                emit root->pushRegistrationFinished(true, QString());
        } catch (const ActionError& error) {
            if (alive(root))
                emit root->pushRegistrationFinished(false, error.message());
        }
    }(self, chosen));
}

void ApplicationRoot::onUnregisterDevice(const QString& deviceId) {
    QPointer<ApplicationRoot> self(this);
    runBestEffort([](QPointer<ApplicationRoot> root, QString id) -> QCoro::Task<> {
        try {
            co_await root->unregisterPagingDevice(id);
            if (alive(root))
                emit root->unregisterFinished(true, QString());
        } catch (const ActionError& error) {
            if (alive(root))
                emit root->unregisterFinished(false, error.message());
        }
    }(self, deviceId));
}

void ApplicationRoot::onSendTestPush() {
    QPointer<ApplicationRoot> self(this);
    runBestEffort([](QPointer<ApplicationRoot> root) -> QCoro::Task<> {
        try {
            const QString text = co_await root->sendTestPush();
            if (alive(root))
                emit root->testPushFinished(true, text);
        } catch (const ActionError& error) {
            if (alive(root))
                emit root->testPushFinished(false, error.message());
        }
    }(self));
}

} // namespace tollvane::core
