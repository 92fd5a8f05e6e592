#include "paging_state.h"

#include "action_runner.h"
#include "session_state.h"

#include <client_errors.h>
#include <vesperline_on_call_client.h>

#include <QJsonArray>

namespace tollvane::core {

namespace {

QJsonArray devicesJson(const QList<client::PagingDevice>& devices) {
    QJsonArray array;
    for (const auto& device : devices)
        array.append(device.toJson());
    return array;
}

} // namespace

PagingState::PagingState(client::VesperlineOnCallClient& client, const SessionState& session,
                         WorkspaceRefresh& refresh, KeyValueStore& keyValue, QString appVersion,
                         QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_session(session)
    , m_refresh(refresh)
    , m_keyValue(keyValue)
    , m_appVersion(std::move(appVersion))
    , m_pushFacility(desktopPushFacility([] { return QStringLiteral("denied"); })) {}

PagingState::~PagingState() {
    m_lifetime.end();
}

QVariantList PagingState::devicesList() const {
    QVariantList list;
    list.reserve(m_devices.size());
    for (const auto& device : m_devices)
        list.append(device.toJson().toVariantMap());
    return list;
}

PagingPreferences PagingState::currentPreferences() const {
    return currentPagingPreferences(m_devices, m_registeredDeviceId, currentPlatform(),
                                    m_notificationPrivacy);
}

void PagingState::setDevices(const QList<client::PagingDevice>& devices) {
    if (devicesJson(m_devices) == devicesJson(devices))
        return;
    m_devices = devices;
    emit devicesChanged();
}

QCoro::Task<RefreshAnswer> PagingState::fetch() {
    const Alive alive = m_lifetime.alive();
    QList<client::PagingDevice> devices;
    try {
        devices = co_await m_client.listDevices();
    } catch (...) {
        devices.clear();
    }
    RefreshAnswer answer;
    answer.apply = [this, alive, devices] {
        if (!alive())
            return;
        setDevices(devices);
        if (m_session.signedIn() && !m_session.readOnly() && m_devices.isEmpty() && !m_autoRegistrationTried)
            runDetached(registerAutomatically());
    };
    co_return answer;
}

QCoro::Task<> PagingState::registerPushDevice(PagingPreferences preferences) {
    const Alive alive = m_lifetime.alive();
    const quint64 scope = m_session.scope();
    RegisteredDevice registered;
    try {
        registered = co_await registerPagingDeviceWithApi(m_client, preferences, currentPlatform(),
                                                          m_knownPushToken, m_pushFacility, m_appVersion);
    } catch (const PushRegistrationError& error) {
        throw ActionError(pushRegistrationUserMessage(error.code()));
    } catch (const client::ClientError& error) {
        throw ActionError(error.message());
    } catch (const std::exception& error) {
        // The notification facility's own text.
        throw ActionError(QString::fromUtf8(error.what()));
    }
    if (!alive() || scope != m_session.scope())
        co_return;
    m_knownPushToken = registered.token;
    if (registered.deviceId)
        m_registeredDeviceId = registered.deviceId;
    co_await m_refresh.refresh();
}

QCoro::Task<> PagingState::registerAutomatically() {
    const Alive alive = m_lifetime.alive();
    const quint64 scope = m_session.scope();
    m_autoRegistrationTried = true;
    PagingPreferences preferences = DEFAULT_PAGING_PREFS;
    preferences.notificationPrivacy = m_notificationPrivacy;
    try {
        const RegisteredDevice registered = co_await registerPagingDeviceWithApi(
            m_client, preferences, currentPlatform(), m_knownPushToken, m_pushFacility, m_appVersion);
        if (!alive() || scope != m_session.scope())
            co_return;
        m_knownPushToken = registered.token;
        if (registered.deviceId)
            m_registeredDeviceId = registered.deviceId;
        co_await m_refresh.refresh();
    } catch (...) {
        // Silent: the screens offer registration again.
    }
}

QCoro::Task<> PagingState::reregisterForPrivacy() {
    const Alive alive = m_lifetime.alive();
    const quint64 scope = m_session.scope();
    client::DeviceRegistration registration;
    registration.platform = currentPlatform();
    registration.preferences = currentPreferences();
    registration.preferences.notificationPrivacy = m_notificationPrivacy;
    registration.pushToken = *m_knownPushToken;
    registration.pushProvider = inferPushProvider(registration.pushToken, registration.platform);
    registration.deviceName = QStringLiteral("Vesperline ") + registration.platform;
    registration.appVersion = m_appVersion;
    try {
        const client::PagingDevice device = co_await m_client.registerDevice(registration);
        if (alive() && scope == m_session.scope() && !device.id.isEmpty())
            m_registeredDeviceId = device.id;
    } catch (...) {
    }
}

QCoro::Task<> PagingState::unregisterDevice(QString deviceId) {
    const Alive alive = m_lifetime.alive();
    try {
        co_await m_client.unregisterDevice(deviceId);
    } catch (const client::ClientError& error) {
        throw ActionError(error.message());
    }
    if (alive())
        co_await m_refresh.refresh();
}

QCoro::Task<QString> PagingState::sendTestPush() {
    try {
        const client::TestPushResult result = co_await m_client.sendTestPush();
        co_return testPushResultText(result);
    } catch (const client::ClientError& error) {
        throw ActionError(error.message());
    }
}

QCoro::Task<> PagingState::loadNotificationPrivacy() {
    const Alive alive = m_lifetime.alive();
    std::optional<QString> stored;
    try {
        stored = co_await m_keyValue.getItem(QString::fromLatin1(NOTIFICATION_PRIVACY_KEY));
    } catch (...) {
    }
    const bool on = stored && *stored == QLatin1String("1");
    if (alive() && on != m_notificationPrivacy) {
        m_notificationPrivacy = on;
        emit notificationPrivacyChanged();
    }
}

QCoro::Task<> PagingState::applyNotificationPrivacy(bool enabled) {
    const Alive alive = m_lifetime.alive();
    try {
        co_await m_keyValue.setItem(QString::fromLatin1(NOTIFICATION_PRIVACY_KEY),
                                    enabled ? QStringLiteral("1") : QStringLiteral("0"));
    } catch (...) {
        // Best effort: the flag still applies for this run.
    }
    if (!alive())
        co_return;
    if (m_notificationPrivacy != enabled) {
        m_notificationPrivacy = enabled;
        emit notificationPrivacyChanged();
    }
    if (m_session.signedIn() && m_knownPushToken)
        co_await reregisterForPrivacy();
}

void PagingState::setNotificationPrivacy(bool enabled) {
    runDetached(applyNotificationPrivacy(enabled));
}

std::optional<QString> PagingState::deviceToRemove() const {
    if (m_registeredDeviceId)
        return m_registeredDeviceId;
    if (m_knownPushToken) {
        for (const auto& device : m_devices) {
            if (device.platform == currentPlatform())
                return device.id;
        }
    }
    return std::nullopt;
}

void PagingState::resetForWorkspace() {
    setDevices({});
}

void PagingState::resetForSignOut() {
    setDevices({});
    m_knownPushToken.reset();
    m_registeredDeviceId.reset();
    m_autoRegistrationTried = false;
}

} // namespace tollvane::core
