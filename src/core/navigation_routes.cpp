#include "navigation_routes.h"

#include <QHash>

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

QString routeTitle(const QString& route) {
    static const QHash<QString, QString> titles = {
        {QStringLiteral("Home"), QStringLiteral("Home")},
        {QStringLiteral("Incidents"), QStringLiteral("Incidents")},
        {QStringLiteral("Observe"), QStringLiteral("Observe")},
        {QStringLiteral("OnCall"), QStringLiteral("On-call")},
        {QStringLiteral("You"), QStringLiteral("You")},
        {QStringLiteral("Inbox"), QStringLiteral("Incidents")},
        {QStringLiteral("Detail"), QStringLiteral("Incident")},
        {QStringLiteral("Logs"), QStringLiteral("Logs")},
        {QStringLiteral("Traces"), QStringLiteral("Traces")},
        {QStringLiteral("Runbook"), QStringLiteral("Runbook")},
        {QStringLiteral("Postmortem"), QStringLiteral("Postmortem")},
        {QStringLiteral("AiSheet"), QStringLiteral("AI triage")},
        {QStringLiteral("Declare"), QStringLiteral("Declare incident")},
        {QStringLiteral("Overview"), QStringLiteral("Observe")},
        {QStringLiteral("Metrics"), QStringLiteral("Metrics")},
        {QStringLiteral("Status"), QStringLiteral("Status")},
        {QStringLiteral("UptimeDetail"), QStringLiteral("Uptime check")},
        {QStringLiteral("Cascades"), QStringLiteral("Alert cascades")},
        {QStringLiteral("Services"), QStringLiteral("Services")},
        {QStringLiteral("Carbon"), QStringLiteral("Carbon")},
        {QStringLiteral("AlertsSlos"), QStringLiteral("Alerts & SLOs")},
        {QStringLiteral("Security"), QStringLiteral("Security posture")},
        {QStringLiteral("IncidentAnalytics"), QStringLiteral("Incident analytics")},
        {QStringLiteral("MaintenanceWindows"), QStringLiteral("Maintenance windows")},
        {QStringLiteral("Workflows"), QStringLiteral("Workflows")},
        {QStringLiteral("AiTriage"), QStringLiteral("AI triage")},
        {QStringLiteral("Console"), QStringLiteral("Console")},
        {QStringLiteral("Hub"), QStringLiteral("You")},
        {QStringLiteral("Settings"), QStringLiteral("Settings")},
        {QStringLiteral("Sessions"), QStringLiteral("Sessions")},
        {QStringLiteral("Portfolio"), QStringLiteral("Portfolio")},
        {QStringLiteral("Setup"), QStringLiteral("Setup checklist")},
        {QStringLiteral("Passkeys"), QStringLiteral("Passkeys")},
        {QStringLiteral("Billing"), QStringLiteral("Billing")},
        {QStringLiteral("Escalation"), QStringLiteral("Escalation policies")},
        {QStringLiteral("PagingRules"), QStringLiteral("Paging rules")},
        {QStringLiteral("FollowUps"), QStringLiteral("Follow-ups")},
        {QStringLiteral("ServiceCatalog"), QStringLiteral("Service catalog")},
        {QStringLiteral("ChangeRequests"), QStringLiteral("Change requests")},
        {QStringLiteral("Web"), QStringLiteral("Web")},
    };
    return titles.value(route, route);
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
