#pragma once

#include <lifetime.h>
#include <row_list_model.h>

#include <on_call_records.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::oncall {

// The escalation screen: the workspace's escalation policies, its team schedules and its call
// routing hotlines, read together on open, on Retry, on pull-to-refresh and again for a new
// workspace (the previous workspace's lists are emptied at once). Only the latest load's answers
// are applied.
//
// A failed policy read is reported (with Retry) even when the team schedules loaded: an empty
// policy list must not read as "no escalation policies". The policy list then keeps what it showed.
// A failed schedule or hotline read leaves its list as it was and is not reported.
class EscalationController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Roles: policyId, name, primary, steps (list of lines), repeat.
    Q_PROPERTY(tollvane::ui::RowListModel* policies READ policies CONSTANT FINAL)
    // Roles: itemId, title, subtitle.
    Q_PROPERTY(tollvane::ui::RowListModel* teamSchedules READ teamSchedules CONSTANT FINAL)
    // Roles: itemId, number, greeting, stateLine.
    Q_PROPERTY(tollvane::ui::RowListModel* hotlines READ hotlines CONSTANT FINAL)
    // No load has ended yet (the policies' progress indicator).
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)
    // The policies are known and there are none.
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged FINAL)

public:
    explicit EscalationController(QObject* parent = nullptr);
    ~EscalationController() override;

    ui::RowListModel* policies() { return &m_policies; }
    ui::RowListModel* teamSchedules() { return &m_teams; }
    ui::RowListModel* hotlines() { return &m_hotlines; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    QString error() const { return m_error; }
    bool empty() const { return m_empty; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void refresh();
    // Opens "tel:" followed by the number with the system.
    Q_INVOKABLE void dial(const QString& number);

signals:
    void loadingChanged();
    void refreshingChanged();
    void errorChanged();
    void emptyChanged();

private:
    QCoro::Task<> load(bool pulled);
    void followWorkspace();
    void setError(const QString& error);
    void updateEmpty();

    QPointer<core::AppContext> m_root;
    quint64 m_scope = 0;
    quint64 m_sequence = 0;
    bool m_loading = true;
    bool m_refreshing = false;
    bool m_policiesLoaded = false;
    bool m_empty = false;
    QString m_error;
    ui::RowListModel m_policies;
    ui::RowListModel m_teams;
    ui::RowListModel m_hotlines;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::oncall
