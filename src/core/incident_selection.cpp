#include "incident_selection.h"

#include "incident_feed.h"
#include "navigation_model.h"
#include "session_state.h"

#include <vesperline_on_call_client.h>

#include <utility>

namespace tollvane::core {

using client::IncidentDetail;
using client::IncidentSummary;

client::IncidentDetail substituteDetail(const IncidentSummary& summary) {
    IncidentDetail detail;
    detail.incident = summary;
    client::IncidentTimelineEntry entry;
    entry.id = QStringLiteral("init");
    entry.ts = summary.startedAt;
    entry.kind = QStringLiteral("firing");
    entry.actor = QStringLiteral("vesperline");
    entry.summary = summary.summary;
    detail.timeline.append(entry);
    const QString console = summary.consoleUrl.value_or(QString());
    detail.links.logsUrl = console;
    detail.links.tracesUrl = console;
    detail.links.serviceUrl = console;
    return detail;
}

IncidentSelection::IncidentSelection(client::VesperlineOnCallClient& client, const SessionState& session,
                                     IncidentFeed& feed, NavigationModel& navigation, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_session(session)
    , m_feed(feed)
    , m_navigation(navigation) {
    connect(&feed, &IncidentFeed::incidentsReplaced, this, &IncidentSelection::followRow);
}

IncidentSelection::~IncidentSelection() {
    m_lifetime.end();
}

QVariantMap IncidentSelection::selectedIncidentMap() const {
    return m_incident ? m_incident->toJson().toVariantMap() : QVariantMap();
}

QVariantMap IncidentSelection::selectedDetailMap() const {
    return m_detail ? m_detail->toJson().toVariantMap() : QVariantMap();
}

void IncidentSelection::setIncident(std::optional<IncidentSummary> incident) {
    const QString before = selectedKey();
    m_incident = std::move(incident);
    emit selectedIncidentChanged();
    if (selectedKey() != before)
        emit selectedKeyChanged();
}

void IncidentSelection::setDetail(std::optional<IncidentDetail> detail) {
    m_detail = std::move(detail);
    emit detailChanged();
}

void IncidentSelection::setHeldGone(bool gone) {
    if (m_heldGone == gone)
        return;
    m_heldGone = gone;
    emit heldGoneChanged();
}

QCoro::Task<> IncidentSelection::select(IncidentSummary incident) {
    const Alive alive = m_lifetime.alive();
    const quint64 selection = ++m_sequence;
    const quint64 scope = m_session.scope();
    // A detail of another incident never stands beside this one while it loads.
    if (m_detail && m_detail->incident.key() != incident.key())
        setDetail(std::nullopt);
    setHeldGone(false);
    setIncident(incident);

    std::optional<IncidentDetail> detail;
    try {
        detail = co_await m_client.getIncidentDetail(incident.kind, incident.id);
    } catch (...) {
    }
    if (!alive() || selection != m_sequence || scope != m_session.scope())
        co_return;
    setDetail(detail ? std::move(*detail) : substituteDetail(incident));
}

bool IncidentSelection::selectKey(const QString& key) {
    const auto incident = m_feed.findByKey(key);
    if (!incident)
        return false;
    runDetached(select(*incident));
    return true;
}

void IncidentSelection::clear() {
    ++m_sequence;
    setHeldGone(false);
    if (!m_incident && !m_detail)
        return;
    m_detail.reset();
    setIncident(std::nullopt);
    emit detailChanged();
}

QCoro::Task<bool> IncidentSelection::open(QString key, QString tab, QString route) {
    const auto incident = m_feed.findByKey(key);
    if (!incident)
        co_return false;
    const Alive alive = m_lifetime.alive();
    const quint64 scope = m_session.scope();
    co_await select(*incident);
    if (!alive() || scope != m_session.scope() || selectedKey() != key || !m_detail ||
        m_detail->incident.key() != key)
        co_return false;
    if (tab == QLatin1String(routes::Incidents))
        co_return m_navigation.navigateIncidentsScreen(route.isEmpty() ? QString::fromLatin1(routes::Detail)
                                                                       : route);
    co_return m_navigation.navigate(tab, route);
}

void IncidentSelection::openIncident(const QString& key, const QString& tab, const QString& route) {
    runDetached(
        [](QCoro::Task<bool> task) -> QCoro::Task<> { co_await std::move(task); }(open(key, tab, route)));
}

QCoro::Task<> IncidentSelection::refetch(QString kind, QString id) {
    if (!m_incident || m_incident->kind != kind || m_incident->id != id)
        co_return;
    const Alive alive = m_lifetime.alive();
    const quint64 selection = m_sequence;
    const quint64 scope = m_session.scope();
    std::optional<IncidentDetail> detail;
    try {
        detail = co_await m_client.getIncidentDetail(kind, id);
    } catch (...) {
    }
    if (!detail || !alive() || selection != m_sequence || scope != m_session.scope())
        co_return;
    setDetail(std::move(*detail));
}

bool IncidentSelection::releaseRowFollowing() {
    if (m_followHolds > 0)
        --m_followHolds;
    if (m_followHolds > 0)
        return false;
    return std::exchange(m_rowMovedWhileHeld, false);
}

void IncidentSelection::followRow() {
    if (!m_incident)
        return;
    const auto row = m_feed.findByKey(m_incident->key());
    if (!row) {
        // Gone from the feed (resolved elsewhere, filtered out): the detail stays for reading.
        setHeldGone(true);
        return;
    }
    setHeldGone(false);
    if (sameIncident(*row, *m_incident))
        return;
    // The row moved on: the detail is read again for it, once for this change.
    setIncident(*row);
    if (m_followHolds > 0) {
        m_rowMovedWhileHeld = true;
        return;
    }
    runDetached(refetch(row->kind, row->id));
}

} // namespace tollvane::core
