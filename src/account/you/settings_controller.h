#pragma once

#include "you_rules.h"

#include <action_runner.h>
#include <desktop_preferences.h>
#include <lifetime.h>
#include <row_list_model.h>

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::account::you {

// The settings screen: the workspace choice, this client's paging preferences as a draft, the
// registered devices, the test push, the security rows, notification privacy, sign-out and the
// help links. Every action runs through one action runner (one at a time); the result callout is
// the runner's last message. A read-only role is offered no change of paging: its save, register,
// test and revoke actions do nothing.
//
// The preference fields follow the first registered device (see PreferenceDraft): a refresh never
// overwrites an unsaved edit; when the device's record changed under an edit, serviceChanged is
// set and takeServicePreferences() loads it. Another workspace or account starts a fresh draft.
class SettingsController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString workspaceFooter READ workspaceFooter NOTIFY workspaceFooterChanged FINAL)
    // Roles: itemId (workspace id), slug, name, subtitle, selected.
    Q_PROPERTY(tollvane::ui::RowListModel* workspaces READ workspaces CONSTANT FINAL)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)

    Q_PROPERTY(
        bool criticalAlerts READ criticalAlerts WRITE setCriticalAlerts NOTIFY criticalAlertsChanged FINAL)
    Q_PROPERTY(bool repeatAlerts READ repeatAlerts WRITE setRepeatAlerts NOTIFY repeatAlertsChanged FINAL)
    Q_PROPERTY(QString quietStart READ quietStart WRITE setQuietStart NOTIFY quietStartChanged FINAL)
    Q_PROPERTY(QString quietEnd READ quietEnd WRITE setQuietEnd NOTIFY quietEndChanged FINAL)
    Q_PROPERTY(QString timezone READ timezone WRITE setTimezone NOTIFY timezoneChanged FINAL)
    // The device record changed on the service while the fields hold an unsaved edit.
    Q_PROPERTY(bool serviceChanged READ serviceChanged NOTIFY serviceChangedChanged FINAL)

    Q_PROPERTY(QString busyAction READ busyAction NOTIFY busyActionChanged FINAL)
    // The result callout: its text, whether it is a success, and its title.
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY resultChanged FINAL)
    Q_PROPERTY(bool resultSuccess READ resultSuccess NOTIFY resultChanged FINAL)
    Q_PROPERTY(QString resultTitle READ resultTitle NOTIFY resultChanged FINAL)

    // Roles: itemId (device id), title, subtitle.
    Q_PROPERTY(tollvane::ui::RowListModel* devices READ devices CONSTANT FINAL)
    Q_PROPERTY(QString devicesTitle READ devicesTitle NOTIFY devicesTitleChanged FINAL)

    Q_PROPERTY(bool notificationPrivacy READ notificationPrivacy NOTIFY notificationPrivacyChanged FINAL)
    // The local-authentication rows, decided from the capabilities the context reports.
    Q_PROPERTY(bool lockSwitchShown READ lockSwitchShown NOTIFY biometricRowsChanged FINAL)
    Q_PROPERTY(QString lockSwitchTitle READ lockSwitchTitle NOTIFY biometricRowsChanged FINAL)
    Q_PROPERTY(QString lockSwitchDescription READ lockSwitchDescription NOTIFY biometricRowsChanged FINAL)
    Q_PROPERTY(bool biometricEnabled READ biometricEnabled NOTIFY biometricRowsChanged FINAL)
    Q_PROPERTY(bool enrollInfoShown READ enrollInfoShown NOTIFY biometricRowsChanged FINAL)
    Q_PROPERTY(QString enrollTitle READ enrollTitle NOTIFY biometricRowsChanged FINAL)
    Q_PROPERTY(QString enrollMessage READ enrollMessage NOTIFY biometricRowsChanged FINAL)
    Q_PROPERTY(bool lockNowShown READ lockNowShown NOTIFY biometricRowsChanged FINAL)
    Q_PROPERTY(QString lockNowSubtitle READ lockNowSubtitle NOTIFY biometricRowsChanged FINAL)

    // Roles: itemId (automation id), title, subtitle.
    Q_PROPERTY(tollvane::ui::RowListModel* helpLinks READ helpLinks CONSTANT FINAL)
    Q_PROPERTY(QString accountDataTitle READ accountDataTitle CONSTANT FINAL)
    Q_PROPERTY(QString accountDataSubtitle READ accountDataSubtitle CONSTANT FINAL)
    // This computer's own settings ("This computer"): read and set on the context's part.
    Q_PROPERTY(tollvane::core::DesktopPreferences* desktop READ desktop CONSTANT FINAL)

