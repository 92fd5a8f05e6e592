#pragma once

#include "observability_records.h"
#include "request_routine.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tollvane::client {

inline constexpr char kDefaultEmergencyWakeReason[] = "Emergency wake triggered from Tollvane mobile";

// Observability and operations operations of VesperlineOnCallClient. Queries carry their keys in
// the order below and only present values; numbers are written in decimal. Built results
// (log lines, spans, cascades, applications, change events, maintenance windows) follow the
// decoders in observability_records.h; list results are empty when the body has no list.
class ObservabilityOperations : public virtual RequestRoutine {
public:
    QCoro::Task<QueryLimits> getQueryLimits();
    QCoro::Task<QStringList> listEnvironments();
    QCoro::Task<OverviewSnapshot> getOverview(int minutes, QString env);
    QCoro::Task<QList<ExplorerMetric>> listExplorerMetrics(int minutes, QString env);

    QCoro::Task<QList<LogLine>> searchLogs(TelemetryQuery query);
    QCoro::Task<QList<SpanSummary>> searchSpans(TelemetryQuery query);
    // GET /v1/logs?around=&window=&service= (service only when non-empty).
    QCoro::Task<QList<LogLine>> getLogsAround(QString at, int windowMinutes = 15, QString service = {});

    QCoro::Task<QList<UptimeCheck>> listUptimeChecks();
    QCoro::Task<UptimeCheckDetail> getUptimeCheckDetail(QString checkId);
    QCoro::Task<QList<StatusPage>> listStatusPages();
    QCoro::Task<QList<AlertRule>> listAlertRules();
    QCoro::Task<QList<Slo>> listSlos();
    QCoro::Task<QList<SecurityFinding>> listSecurityFindings();
    QCoro::Task<QList<AlertCascade>> listAlertCascades(int hours = 24);

    // Query minutes, then service and env only when non-empty.
    QCoro::Task<QList<ChangeEvent>> listChangeEvents(int minutes = 1440, QString service = {},
                                                     QString env = {});
    // Query minutes, env (empty is sent as "production"), then service only when non-empty.
    QCoro::Task<QList<IncidentTimelineEvent>> listRecentChanges(int minutes = 1440, QString env = {},
                                                                QString service = {});
    QCoro::Task<QList<ApplicationSummary>> listApplications(int minutes = 60,
                                                            QString env = QStringLiteral("production"));

    QCoro::Task<CarbonOverview> getCarbonOverview(int minutes = 1440);
    QCoro::Task<QList<SleepSchedule>> listCarbonSleepSchedules();
    QCoro::Task<>
    triggerCarbonEmergencyWake(QString scheduleId,
                               QString reason = QString::fromLatin1(kDefaultEmergencyWakeReason));

    QCoro::Task<IncidentAnalytics> getIncidentAnalytics(int days = 30);
    QCoro::Task<ResponderHealth> getResponderHealth(int days = 30);

    QCoro::Task<QList<MaintenanceWindow>> listMaintenanceWindows();
    QCoro::Task<> createMaintenanceWindow(MaintenanceWindowInput window);
    QCoro::Task<> deleteMaintenanceWindow(QString windowId);

    QCoro::Task<QList<Workflow>> listWorkflows();
    QCoro::Task<QList<WorkflowRun>> listWorkflowRuns(int limit = 20);
    // POST without a body.
    QCoro::Task<> runWorkflowTest(QString workflowId);

    QCoro::Task<QList<AutomationJob>> listAutomationJobs();
    QCoro::Task<QList<AutomationJobRun>> listAutomationJobRuns(int limit = 20);
    // Yields the `run` of the answer (callers read its status).
    QCoro::Task<AutomationJobRun> runAutomationJob(QString jobId, QJsonObject params = {});
    // POST without a body.
    QCoro::Task<> approveAutomationJobRun(QString runId);
    // Body {reason}, or {} without a reason.
    QCoro::Task<> rejectAutomationJobRun(QString runId, std::optional<QString> reason = std::nullopt);

    // overdueOnly=true is appended only when asked for.
    QCoro::Task<FollowUpList> listFollowUps(bool overdueOnly = false);
    QCoro::Task<> createFollowUp(FollowUpInput item);
    QCoro::Task<> updateFollowUp(QString followUpId, FollowUpPatch patch);

    QCoro::Task<QList<ServiceCatalogItem>> listServiceCatalog();
    QCoro::Task<> upsertServiceCatalogItem(ServiceCatalogInput item);

    // The status query only when a status is given.
    QCoro::Task<QList<ChangeRequest>> listChangeRequests(std::optional<QString> status = std::nullopt);
    // Body {}.
    QCoro::Task<> approveChangeRequest(QString requestId);
    QCoro::Task<> rejectChangeRequest(QString requestId, QString reason);
};

} // namespace tollvane::client
