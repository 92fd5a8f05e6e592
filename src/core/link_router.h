#pragma once

#include "lifetime.h"

#include <incident_records.h>

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::client {
class VesperlineOnCallClient;
}

namespace tollvane::core {

class DeepLinks;
class IncidentFeed;
class IncidentSelection;
class NavigationModel;
class SessionState;
class ViewGates;
class WorkspaceRefresh;

// Links from outside: vesperline incident and Observe links (the start link, later links, links of
// opened notifications) and the incident actions chosen on a notification.
//
// An incident link whose incident is not in the feed yet is parked: the selection is cleared (the
// detail shows that it waits for that kind and id, never the incident shown before), and one
// refresh is asked for. When that refresh ends without it, the Incidents tab goes back to the inbox
// with a notice; the link stays parked and opens when its incident arrives.
class LinkRouter : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QVariantMap pendingDeepLink READ pendingDeepLinkMap NOTIFY pendingDeepLinkChanged FINAL)
    Q_PROPERTY(QString waitingText READ waitingText NOTIFY pendingDeepLinkChanged FINAL)
    // A link waits for the refresh it asked for: nothing else is selected in its place meanwhile.
    Q_PROPERTY(bool awaitingIncident READ awaitingIncident NOTIFY awaitingIncidentChanged FINAL)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged FINAL)

public:
    struct PendingDeepLink {
        QString kind;
        QString id;
        QString route;
        friend bool operator==(const PendingDeepLink&, const PendingDeepLink&) = default;
    };

    LinkRouter(client::VesperlineOnCallClient& client, const SessionState& session, const ViewGates& gates,
               IncidentFeed& feed, IncidentSelection& selection, WorkspaceRefresh& refresh,
               NavigationModel& navigation, QObject* parent = nullptr);
    ~LinkRouter() override;

    const std::optional<PendingDeepLink>& pendingDeepLink() const { return m_pending; }
    QVariantMap pendingDeepLinkMap() const;
    // "Waiting for {kind} incident {id}…" while a link waits for its incident, else "".
    QString waitingText() const;
    QString notice() const { return m_notice; }
    bool awaitingIncident() const { return m_awaitingRefresh && m_pending.has_value(); }

    // The initial link once, then every later link.
    void attach(DeepLinks& links);
    // vesperline incident and Observe links; everything else is left alone.
    Q_INVOKABLE void handleIncomingLink(const QString& link);
    Q_INVOKABLE void clearPendingDeepLink();
    Q_INVOKABLE void dismissNotice();
    // An opened notification or an action chosen on it; `data` is the notification's data.
    QCoro::Task<> handleNotificationResponse(QString actionId, QJsonObject data);
    // The lock was lifted: a parked link may open now.
    void resume();
    // Signed out or another workspace: the parked link and the notice go.
    void reset();

signals:
    void pendingDeepLinkChanged();
    void noticeChanged();
    void awaitingIncidentChanged();
    // A notification response opened its incident (the window should come to the front).
    void openedFromNotification();

private:
    void setPending(std::optional<PendingDeepLink> link);
    void setNotice(const QString& notice);
    void setAwaiting(bool awaiting);
    void resolvePending();
    void afterRefresh();
    QCoro::Task<> openPending(client::IncidentSummary incident, PendingDeepLink link);

    client::VesperlineOnCallClient& m_client;
    const SessionState& m_session;
    const ViewGates& m_gates;
    IncidentFeed& m_feed;
    IncidentSelection& m_selection;
    WorkspaceRefresh& m_refresh;
    NavigationModel& m_navigation;
    std::optional<PendingDeepLink> m_pending;
    std::optional<PendingDeepLink> m_opening;
    // The parked link waits for the end of the refresh it asked for.
    bool m_awaitingRefresh = false;
    QString m_notice;
    Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::core
