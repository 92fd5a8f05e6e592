#pragma once

#include <incident_records.h>
#include <observability_records.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the operations screens, as pure functions: what each row reads, which tone it takes,
// which action it offers. The controllers only load, apply and act.
namespace tollvane::operations {

// Halves round away from zero for positive values (2.5 → 3), as the figures on the tiles do.
double roundHalfUp(double value, int decimals = 0);

// --- Security posture ----------------------------------------------------------------------------

struct PostureInput {
    bool biometricEnabled = false;
    bool notificationPrivacy = false;
    QString apiBaseUrl;
    bool hostPinned = false;
    bool isDev = false;
};

struct PostureCheck {
    QString id;
    QString label;
    bool passed = false;
    QString detail;
    QString standard;
};

struct Posture {
    int score = 0;
    QList<PostureCheck> checks;
};

Posture evaluateDeviceSecurityPosture(const PostureInput& input);
// success from 80, warning from 60, danger below.
QString postureScoreTone(int score);

// --- Alerts and SLOs -----------------------------------------------------------------------------

// The first non-empty of status.firing and burnState, lower-cased; "ok" without either.
QString sloBurnState(const client::Slo& slo);
bool sloBreaching(const client::Slo& slo);
// "danger" for fast, "warning" for slow, "success" otherwise.
QString sloTone(const QString& burnState);
// The filled share of the budget bar in per cent, 0..100 (100 without a figure).
int sloBudgetPercent(const client::Slo& slo);
// "{service} · Target {targetPct}% · SLI {sli}".
QString sloLine(const client::Slo& slo);
bool sloMatches(const client::Slo& slo, const QString& filter);

// "paused" when disabled, else the state, else "ok"; lower-cased.
QString alertRuleState(const client::AlertRule& rule);
bool alertRuleFiring(const client::AlertRule& rule);
QString alertRuleTone(const QString& state);
// "{SEVERITY} · {service}".
QString alertRuleLine(const client::AlertRule& rule);
bool alertRuleMatches(const client::AlertRule& rule, const QString& filter);

// The lower-cased severity, "info" without one.
QString findingSeverity(const client::SecurityFinding& finding);
QString findingTone(const QString& severity);
// filter: "all", "critical" or "high".
bool findingPasses(const client::SecurityFinding& finding, const QString& filter);

// --- Incident analytics --------------------------------------------------------------------------

// "-" without a finite figure, "{m}m" below an hour, else "{h}h {r}m" or "{h}h".
QString formatMinutes(std::optional<double> minutes);
// danger below 90 per cent, success otherwise.
QString slaTone(double compliancePct);
// The outdated-service explanation for a 404 of the analytics route; other messages unchanged.
QString analyticsErrorText(const QString& message);

struct TrendBar {
    QString date;
    double count = 0;
    int height = 4; // points, in a row 60 high
    bool filled = false;
};
struct Trend {
    QList<TrendBar> bars; // the last 14 days
    QString firstLabel;   // "05-04"
    QString lastLabel;
};
Trend dailyTrend(const QList<client::DailyIncidentCount>& days);

// "{count} incident" or "{count} incidents".
QString incidentCountLabel(double count);
QString burnoutTone(const QString& risk);
// "{totalPages} pages · {offHours} off-hours · {weekend} weekend · {effort} effort".
QString responderLine(const client::ResponderLoad& responder);
// The burnout bar, 4..100 per cent.
int burnoutBarPercent(double score);

// --- Maintenance windows -------------------------------------------------------------------------

// "Suppresses alerts until 2026-05-04 13:45 UTC". A timestamp with an offset is converted to UTC
// first; a text that is no timestamp is shown whole, without claiming a zone.
QString maintenanceUntilLabel(const QString& endsAt);
// The end of a window that starts now, in UTC.
QDateTime maintenanceEndsAt(const QDateTime& nowUtc, int durationMinutes);
inline constexpr char kDefaultMaintenanceReason[] = "Scheduled maintenance from Tollvane mobile";

// --- Follow-ups ----------------------------------------------------------------------------------

// "{n} overdue SLA follow-up(s)"; empty for 0.
QString overdueTitle(int overdue);
// "OVERDUE · {status} · {owner} · {externalKey}".
QString followUpLine(const client::FollowUp& item);
// The status a press sets: "open" for a done item, "done" for any other.
QString followUpToggledStatus(const QString& status);

// --- Service catalog -----------------------------------------------------------------------------

QString catalogLine(const client::ServiceCatalogItem& item);
// The registered entry of that name (trimmed, any letter case), if any.
std::optional<client::ServiceCatalogItem> catalogEntryNamed(const QList<client::ServiceCatalogItem>& items,
                                                            const QString& name);
// What saving the form changes on an existing entry, one text per field ("Tier 2 → Tier 1",
// "Team: Payments → Core"); empty when nothing changes. Fields left blank are not sent and change
// nothing.
QStringList catalogChanges(const client::ServiceCatalogItem& existing, int tier, const QString& team,
                           const QString& ownerEmail);

// --- Change requests -----------------------------------------------------------------------------

bool changeRequestPending(const QString& status);
QString changeRequestLine(const client::ChangeRequest& request);
// "Approvals {approved}/{required} · by {requester}", required at least 1.
QString changeRequestApprovals(const client::ChangeRequest& request);
QString changeQueueTitle(int pending);

// --- Services ------------------------------------------------------------------------------------

struct ServiceEntry {
    QString id;
    QString name;
    QString environment;
    bool operator==(const ServiceEntry&) const = default;
};
// Trimmed names, no blank or "workspace" entry, first entry of a name wins, sorted by name.
QList<ServiceEntry> mergeServiceEntries(const QList<ServiceEntry>& entries);
// One entry per incident, then one per uptime check.
QList<ServiceEntry> serviceSeed(const QList<client::IncidentSummary>& incidents,
                                const QList<client::UptimeCheck>& checks);

struct ServiceHealth {
    int active = 0;
    bool severe = false;
};
ServiceHealth serviceHealth(const QList<client::IncidentSummary>& incidents, const QString& serviceName);
QString serviceHealthLabel(const ServiceHealth& health);
QString serviceHealthTone(const ServiceHealth& health);
QStringList serviceEnvironments(const QList<ServiceEntry>& entries);
bool serviceShown(const ServiceEntry& entry, const QString& environment, const QString& search);

// --- Carbon --------------------------------------------------------------------------------------

// kg CO2, one decimal: (operational + embodied grams) / 1000.
double carbonKg(const client::CarbonOverview& overview);
double carbonEnergyKwh(const client::CarbonOverview& overview);
QString sleepScheduleState(const client::SleepSchedule& schedule);
QString sleepScheduleLine(const client::SleepSchedule& schedule);

// --- Workflows -----------------------------------------------------------------------------------

QString workflowRunTone(const QString& status);
QString jobRunTone(const QString& status);
// "Trigger: {kind} · {steps} step(s)".
QString workflowLine(const client::Workflow& workflow);
// "{targetHost} · VPC: {runnerGroup}[ · Approval gate]".
QString automationJobLine(const client::AutomationJob& job);
QString workflowRunTitle(const client::WorkflowRun& run);
QString workflowRunTime(const client::WorkflowRun& run, const QDateTime& now);
QString jobRunTitle(const client::AutomationJobRun& run);
// stdout, else stderr, trimmed.
QString jobRunOutput(const client::AutomationJobRun& run);
bool jobRunAwaitingApproval(const client::AutomationJobRun& run);
// What triggering a runner job reports for the run it returned.
QString jobTriggeredText(const QString& jobName, const QString& runStatus);

} // namespace tollvane::operations