public:
    // Follows AppContext::instance().
    explicit SettingsController(QObject* parent = nullptr);
    SettingsController(core::AppContext* root, QObject* parent);
    ~SettingsController() override;

    QString workspaceFooter() const;
    ui::RowListModel* workspaces() { return &m_workspaces; }
    bool readOnly() const;

    const PreferenceDraft& draft() const { return m_draft; }
    bool criticalAlerts() const { return m_draft.fields().criticalAlerts; }
    void setCriticalAlerts(bool value);
    bool repeatAlerts() const { return m_draft.fields().repeatAlerts; }
    void setRepeatAlerts(bool value);
    QString quietStart() const { return m_draft.fields().quietStart; }
    void setQuietStart(const QString& value);
    QString quietEnd() const { return m_draft.fields().quietEnd; }
    void setQuietEnd(const QString& value);
    QString timezone() const { return m_draft.fields().timezone; }
    void setTimezone(const QString& value);
    bool serviceChanged() const { return m_draft.serviceChanged(); }

    core::ActionRunner* runner() { return &m_runner; }
    QString busyAction() const { return m_runner.busyKey(); }
    QString resultMessage() const;
    bool resultSuccess() const;
    QString resultTitle() const;

    ui::RowListModel* devices() { return &m_devices; }
    QString devicesTitle() const;

    bool notificationPrivacy() const;
    const BiometricRows& biometric() const { return m_biometric; }
    bool lockSwitchShown() const { return m_biometric.lockSwitch; }
    QString lockSwitchTitle() const { return m_biometric.switchTitle; }
    QString lockSwitchDescription() const { return m_biometric.switchDescription; }
    bool biometricEnabled() const;
    bool enrollInfoShown() const { return m_biometric.enrollInfo; }
    QString enrollTitle() const { return m_biometric.enrollTitle; }
    QString enrollMessage() const { return m_biometric.enrollMessage; }
    bool lockNowShown() const { return m_biometric.lockNow; }
    QString lockNowSubtitle() const { return m_biometric.lockNowSubtitle; }

    ui::RowListModel* helpLinks() { return &m_helpLinks; }
    core::DesktopPreferences* desktop() const;
    static QString accountDataTitle() { return QString::fromLatin1(ACCOUNT_DATA_TITLE); }
    static QString accountDataSubtitle() { return QString::fromLatin1(ACCOUNT_DATA_SUBTITLE); }

    // Loads the device record that changed on the service; the edit is dropped.
    Q_INVOKABLE void takeServicePreferences();
    // Selects the workspace through the context (only one of the memberships is taken).
    Q_INVOKABLE void selectWorkspace(const QString& orgId);

    // Register this client with the fields ("Save notification settings"; "Register for paging"
    // does the same under its own busy key). Nothing for a read-only role.
    Q_INVOKABLE void save();
    Q_INVOKABLE void registerForPaging();
    Q_INVOKABLE void sendTestPush();
    // The confirmation before revoking: {title, message, confirmLabel, destructive}; empty for an
    // unknown device or a read-only role.
    Q_INVOKABLE QVariantMap revokeDevicePrompt(const QString& deviceId) const;
    Q_INVOKABLE void revokeDevice(const QString& deviceId);
    Q_INVOKABLE QVariantMap signOutPrompt() const;
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void setNotificationPrivacy(bool enabled);
    Q_INVOKABLE void setBiometricEnabled(bool enabled);
    Q_INVOKABLE void lockNow();

    // Navigation: the portfolio, the sessions, the account data page, a help link by its id.
    Q_INVOKABLE bool openPortfolio();
    Q_INVOKABLE bool openSessions();
    Q_INVOKABLE bool openAccountData();
    Q_INVOKABLE bool openHelpLink(const QString& linkId);

signals:
    void workspaceFooterChanged();
    void readOnlyChanged();
    void criticalAlertsChanged();
    void repeatAlertsChanged();
    void quietStartChanged();
    void quietEndChanged();
    void timezoneChanged();
    void serviceChangedChanged();
    void busyActionChanged();
    void resultChanged();
    void devicesTitleChanged();
    void notificationPrivacyChanged();
    void biometricRowsChanged();

private:
    void followDevices();
    void followWorkspaces();
    void followRole();
    void resetForScope();
    void setFields(const PreferenceFields& fields);
    void emitFieldChanges(const PreferenceFields& before);
    void updateBiometricRows();
    void registerWith(const QString& key);
    bool navigateYou(const char* route, const QVariantMap& params = QVariantMap());

    QPointer<core::AppContext> m_root;
    PreferenceDraft m_draft;
    bool m_readOnly = false;
    QString m_devicesTitle;
    BiometricRows m_biometric;
    ui::RowListModel m_workspaces;
    ui::RowListModel m_devices;
    ui::RowListModel m_helpLinks;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::account::you
