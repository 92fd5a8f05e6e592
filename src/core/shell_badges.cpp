#include "shell_badges.h"

#include "incident_feed.h"
#include "navigation_routes.h"
#include "tab_badges.h"
#include "workspace_lists.h"

namespace tollvane::core {

ShellBadges::ShellBadges(const IncidentFeed& feed, const UptimeChecksState& checks, QObject* parent)
    : QObject(parent)
    , m_feed(feed)
    , m_checks(checks) {
    connect(&feed, &IncidentFeed::countsChanged, this, &ShellBadges::incidentsChanged);
    connect(&feed, &IncidentFeed::countsChanged, this, &ShellBadges::headerChanged);
    connect(&feed, &IncidentFeed::setupChanged, this, &ShellBadges::youChanged);
    connect(&feed, &IncidentFeed::setupChanged, this, &ShellBadges::headerChanged);
    connect(&checks, &UptimeChecksState::checksChanged, this, &ShellBadges::observeChanged);
}

QString ShellBadges::incidents() const {
    return formatNumericBadge(m_feed.actionableCount()).value_or(QString());
}

QString ShellBadges::observe() const {
    return downChecksTabBadge(m_checks.downCount()).value_or(QString());
}

QString ShellBadges::you() const {
    return setupAttentionTabBadge(m_feed.pagingReady()).value_or(QString());
}

int ShellBadges::header() const {
    const int actionable = m_feed.actionableCount();
    if (actionable > 0)
        return actionable;
    return m_feed.pagingReady() ? 0 : 1;
}

QString ShellBadges::forTab(const QString& tab) const {
    if (tab == QLatin1String(routes::Incidents))
        return incidents();
    if (tab == QLatin1String(routes::Observe))
        return observe();
    if (tab == QLatin1String(routes::You))
        return you();
    return {};
}

} // namespace tollvane::core
