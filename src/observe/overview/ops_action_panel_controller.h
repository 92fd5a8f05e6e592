#pragma once

#include "overview_rules.h"

#include <action_runner.h>
#include <lifetime.h>
#include <row_list_model.h>

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::observe::overview {

// The overview's operations panel: the AI actions awaiting approval (approved or rejected with one
// press) and the enabled sleep schedules whose workloads can be woken at once. Loads both lists
// together when first shown and whenever refreshTick changes; a list whose call failed stays as it
// was; only the latest load is applied and a change of workspace drops both lists at once. A
// read-only role is offered no decision and no wake, and the handlers refuse them too.
class OpsActionPanelController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(int refreshTick READ refreshTick WRITE setRefreshTick NOTIFY refreshTickChanged FINAL)
    // Roles: key (action id), summary.
    Q_PROPERTY(tollvane::ui::RowListModel* actions READ actions CONSTANT FINAL)
    // Roles: key (schedule id), name, line.
    Q_PROPERTY(tollvane::ui::RowListModel* schedules READ schedules CONSTANT FINAL)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged FINAL)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged FINAL)
    // The row being decided or woken, empty when none; while set, every other press waits.
    Q_PROPERTY(QString busyId READ busyId NOTIFY busyIdChanged FINAL)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)

public:
    explicit OpsActionPanelController(QObject* parent = nullptr);
    OpsActionPanelController(core::AppContext* root, QObject* parent);
    ~OpsActionPanelController() override;

    int refreshTick() const { return m_refreshTick; }
    void setRefreshTick(int tick);
    ui::RowListModel* actions() { return &m_actionRows; }
    ui::RowListModel* schedules() { return &m_scheduleRows; }
    QString note() const;
    bool shown() const { return m_shown; }
    QString busyId() const;
    bool readOnly() const;
    core::ActionRunner* runner() { return &m_runner; }

    // First showing: the first load.
    Q_INVOKABLE void start();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void approve(const QString& actionId) { decide(actionId, true); }
    Q_INVOKABLE void reject(const QString& actionId) { decide(actionId, false); }
    Q_INVOKABLE void wake(const QString& scheduleId);

signals:
    void refreshTickChanged();
    void noteChanged();
    void shownChanged();
    void busyIdChanged();
    void readOnlyChanged();
    // After every load whose answers were applied (tests).
    void loaded();

private:
    void attach(core::AppContext* root);
    void workspaceChanged();
    void decide(const QString& actionId, bool approving);
    QCoro::Task<> load(quint64 sequence, quint64 scope);
    void setActions(QList<client::AiApprovalAction> actions);
    void setSchedules(QList<client::SleepSchedule> schedules);
    void updateShown();

    QPointer<core::AppContext> m_root;
    bool m_started = false;
    int m_refreshTick = 0;
    bool m_readOnly = true;
    QList<client::AiApprovalAction> m_actions;
    QList<client::SleepSchedule> m_schedules;
    ui::RowListModel m_actionRows;
    ui::RowListModel m_scheduleRows;
    bool m_shown = false;
    quint64 m_sequence = 0;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::observe::overview
