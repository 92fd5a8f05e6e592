#pragma once

#include "key_value_store.h"
#include "lifetime.h"
#include "paging.h"
#include "workspace_refresh.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::core {

class SessionState;

inline constexpr char CURRENT_PLATFORM[] = "ios"; // the platform key the service expects from us
inline constexpr char NOTIFICATION_PRIVACY_KEY[] = "vesperline_oncall_notif_privacy";

// This client as a paging device: the user's registered devices (read by the refresh), the device
// record and push token of this run, the one automatic registration per run, the notification
// privacy setting, registration, unregistration and the test push. Registration failures carry the
// text the user reads (ActionError).
class PagingState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantList devices READ devicesList NOTIFY devicesChanged FINAL)
    Q_PROPERTY(QString currentPlatform READ currentPlatform CONSTANT FINAL)
    Q_PROPERTY(bool notificationPrivacy READ notificationPrivacy NOTIFY notificationPrivacyChanged FINAL)

public:
    PagingState(client::VesperlineOnCallClient& client, const SessionState& session,
                WorkspaceRefresh& refresh, KeyValueStore& keyValue, QString appVersion,
                QObject* parent = nullptr);
    ~PagingState() override;

    const QList<client::PagingDevice>& devices() const { return m_devices; }
    QVariantList devicesList() const;
    QString currentPlatform() const { return QString::fromLatin1(CURRENT_PLATFORM); }
    bool notificationPrivacy() const { return m_notificationPrivacy; }
    const std::optional<QString>& registeredDeviceId() const { return m_registeredDeviceId; }
    const std::optional<QString>& knownPushToken() const { return m_knownPushToken; }
    PagingPreferences currentPreferences() const;
    // Tests replace the desktop's facility.
    void setPushFacility(PushFacility facility) { m_pushFacility = std::move(facility); }

    QCoro::Task<RefreshAnswer> fetch();
    // Fails with ActionError carrying the text to show; refreshes the workspace after success.
    QCoro::Task<> registerPushDevice(PagingPreferences preferences);
    QCoro::Task<> unregisterDevice(QString deviceId);
    QCoro::Task<QString> sendTestPush();
    // Reads the stored setting (at start).
    QCoro::Task<> loadNotificationPrivacy();
    // Stores the setting, takes it, and registers again with it when this run has a push token.
    QCoro::Task<> applyNotificationPrivacy(bool enabled);
    Q_INVOKABLE void setNotificationPrivacy(bool enabled);

    // The device record a sign-out removes: the one this run registered, else (with a known push
    // token) the first of this platform, else none.
    std::optional<QString> deviceToRemove() const;
    // Another workspace: its devices are not known yet.
    void resetForWorkspace();
    // Signed out: no devices, no push token, no device record; the automatic registration may run
    // again.
    void resetForSignOut();

signals:
    void devicesChanged();
    void notificationPrivacyChanged();

private:
    QCoro::Task<> registerAutomatically();
    QCoro::Task<> reregisterForPrivacy();
    void setDevices(const QList<client::PagingDevice>& devices);

    client::VesperlineOnCallClient& m_client;
    const SessionState& m_session;
    WorkspaceRefresh& m_refresh;
    KeyValueStore& m_keyValue;
    QString m_appVersion;
    QList<client::PagingDevice> m_devices;
    bool m_notificationPrivacy = false;
    std::optional<QString> m_knownPushToken;
    std::optional<QString> m_registeredDeviceId;
    bool m_autoRegistrationTried = false;
    PushFacility m_pushFacility;
    Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::core
