#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Route names of the signed-in navigation: the five tabs and the routes of the three tab stacks.
namespace tollvane::core::routes {

// Tabs, in the order the tab bar shows them.
inline constexpr char Home[] = "Home";
inline constexpr char Incidents[] = "Incidents";
inline constexpr char Observe[] = "Observe";
inline constexpr char OnCall[] = "OnCall";
inline constexpr char You[] = "You";

// Incidents stack.
inline constexpr char Inbox[] = "Inbox";
inline constexpr char Detail[] = "Detail";
inline constexpr char Logs[] = "Logs";
inline constexpr char Traces[] = "Traces";
inline constexpr char Runbook[] = "Runbook";
inline constexpr char Postmortem[] = "Postmortem";
inline constexpr char AiSheet[] = "AiSheet";
inline constexpr char Declare[] = "Declare";

// Observe stack (Logs and Traces as above).
inline constexpr char Overview[] = "Overview";
inline constexpr char Metrics[] = "Metrics";
inline constexpr char Status[] = "Status";
inline constexpr char UptimeDetail[] = "UptimeDetail";
inline constexpr char Cascades[] = "Cascades";
inline constexpr char Services[] = "Services";
inline constexpr char Carbon[] = "Carbon";
inline constexpr char AlertsSlos[] = "AlertsSlos";
inline constexpr char Security[] = "Security";
inline constexpr char IncidentAnalytics[] = "IncidentAnalytics";
inline constexpr char MaintenanceWindows[] = "MaintenanceWindows";
inline constexpr char Workflows[] = "Workflows";
inline constexpr char AiTriage[] = "AiTriage";
inline constexpr char Console[] = "Console";

// You stack (Security and Console as above).
inline constexpr char Hub[] = "Hub";
inline constexpr char Settings[] = "Settings";
inline constexpr char Sessions[] = "Sessions";
inline constexpr char Portfolio[] = "Portfolio";
inline constexpr char Setup[] = "Setup";
inline constexpr char Passkeys[] = "Passkeys";
inline constexpr char Billing[] = "Billing";
inline constexpr char Escalation[] = "Escalation";
inline constexpr char PagingRules[] = "PagingRules";
inline constexpr char FollowUps[] = "FollowUps";
inline constexpr char ServiceCatalog[] = "ServiceCatalog";
inline constexpr char ChangeRequests[] = "ChangeRequests";
inline constexpr char Web[] = "Web";

} // namespace tollvane::core::routes

namespace tollvane::core {

struct TabInfo {
    QString name;  // route name
    QString label; // tab bar text
};

// The five tabs in order.
const QList<TabInfo>& navigationTabs();

// A route's title, as a placeholder or a back bar names it; the name itself for an unknown route.
QString routeTitle(const QString& route);

// The routes of a tab's stack, first route first; empty for a tab without a stack (Home, OnCall)
// and for an unknown name.
QStringList stackRoutesOfTab(const QString& tab);

} // namespace tollvane::core
