#include "navigation_routes.h"

namespace tollvane::core {

namespace {

QStringList latin1List(std::initializer_list<const char*> names) {
    QStringList list;
    list.reserve(qsizetype(names.size()));
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

} // namespace

const QList<TabInfo>& navigationTabs() {
    static const QList<TabInfo> tabs = {
        {QString::fromLatin1(routes::Home), QStringLiteral("Home")},
        {QString::fromLatin1(routes::Incidents), QStringLiteral("Incidents")},
        {QString::fromLatin1(routes::Observe), QStringLiteral("Observe")},
        {QString::fromLatin1(routes::OnCall), QStringLiteral("On-call")},
        {QString::fromLatin1(routes::You), QStringLiteral("You")},
    };
    return tabs;
}

QStringList stackRoutesOfTab(const QString& tab) {
    using namespace routes;
    static const QStringList incidents =
        latin1List({Inbox, Detail, Logs, Traces, Runbook, Postmortem, AiSheet, Declare});
    static const QStringList observe = latin1List(
        {Overview, Metrics, Status, UptimeDetail, Logs, Traces, Cascades, Services, Carbon, AlertsSlos,
         Security, IncidentAnalytics, MaintenanceWindows, Workflows, AiTriage, Console});
    static const QStringList you =
        latin1List({Hub, Settings, Sessions, Portfolio, Setup, Passkeys, Billing, Escalation, PagingRules,
                    FollowUps, ServiceCatalog, ChangeRequests, Security, Console, Web});
    if (tab == QLatin1String(Incidents))
        return incidents;
    if (tab == QLatin1String(Observe))
        return observe;
    if (tab == QLatin1String(You))
        return you;
    return {};
}

} // namespace tollvane::core
