#include "desktop_alerts.h"

#include "desktop_preferences.h"
#include "incident_feed.h"
#include "notification_center.h"
#include "paging_state.h"
#include "session_state.h"

#include <QDateTime>

namespace tollvane::core {

DesktopAlerts::DesktopAlerts(const IncidentFeed& feed, const SessionState& session, const PagingState& paging,
                             const DesktopPreferences& preferences, std::function<qint64()> clock,
                             QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_paging(paging)
    , m_preferences(preferences)
    , m_clock(std::move(clock)) {
    connect(&feed, &IncidentFeed::activeIncidentsRead, this, &DesktopAlerts::onActiveIncidents);
}

void DesktopAlerts::setNotificationCenter(NotificationCenter* center) {
    m_center = center;
}

QTime DesktopAlerts::localNow() const {
    const qint64 now = m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(now).time();
}

void DesktopAlerts::reset() {
    if (m_center) {
        for (const QString& tag : std::as_const(m_memory.shown))
            m_center->withdraw(tag);
        if (m_summaryShown)
            m_center->withdraw(QString::fromLatin1(DESKTOP_ALERT_SUMMARY_TAG));
    }
    m_memory = DesktopAlertMemory();
    m_summaryShown = false;
}

void DesktopAlerts::onActiveIncidents(const QList<client::IncidentSummary>& incidents) {
    if (!m_session.signedIn())
        return;
    DesktopAlertSettings settings = m_preferences.alertSettings();
    settings.privacy = m_paging.notificationPrivacy();
    settings.readOnly = m_session.readOnly();
    DesktopAlertPlan plan =
        planDesktopAlerts(m_memory, incidents, settings, m_session.selectedOrgName(), localNow());
    m_memory = std::move(plan.memory);
    if (!m_center)
        return;
    for (const QString& tag : std::as_const(plan.withdraw))
        m_center->withdraw(tag);
    for (const DesktopAlert& alert : std::as_const(plan.show)) {
        NotificationRequest request;
        request.title = alert.title;
        request.body = alert.body;
        request.tag = alert.tag;
        request.critical = alert.critical;
        if (alert.actions) {
            request.actions = {{QString::fromLatin1(DESKTOP_ALERT_ACK), QStringLiteral("Acknowledge")},
                               {QString::fromLatin1(DESKTOP_ALERT_SNOOZE), QStringLiteral("Snooze 1 h")}};
        }
        if (alert.key.isEmpty())
            m_summaryShown = true;
        m_center->show(request);
    }
}

} // namespace tollvane::core
