#include "workspace_lists.h"

#include "action_runner.h"
#include "session_state.h"

#include <vesperline_on_call_client.h>

#include <QJsonArray>

namespace tollvane::core {

namespace {

template <class T> QJsonArray toJsonArray(const QList<T>& records) {
    QJsonArray array;
    for (const auto& record : records)
        array.append(record.toJson());
    return array;
}

template <class T> QVariantList toVariantList(const QList<T>& records) {
    QVariantList list;
    list.reserve(records.size());
    for (const auto& record : records)
        list.append(record.toJson().toVariantMap());
    return list;
}

// One list of the refresh: its answer, or `fallback` when the request fails.
template <class T, class Apply>
QCoro::Task<RefreshAnswer> fetchOrFallback(QCoro::Task<T> request, T fallback, Alive alive, Apply apply) {
    T value = std::move(fallback);
    try {
        value = co_await std::move(request);
    } catch (...) {
    }
    RefreshAnswer answer;
    answer.apply = [alive, apply, value = std::move(value)] {
        if (alive())
            apply(value);
    };
    co_return answer;
}

} // namespace

// ---------------------------------------------------------------- on-call schedule

OnCallState::OnCallState(client::VesperlineOnCallClient& client, const SessionState& session,
                         WorkspaceRefresh& refresh, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_session(session)
    , m_refresh(refresh)
    , m_schedule(client::DEFAULT_ON_CALL_SCHEDULE) {}

OnCallState::~OnCallState() {
    m_lifetime.end();
}

void OnCallState::setSchedule(const client::OnCallSchedule& schedule) {
    if (m_schedule.toJson() == schedule.toJson())
        return;
    m_schedule = schedule;
    emit scheduleChanged();
}

// A failed read keeps the schedule held: putting the default rotation in its place would show it as
// the workspace's and let an edit of it be saved over the real one.
QCoro::Task<RefreshAnswer> OnCallState::fetch() {
    RefreshAnswer answer;
    const Alive alive = m_lifetime.alive(); // taken before the wait: this part may be gone after it
    try {
        const client::OnCallSchedule schedule = co_await m_client.getOnCallSchedule();
        answer.apply = [this, alive, schedule] {
            if (alive())
                setSchedule(schedule);
        };
    } catch (...) {
    }
    co_return answer;
}

void OnCallState::reset() {
    setSchedule(client::DEFAULT_ON_CALL_SCHEDULE);
}

QCoro::Task<> OnCallState::saveSchedule(client::OnCallSchedule schedule) {
    if (m_session.readOnly())
        throw ActionError(QString::fromUtf8(SCHEDULE_EDITS_DISABLED));
    const Alive alive = m_lifetime.alive();
    const quint64 scope = m_session.scope();
    const client::OnCallSchedule saved = co_await guarded(alive, m_client.updateOnCallSchedule(schedule));
    if (scope != m_session.scope())
        co_return;
    setSchedule(saved);
    co_await guarded(alive, m_refresh.refresh());
}

QCoro::Task<QString> OnCallState::applyOverride(client::OnCallOverrideRequest request) {
    if (m_session.readOnly())
        throw ActionError(QString::fromUtf8(SCHEDULE_EDITS_DISABLED));
    const Alive alive = m_lifetime.alive();
    const QString message = co_await guarded(alive, m_client.postOnCallOverride(request));
    co_await guarded(alive, m_refresh.refresh());
    co_return message;
}

// ---------------------------------------------------------------- uptime checks

UptimeChecksState::UptimeChecksState(client::VesperlineOnCallClient& client, QObject* parent)
    : QObject(parent)
    , m_client(client) {}

UptimeChecksState::~UptimeChecksState() {
    m_lifetime.end();
}

QVariantList UptimeChecksState::checksList() const {
    return toVariantList(m_checks);
}

int UptimeChecksState::downCount() const {
    int down = 0;
    for (const auto& check : m_checks)
        down += check.status == QLatin1String("down");
    return down;
}

void UptimeChecksState::setChecks(const QList<client::UptimeCheck>& checks) {
    if (toJsonArray(m_checks) == toJsonArray(checks))
        return;
    m_checks = checks;
    emit checksChanged();
}

QCoro::Task<RefreshAnswer> UptimeChecksState::fetch() {
    return fetchOrFallback(m_client.listUptimeChecks(), QList<client::UptimeCheck>(), m_lifetime.alive(),
                           [this](const QList<client::UptimeCheck>& checks) { setChecks(checks); });
}

void UptimeChecksState::reset() {
    setChecks({});
}

// ---------------------------------------------------------------- console hubs

ConsoleHubsState::ConsoleHubsState(client::VesperlineOnCallClient& client, QObject* parent)
    : QObject(parent)
    , m_client(client) {}

ConsoleHubsState::~ConsoleHubsState() {
    m_lifetime.end();
}

QVariantList ConsoleHubsState::hubsList() const {
    return toVariantList(m_hubs);
}

void ConsoleHubsState::setHubs(const QList<client::MobileHub>& hubs) {
    if (toJsonArray(m_hubs) == toJsonArray(hubs))
        return;
    m_hubs = hubs;
    emit hubsChanged();
}

QCoro::Task<RefreshAnswer> ConsoleHubsState::fetch() {
    return fetchOrFallback(m_client.listMobileHubs(), QList<client::MobileHub>(), m_lifetime.alive(),
                           [this](const QList<client::MobileHub>& hubs) { setHubs(hubs); });
}

void ConsoleHubsState::reset() {
    setHubs({});
}

} // namespace tollvane::core
