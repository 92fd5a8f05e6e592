#pragma once

// Records of the observability and operations operations. "Built" records are made by the client
// from the service's body with the fallbacks of their decoders; the others are read as sent and
// keep the original object in `raw`.

#include "json_fields.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollvane::client {

struct MaxWindowMinutes {
    int any = 0;
    std::optional<int> logs;
    std::optional<int> traces;
    std::optional<int> metrics;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(MaxWindowMinutes)
};

struct QueryLimits {
    QList<int> rangePresetsMinutes;
    MaxWindowMinutes maxWindowMinutes;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(QueryLimits)
};

struct OverviewTotals {
    double requests = 0;
    double errors5xx = 0;
    double p95Ms = 0;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(OverviewTotals)
};

struct OverviewBucket {
    double requests = 0;
    double errors = 0;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(OverviewBucket)
};

struct OverviewSnapshot {
    OverviewTotals totals;
    QList<OverviewBucket> series; // oldest first
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(OverviewSnapshot)
};

struct ExplorerMetric {
    QString name;
    QString type;
    double points = 0;
    QStringList aggregations;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ExplorerMetric)
};

// Query of searchLogs and searchSpans; `service` is left out when absent.
struct TelemetryQuery {
    TelemetryQuery() = default; // not an aggregate: see the note on RequestOptions
    int minutes = 60;
    QString env = QStringLiteral("production");
    std::optional<QString> service;
    int limit = 100;

    QJsonObject toJson() const;
};

// Built.
struct LogLine {
    QString ts;
    QString severity;
    QString message;
};

// Built.
struct SpanSummary {
    QString traceId;
    QString operation;
    double durationMs = 0;
    double errorCount = 0;
};

// Built.
struct AlertCascade {
    QString id;
    QString title;
    QString summary; // may hold one line feed
    QString status;  // firing, resolved
};

// Built.
struct ApplicationSummary {
    QString id;
    QString name;
    QString environment;
};

// Built.
struct ChangeEvent {
    double atMs = 0;
    QString kind;
    QString title;
    std::optional<QString> detail;
    std::optional<QString> service;
};

// Built.
struct MaintenanceWindow {
    QString id;
    QString entityType;
    QString entityId;
    QString reason;
    std::optional<QString> startsAt;
    QString endsAt;
};

// Body of createMaintenanceWindow. endsAt is written in UTC with milliseconds and a trailing Z.
struct MaintenanceWindowInput {
    MaintenanceWindowInput() = default;             // not an aggregate: see the note on RequestOptions
    QString entityType = QStringLiteral("service"); // service, host, cluster, namespace
    QString entityId;
    QDateTime endsAt;
    QString reason;

    QJsonObject toJson() const;
};

struct StatusPage {
    QString id;
    QString title;
    QString slug;
    std::optional<QString> customDomain;
    std::optional<bool> isMaster;
    std::optional<QString> visibility;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(StatusPage)
};

struct UptimeCheck {
    QString id;
    QString name;
    QString url;
    QString status; // up, down, or another state
    std::optional<QString> serviceName;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(UptimeCheck)
};

struct ProbeResult {
    QString ts;
    bool ok = false;
    std::optional<QString> region;
    std::optional<double> dnsMs;
    std::optional<double> tcpMs;
    std::optional<double> tlsMs;
    std::optional<double> ttfbMs;
    double latencyMs = 0;
    std::optional<QString> error;
    std::optional<QString> traceId;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ProbeResult)
};

struct UptimeCheckDetail {
    std::optional<double> uptimePct90d;
    QList<ProbeResult> results;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(UptimeCheckDetail)
};

struct AlertRule {
    QString id;
    std::optional<QString> name;
    QString state;
    bool enabled = false; // false: paused
    QString severity;
    QString service;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AlertRule)
};

struct SloStatus {
    std::optional<double> sliPct;
    std::optional<double> budgetRemainingPct;
    QString firing; // "fast" and "slow" mean the budget is burning
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(SloStatus)
};

struct Slo {
    QString id;
    std::optional<QString> name;
    QString service;
    double targetPct = 0;
    QString burnState;
    std::optional<SloStatus> status;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(Slo)
};

struct SecurityFinding {
    QString id;
    std::optional<QString> title;
    QString rule;
    QString severity;
    QString service;
    QString status;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(SecurityFinding)
};

struct CarbonMeasure {
    std::optional<double> value;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(CarbonMeasure)
};

struct CarbonOverview {
    CarbonMeasure operational; // grams CO2e
    CarbonMeasure embodied;    // grams CO2e
    CarbonMeasure energy;      // kWh
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(CarbonOverview)
};

struct SleepSchedule {
    QString id;
    QString name;
    QString cluster;
    QString namespaceName; // "namespace"
    bool enabled = false;
    bool dryRun = false;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(SleepSchedule)
};

struct DailyIncidentCount {
    QString date;
    double count = 0;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(DailyIncidentCount)
};

