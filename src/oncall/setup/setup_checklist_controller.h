#pragma once

#include "setup_rules.h"

#include <action_runner.h>
#include <lifetime.h>
#include <row_list_model.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::oncall {

// The setup checklist. Its rows follow the home snapshot's setup record (refreshed by the root with
// the workspace data) and the account's second-factor status, read once when the screen opens.
// The same `pagingReady` drives the header and You badges (AppContext.badges).
class SetupChecklistController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Roles: itemId, label, done, detail, shortcut.
    Q_PROPERTY(tollvane::ui::RowListModel* items READ items CONSTANT FINAL)
    Q_PROPERTY(bool pagingReady READ pagingReady NOTIFY readinessChanged FINAL)
    Q_PROPERTY(QString readiness READ readiness NOTIFY readinessChanged FINAL)
    // The push item is open: its buttons show.
    Q_PROPERTY(bool pushOpen READ pushOpen NOTIFY readinessChanged FINAL)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)
    Q_PROPERTY(bool enabling READ enabling NOTIFY enablingChanged FINAL)
    // The last push registration failed: its text, and the notification-settings button shows.
    Q_PROPERTY(QString pushError READ pushError NOTIFY pushErrorChanged FINAL)

public:
    explicit SetupChecklistController(QObject* parent = nullptr);
    ~SetupChecklistController() override;

    ui::RowListModel* items() { return &m_items; }
    bool pagingReady() const;
    QString readiness() const;
    bool pushOpen() const;
    bool readOnly() const;
    bool enabling() const { return m_runner.busyKey() == QLatin1String("push"); }
    QString pushError() const { return m_runner.errorMessage(); }

    // Registers this client for critical push (not for a read-only role).
    Q_INVOKABLE void enablePush();
    // The open item's shortcut: the on-call tab, the passkeys screen, the Observe status screen.
    Q_INVOKABLE void openShortcut(const QString& itemId);
    // "Refresh checklist": the workspace data.
    Q_INVOKABLE void refreshChecklist();
    // "Send test push": the settings screen, where the test push is sent.
    Q_INVOKABLE void openSettings();
    // This desktop platform has no notification settings page for the program: nothing to open.
    Q_INVOKABLE void openNotificationSettings();

signals:
    void readinessChanged();
    void readOnlyChanged();
    void enablingChanged();
    void pushErrorChanged();

private:
    QCoro::Task<> readMfa();
    void publish();

    QPointer<core::AppContext> m_root;
    std::optional<client::MfaStatus> m_mfa;
    ui::RowListModel m_items;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::oncall
