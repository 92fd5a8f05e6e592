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

// The workspace's rotation; DEFAULT_ON_CALL_SCHEDULE until the service answers or when it fails.
class OnCallState : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantMap schedule READ scheduleMap NOTIFY scheduleChanged FINAL)

public:
    explicit OnCallState(client::VesperlineOnCallClient& client, QObject* parent = nullptr);
    ~OnCallState() override;

    const client::OnCallSchedule& schedule() const { return m_schedule; }
    QVariantMap scheduleMap() const { return m_schedule.toJson().toVariantMap(); }
    // Takes a schedule the service answered with (after a save).
    void setSchedule(const client::OnCallSchedule& schedule);
    QCoro::Task<RefreshAnswer> fetch();
    void reset();

signals:
    void scheduleChanged();

private:
    client::VesperlineOnCallClient& m_client;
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
