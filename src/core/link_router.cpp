#include "link_router.h"

#include <client_errors.h>

#include "deep_links.h"
#include "incident_feed.h"
#include "incident_selection.h"
#include "navigation_model.h"
#include "paging.h"
#include "session_state.h"
#include "vesperline_deep_link.h"
#include "view_gates.h"
#include "workspace_refresh.h"

#include <vesperline_on_call_client.h>

namespace tollvane::core {

LinkRouter::LinkRouter(client::VesperlineOnCallClient& client, const SessionState& session,
                       const ViewGates& gates, IncidentFeed& feed, IncidentSelection& selection,
                       WorkspaceRefresh& refresh, NavigationModel& navigation, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_session(session)
    , m_gates(gates)
    , m_feed(feed)
    , m_selection(selection)
    , m_refresh(refresh)
    , m_navigation(navigation) {
    connect(&feed, &IncidentFeed::incidentsReplaced, this, &LinkRouter::resolvePending);
}

LinkRouter::~LinkRouter() {
    m_lifetime.end();
}

QVariantMap LinkRouter::pendingDeepLinkMap() const {
    if (!m_pending)
        return {};
    return QVariantMap{{QStringLiteral("kind"), m_pending->kind},
                       {QStringLiteral("id"), m_pending->id},
                       {QStringLiteral("route"), m_pending->route}};
}

QString LinkRouter::waitingText() const {
    if (!m_pending)
        return {};
    return QString::fromUtf8("Waiting for %1 incident %2\u2026")
        .arg(m_pending->kind, QUrl::fromPercentEncoding(m_pending->id.toUtf8()));
}

void LinkRouter::attach(DeepLinks& links) {
    connect(&links, &DeepLinks::linkReceived, this, &LinkRouter::handleIncomingLink);
    const QString initial = links.takeInitialLink();
    if (!initial.isEmpty())
        handleIncomingLink(initial);
}

void LinkRouter::setPending(std::optional<PendingDeepLink> link) {
    if (link == m_pending)
        return;
    const bool before = awaitingIncident();
    m_pending = std::move(link);
    emit pendingDeepLinkChanged();
    if (awaitingIncident() != before)
        emit awaitingIncidentChanged();
    resolvePending();
}

void LinkRouter::setNotice(const QString& notice) {
    if (m_notice == notice)
        return;
    m_notice = notice;
    emit noticeChanged();
}

void LinkRouter::setAwaiting(bool awaiting) {
    const bool before = awaitingIncident();
    m_awaitingRefresh = awaiting;
    if (awaitingIncident() != before)
        emit awaitingIncidentChanged();
}

void LinkRouter::clearPendingDeepLink() {
    setAwaiting(false);
    setPending(std::nullopt);
}

void LinkRouter::dismissNotice() {
    setNotice(QString());
}

void LinkRouter::reset() {
    setAwaiting(false);
    m_opening.reset();
    setPending(std::nullopt);
    setNotice(QString());
}

void LinkRouter::resume() {
    resolvePending();
}

void LinkRouter::resolvePending() {
    if (!m_pending || m_opening == m_pending || m_gates.appLocked())
        return;
    const auto incident = m_feed.find(m_pending->kind, m_pending->id);
    if (!incident)
        return;
    runDetached(openPending(*incident, *m_pending));
}

QCoro::Task<> LinkRouter::openPending(client::IncidentSummary incident, PendingDeepLink link) {
    const Alive alive = m_lifetime.alive();
    m_opening = link;
    co_await m_selection.select(incident);
    if (!alive())
        co_return;
    if (m_opening == link)
        m_opening.reset();
    if (m_pending != link || m_selection.selectedKey() != incident.key())
        co_return;
    setAwaiting(false);
    setNotice(QString());
    setPending(std::nullopt);
    m_navigation.navigateIncidentsScreen(link.route.isEmpty() ? QString::fromLatin1(routes::Detail)
                                                              : link.route);
}

void LinkRouter::afterRefresh() {
    if (!m_awaitingRefresh || !m_pending)
        return;
    setAwaiting(false);
    if (m_feed.find(m_pending->kind, m_pending->id))
        return; // it arrived; resolvePending opens it
    setNotice(QStringLiteral("The linked %1 incident %2 is not in your feed yet. It opens when it arrives.")
                  .arg(m_pending->kind, QUrl::fromPercentEncoding(m_pending->id.toUtf8())));
    m_navigation.navigate(QString::fromLatin1(routes::Incidents), QString::fromLatin1(routes::Inbox));
}

void LinkRouter::handleIncomingLink(const QString& text) {
    const auto parsed = parseVesperlineDeepLink(text);
    if (!parsed)
        return;
    if (const auto* incidentLink = std::get_if<IncidentDeepLink>(&*parsed)) {
        const QString route = incidentPanelToStackScreen(incidentLink->panel);
        const PendingDeepLink pending{incidentLink->kind, incidentLink->id, route};
        if (m_gates.appLocked()) {
            setPending(pending);
            return;
        }
        setNotice(QString());
        if (const auto incident = m_feed.find(incidentLink->kind, incidentLink->id)) {
            setAwaiting(false);
            setPending(std::nullopt);
            runDetached(m_selection.select(*incident));
        } else {
            setPending(pending);
            // Without a session yet (a start link) the first refresh after sign-in brings it.
            if (m_session.signedIn())
                setAwaiting(true);
            // Nothing of the incident shown before stands for this one while it is awaited.
            m_selection.clear();
            if (!m_session.signedIn()) {
                m_navigation.navigateIncidentsScreen(route);
                return;
            }
            runDetached([](LinkRouter* router, Alive alive) -> QCoro::Task<> {
                co_await guarded(alive, router->m_refresh.refresh());
                router->afterRefresh();
            }(this, m_lifetime.alive()));
        }
        m_navigation.navigateIncidentsScreen(route);
        return;
    }
    if (const auto* observeLink = std::get_if<ObserveDeepLink>(&*parsed)) {
        if (m_gates.appLocked())
            return;
        QVariantMap params;
        if (observeLink->target.env)
            params.insert(QStringLiteral("env"), *observeLink->target.env);
        if (observeLink->target.service)
            params.insert(QStringLiteral("service"), *observeLink->target.service);
        m_navigation.navigateObserveScreen(observeSegmentToScreen(observeLink->target.screen), params);
    }
    // Sign-in links are taken by the sign-in screens while they are shown.
}

QCoro::Task<> LinkRouter::handleNotificationResponse(QString actionId, QJsonObject data) {
    const Alive alive = m_lifetime.alive();
    const std::optional<QString> link = deepLinkFromNotificationResponse(data);
    const auto action = parseNotificationAction(actionId, link);
    QString why;
    if (action && m_session.signedIn() && !m_session.readOnly()) {
        const quint64 scope = m_session.scope();
        const bool acknowledge = action->type == NotificationIncidentAction::Type::Acknowledge;
        bool done = false;
        try {
            if (acknowledge)
                co_await m_client.acknowledgeIncident(action->kind, action->id);
            else
                co_await m_client.snoozeIncident(action->kind, action->id, action->minutes);
            done = true;
        } catch (const client::ClientError& error) {
            why = error.message();
        } catch (...) {
        }
        if (!alive() || scope != m_session.scope())
            co_return;
        if (done) {
            co_await m_refresh.refresh();
            co_return;
        }
        why = notificationActionFailureText(acknowledge, why);
    }
    if (!alive() || !link)
        co_return;
    handleIncomingLink(*link);
    // The incident opens in its place, with the reason the action did not happen.
    if (!why.isEmpty())
        setNotice(why);
    emit openedFromNotification();
}

} // namespace tollvane::core
