#pragma once

#include "desktop_alert_rules.h"

#include <incident_records.h>

#include <QObject>
#include <QPointer>

#include <functional>

namespace tollvane::core {

class DesktopPreferences;
class IncidentFeed;
class NotificationCenter;
class PagingState;
class SessionState;

// This computer as a pager: after each refresh that read the workspace's active incidents, the
// incidents that newly need a responder raise desktop alerts (desktop_alert_rules.h decides), with
// "Acknowledge" and "Snooze 1 h" for roles that may act; an alert is withdrawn once its incident is
// acknowledged, snoozed or resolved, by anyone. Another workspace or account starts over: what is
// there on its first refresh raises nothing.
class DesktopAlerts : public QObject {
    Q_OBJECT
public:
    DesktopAlerts(const IncidentFeed& feed, const SessionState& session, const PagingState& paging,
                  const DesktopPreferences& preferences, std::function<qint64()> clock,
                  QObject* parent = nullptr);

    void setNotificationCenter(NotificationCenter* center);
    // Another workspace or no session: every shown alert is withdrawn, nothing is remembered.
    void reset();
    const DesktopAlertMemory& memory() const { return m_memory; }

private:
    void onActiveIncidents(const QList<client::IncidentSummary>& incidents);
    QTime localNow() const;

    const SessionState& m_session;
    const PagingState& m_paging;
    const DesktopPreferences& m_preferences;
    std::function<qint64()> m_clock;
    QPointer<NotificationCenter> m_center;
    DesktopAlertMemory m_memory;
    bool m_summaryShown = false;
};

} // namespace tollvane::core
