#pragma once

#include "lifetime.h"
#include "workspace_refresh.h"

#include <account_records.h>
#include <observability_records.h>
#include <on_call_records.h>

#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tollvane::client {
class VesperlineOnCallClient;
}

// Workspace data that several screens share and the 30-second refresh reads: the on-call schedule,
// the uptime checks and the console hubs. Each part holds its own record, tells its own change, and
// goes back to its default when the session or the workspace changes.
namespace tollvane::core {

class SessionState;

inline constexpr char SCHEDULE_EDITS_DISABLED[] = "Schedule edits are disabled for this role.";

// The workspace's rotation; DEFAULT_ON_CALL_SCHEDULE until the service answers or when it fails.
// It tells only its own change: a refresh that brings the same schedule tells nothing, and a change
// of the counters, the devices or anything else never reaches the schedule's readers.
//
// The two on-call duties of the root run here: saving the rotation and the temporary override.
// Both refuse a read-only role without calling the service (ActionError with the text to show).
class OnCallState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantMap schedule READ scheduleMap NOTIFY scheduleChanged FINAL)

public:
    OnCallState(client::VesperlineOnCallClient& client, const SessionState& session,
                WorkspaceRefresh& refresh, QObject* parent = nullptr);
    ~OnCallState() override;

    const client::OnCallSchedule& schedule() const { return m_schedule; }
    QVariantMap scheduleMap() const { return m_schedule.toJson().toVariantMap(); }
    // Takes a schedule the service answered with (after a save).
    void setSchedule(const client::OnCallSchedule& schedule);
    QCoro::Task<RefreshAnswer> fetch();
    void reset();

    // Sends the rotation as a whole, takes the normalised schedule the service answers with as the
    // workspace's schedule, then refreshes the workspace data. An answer that arrives after the
    // session or the workspace changed is not taken (it belongs to the workspace it was sent to).
    QCoro::Task<> saveSchedule(client::OnCallSchedule schedule);
    // Posts the override, refreshes the workspace data and yields the service's message (empty when
    // it sent none).
    QCoro::Task<QString> applyOverride(client::OnCallOverrideRequest request);

signals:
    void scheduleChanged();

private:
    client::VesperlineOnCallClient& m_client;
    const SessionState& m_session;
    WorkspaceRefresh& m_refresh;
    client::OnCallSchedule m_schedule;
    Lifetime m_lifetime; // last member: ends first
};

// The workspace's uptime checks (empty when the service fails) and how many are down.
class UptimeChecksState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantList checks READ checksList NOTIFY checksChanged FINAL)
    Q_PROPERTY(int downCount READ downCount NOTIFY checksChanged FINAL)

public:
    explicit UptimeChecksState(client::VesperlineOnCallClient& client, QObject* parent = nullptr);
    ~UptimeChecksState() override;

    const QList<client::UptimeCheck>& checks() const { return m_checks; }
    QVariantList checksList() const;
    int downCount() const;
    QCoro::Task<RefreshAnswer> fetch();
    void reset();

signals:
    void checksChanged();

private:
    void setChecks(const QList<client::UptimeCheck>& checks);

    client::VesperlineOnCallClient& m_client;
    QList<client::UptimeCheck> m_checks;
    Lifetime m_lifetime; // last member: ends first
};

// The console shortcuts of the workspace (empty when the service fails).
class ConsoleHubsState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantList hubs READ hubsList NOTIFY hubsChanged FINAL)

public:
    explicit ConsoleHubsState(client::VesperlineOnCallClient& client, QObject* parent = nullptr);
    ~ConsoleHubsState() override;

    const QList<client::MobileHub>& hubs() const { return m_hubs; }
    QVariantList hubsList() const;
    QCoro::Task<RefreshAnswer> fetch();
    void reset();

signals:
    void hubsChanged();

private:
    void setHubs(const QList<client::MobileHub>& hubs);

    client::VesperlineOnCallClient& m_client;
    QList<client::MobileHub> m_hubs;
    Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::core