struct ServiceIncidentStats {
    QString service;
    double count = 0;
    std::optional<double> medianMttrMinutes;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ServiceIncidentStats)
};

struct IncidentAnalytics {
    std::optional<double> medianMttaMinutes;
    std::optional<double> medianMttrMinutes;
    double noiseReductionPct = 0;
    double slaCompliancePct = 0;
    QJsonObject bySeverity; // "P1".."P4" -> count
    double totalIncidents = 0;
    double openIncidents = 0;
    double resolvedIncidents = 0;
    QList<DailyIncidentCount> dailyTrend; // oldest first
    QList<ServiceIncidentStats> byService;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentAnalytics)
};

struct ResponderLoad {
    QString email;
    QString burnoutRisk; // high, elevated, or another level
    double burnoutScore = 0;
    double totalPages = 0;
    double offHoursPages = 0;
    double weekendPages = 0;
    double estimatedResponseMinutes = 0;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ResponderLoad)
};

struct ResponderHealth {
    double totalResponders = 0;
    QList<ResponderLoad> responders;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ResponderHealth)
};

struct WorkflowTrigger {
    QString kind;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(WorkflowTrigger)
};

struct Workflow {
    QString id;
    QString name;
    bool enabled = false;
    std::optional<WorkflowTrigger> trigger;
    QJsonArray steps;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(Workflow)
};

struct WorkflowRun {
    QString id;
    std::optional<QString> workflowName;
    QString workflowId;
    QString status;
    std::optional<QString> startedAt;
    QString createdAt;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(WorkflowRun)
};

struct AutomationJob {
    QString id;
    QString name;
    QString runnerKind;
    QString targetHost;
    QString runnerGroup;
    bool requiresApproval = false;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AutomationJob)
};

struct AutomationJobRun {
    QString id;
    std::optional<QString> jobName;
    QString jobId;
    QString status; // succeeded, failed, rejected, awaiting_approval, ...
    std::optional<QString> renderedCommand;
    std::optional<QString> stdoutText; // "stdout"
    std::optional<QString> stderrText; // "stderr"
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AutomationJobRun)
};

struct FollowUp {
    QString id;
    QString title;
    QString priority; // P1..P4
    QString status;   // open, done, ...
    std::optional<QString> ownerEmail;
    std::optional<QString> externalKey;
    bool overdue = false;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(FollowUp)
};

struct FollowUpSummary {
    double openCount = 0;
    double overdueCount = 0;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(FollowUpSummary)
};

struct FollowUpList {
    QList<FollowUp> followUps;
    FollowUpSummary summary;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(FollowUpList)
};

// Body of createFollowUp; ownerEmail is left out when absent.
struct FollowUpInput {
    FollowUpInput() = default; // not an aggregate: see the note on RequestOptions
    QString title;
    std::optional<QString> ownerEmail;
    QString priority = QStringLiteral("P2");

    QJsonObject toJson() const;
};

// Body of updateFollowUp; absent fields are left out.
struct FollowUpPatch {
    FollowUpPatch() = default;     // not an aggregate: see the note on RequestOptions
    std::optional<QString> status; // open, done

    QJsonObject toJson() const;
};

struct ServiceCatalogItem {
    QString id;
    QString name;
    int tier = 0; // 1..4
    std::optional<QString> team;
    std::optional<QString> ownerEmail;
    QStringList upstreamServices;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ServiceCatalogItem)
};

// Body of upsertServiceCatalogItem; team and ownerEmail are left out when absent.
struct ServiceCatalogInput {
    ServiceCatalogInput() = default; // not an aggregate: see the note on RequestOptions
    QString name;
    int tier = 1;
    std::optional<QString> team;
    std::optional<QString> ownerEmail;

    QJsonObject toJson() const;
};

struct ChangeRequest {
    QString id;
    QString title;
    std::optional<QString> service;
    QString environment;
    QString changeType;
    QString riskLevel;
    QString status; // pending_approval, draft, ...
    QJsonArray approvedBy;
    QJsonArray approvers;
    QString requesterEmail;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ChangeRequest)
};

// An element of listRecentChanges, read like a ChangeEvent.
struct IncidentTimelineEvent {
    double atMs = 0;
    QString kind;
    QString title;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentTimelineEvent)
};

// The decoders of the built records, from the whole response body.
QList<LogLine> logLinesFromSearch(const QJsonObject& body);
QList<LogLine> logLinesAround(const QJsonObject& body);
QList<SpanSummary> spansFromSearch(const QJsonObject& body);
QList<AlertCascade> alertCascadesFrom(const QJsonObject& body);
QList<ApplicationSummary> applicationsFrom(const QJsonObject& body, const QString& requestedEnv);
// `now` is used for events that carry no time at all.
QList<ChangeEvent> changeEventsFrom(const QJsonObject& body, double nowMs);
QList<MaintenanceWindow> maintenanceWindowsFrom(const QJsonObject& body);

} // namespace tollvane::client
