#include "observability_operations.h"

#include "wire_format.h"

#include <QDateTime>

namespace tollvane::client {

namespace {

QString minutesEnvQuery(const char* path, int minutes, const QString& env) {
    QueryString query;
    query.addNumber("minutes", minutes).add("env", env);
    return withQuery(QString::fromLatin1(path), query);
}

} // namespace

QCoro::Task<QueryLimits> ObservabilityOperations::getQueryLimits() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/query-limits"));
    co_return QueryLimits::fromJson(body);
}

QCoro::Task<QStringList> ObservabilityOperations::listEnvironments() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/environments"));
    co_return json::listOf<QString>(body, "environments");
}

QCoro::Task<OverviewSnapshot> ObservabilityOperations::getOverview(int minutes, QString env) {
    const QJsonObject body = co_await requestObject(minutesEnvQuery("/v1/overview", minutes, env));
    co_return OverviewSnapshot::fromJson(body);
}

QCoro::Task<QList<ExplorerMetric>> ObservabilityOperations::listExplorerMetrics(int minutes, QString env) {
    const QJsonObject body = co_await requestObject(minutesEnvQuery("/v1/explorer/metrics", minutes, env));
    co_return json::listOf<ExplorerMetric>(body, "metrics");
}

QCoro::Task<QList<LogLine>> ObservabilityOperations::searchLogs(TelemetryQuery query) {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/search/logs"), post(query.toJson()));
    co_return logLinesFromSearch(body);
}

QCoro::Task<QList<SpanSummary>> ObservabilityOperations::searchSpans(TelemetryQuery query) {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/search/spans"), post(query.toJson()));
    co_return spansFromSearch(body);
}

QCoro::Task<QList<LogLine>> ObservabilityOperations::getLogsAround(QString at, int windowMinutes,
                                                                   QString service) {
    QueryString query;
    query.add("around", at).addNumber("window", windowMinutes).add("service", service);
    const QJsonObject body = co_await requestObject(withQuery(QStringLiteral("/v1/logs"), query));
    co_return logLinesAround(body);
}

QCoro::Task<QList<UptimeCheck>> ObservabilityOperations::listUptimeChecks() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/uptime/checks"));
    co_return json::listOf<UptimeCheck>(body, "checks");
}

QCoro::Task<UptimeCheckDetail> ObservabilityOperations::getUptimeCheckDetail(QString checkId) {
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/uptime/checks/") + pathSegment(checkId));
    co_return UptimeCheckDetail::fromJson(body);
}

QCoro::Task<QList<StatusPage>> ObservabilityOperations::listStatusPages() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/status-pages"));
    co_return json::listOf<StatusPage>(body, "pages");
}

QCoro::Task<QList<AlertRule>> ObservabilityOperations::listAlertRules() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/alerts"));
    co_return json::listOf<AlertRule>(body, "rules");
}

QCoro::Task<QList<Slo>> ObservabilityOperations::listSlos() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/slos"));
    co_return json::listOf<Slo>(body, "slos");
}

QCoro::Task<QList<SecurityFinding>> ObservabilityOperations::listSecurityFindings() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/findings"));
    co_return json::listOf<SecurityFinding>(body, "findings");
}

QCoro::Task<QList<AlertCascade>> ObservabilityOperations::listAlertCascades(int hours) {
    QueryString query;
    query.addNumber("hours", hours);
    const QJsonObject body =
        co_await requestObject(withQuery(QStringLiteral("/v1/insights/alert-cascades"), query));
    co_return alertCascadesFrom(body);
}

QCoro::Task<QList<ChangeEvent>> ObservabilityOperations::listChangeEvents(int minutes, QString service,
                                                                          QString env) {
    QueryString query;
    query.addNumber("minutes", minutes).add("service", service).add("env", env);
    const QJsonObject body = co_await requestObject(withQuery(QStringLiteral("/v1/change-events"), query));
    co_return changeEventsFrom(body, static_cast<double>(QDateTime::currentMSecsSinceEpoch()));
}

QCoro::Task<QList<IncidentTimelineEvent>> ObservabilityOperations::listRecentChanges(int minutes, QString env,
                                                                                     QString service) {
    QueryString query;
    query.addNumber("minutes", minutes)
        .add("env", env.isEmpty() ? QStringLiteral("production") : env)
        .add("service", service);
    const QJsonObject body =
        co_await requestObject(withQuery(QStringLiteral("/v1/insights/incident-timeline"), query));
    co_return json::listOf<IncidentTimelineEvent>(body, "events");
}

QCoro::Task<QList<ApplicationSummary>> ObservabilityOperations::listApplications(int minutes, QString env) {
    const QJsonObject body = co_await requestObject(minutesEnvQuery("/v1/applications", minutes, env));
    co_return applicationsFrom(body, env);
}

QCoro::Task<CarbonOverview> ObservabilityOperations::getCarbonOverview(int minutes) {
    QueryString query;
    query.addNumber("minutes", minutes);
    const QJsonObject body = co_await requestObject(withQuery(QStringLiteral("/v1/carbon/overview"), query));
    co_return CarbonOverview::fromJson(body);
}

QCoro::Task<QList<SleepSchedule>> ObservabilityOperations::listCarbonSleepSchedules() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/carbon/sleep-schedules"));
    co_return json::listOf<SleepSchedule>(body, "schedules");
}

QCoro::Task<> ObservabilityOperations::triggerCarbonEmergencyWake(QString scheduleId, QString reason) {
    const QJsonObject payload{{QStringLiteral("reason"), reason}};
    co_await requestVoid(QStringLiteral("/v1/carbon/sleep-schedules/") + pathSegment(scheduleId) +
                             QStringLiteral("/wake"),
                         post(payload));
}

QCoro::Task<IncidentAnalytics> ObservabilityOperations::getIncidentAnalytics(int days) {
    QueryString query;
    query.addNumber("days", days);
    const QJsonObject body =
        co_await requestObject(withQuery(QStringLiteral("/v1/analytics/incidents"), query));
    co_return IncidentAnalytics::fromJson(body);
}

QCoro::Task<ResponderHealth> ObservabilityOperations::getResponderHealth(int days) {
    QueryString query;
    query.addNumber("days", days);
    const QJsonObject body =
        co_await requestObject(withQuery(QStringLiteral("/v1/analytics/responder-health"), query));
    co_return ResponderHealth::fromJson(body);
}

QCoro::Task<QList<MaintenanceWindow>> ObservabilityOperations::listMaintenanceWindows() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/infrastructure/maintenance-windows"));
    co_return maintenanceWindowsFrom(body);
}

QCoro::Task<> ObservabilityOperations::createMaintenanceWindow(MaintenanceWindowInput window) {
    co_await requestVoid(QStringLiteral("/v1/infrastructure/maintenance-windows"), post(window.toJson()));
}

QCoro::Task<> ObservabilityOperations::deleteMaintenanceWindow(QString windowId) {
    co_await requestVoid(QStringLiteral("/v1/infrastructure/maintenance-windows/") + pathSegment(windowId),
                         del());
}

QCoro::Task<QList<Workflow>> ObservabilityOperations::listWorkflows() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/workflows"));
    co_return json::listOf<Workflow>(body, "workflows");
}

QCoro::Task<QList<WorkflowRun>> ObservabilityOperations::listWorkflowRuns(int limit) {
    QueryString query;
    query.addNumber("limit", limit);
    const QJsonObject body = co_await requestObject(withQuery(QStringLiteral("/v1/workflows/runs"), query));
    co_return json::listOf<WorkflowRun>(body, "runs");
}

QCoro::Task<> ObservabilityOperations::runWorkflowTest(QString workflowId) {
    co_await requestVoid(QStringLiteral("/v1/workflows/") + pathSegment(workflowId) + QStringLiteral("/test"),
                         post());
}

QCoro::Task<QList<AutomationJob>> ObservabilityOperations::listAutomationJobs() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/automation-jobs"));
    co_return json::listOf<AutomationJob>(body, "jobs");
}

QCoro::Task<QList<AutomationJobRun>> ObservabilityOperations::listAutomationJobRuns(int limit) {
    QueryString query;
    query.addNumber("limit", limit);
    const QJsonObject body =
        co_await requestObject(withQuery(QStringLiteral("/v1/automation-jobs/runs"), query));
    co_return json::listOf<AutomationJobRun>(body, "runs");
}

QCoro::Task<AutomationJobRun> ObservabilityOperations::runAutomationJob(QString jobId, QJsonObject params) {
    const QJsonObject body = co_await requestObject(
        QStringLiteral("/v1/automation-jobs/") + pathSegment(jobId) + QStringLiteral("/run"), post(params));
    co_return json::read<AutomationJobRun>(body.value(QLatin1String("run")));
}

QCoro::Task<> ObservabilityOperations::approveAutomationJobRun(QString runId) {
    co_await requestVoid(QStringLiteral("/v1/automation-jobs/runs/") + pathSegment(runId) +
                             QStringLiteral("/approve"),
                         post());
}

QCoro::Task<> ObservabilityOperations::rejectAutomationJobRun(QString runId, std::optional<QString> reason) {
    QJsonObject body;
    if (reason) {
        body.insert(QStringLiteral("reason"), *reason);
    }
    co_await requestVoid(QStringLiteral("/v1/automation-jobs/runs/") + pathSegment(runId) +
                             QStringLiteral("/reject"),
                         post(body));
}

QCoro::Task<FollowUpList> ObservabilityOperations::listFollowUps(bool overdueOnly) {
    const QString path =
        overdueOnly ? QStringLiteral("/v1/follow-ups?overdueOnly=true") : QStringLiteral("/v1/follow-ups");
    const QJsonObject body = co_await requestObject(path);
    co_return FollowUpList::fromJson(body);
}

QCoro::Task<> ObservabilityOperations::createFollowUp(FollowUpInput item) {
    co_await requestVoid(QStringLiteral("/v1/follow-ups"), post(item.toJson()));
}

QCoro::Task<> ObservabilityOperations::updateFollowUp(QString followUpId, FollowUpPatch patchBody) {
    co_await requestVoid(QStringLiteral("/v1/follow-ups/") + pathSegment(followUpId),
                         patch(patchBody.toJson()));
}

QCoro::Task<QList<ServiceCatalogItem>> ObservabilityOperations::listServiceCatalog() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/service-catalog"));
    co_return json::listOf<ServiceCatalogItem>(body, "services");
}

QCoro::Task<> ObservabilityOperations::upsertServiceCatalogItem(ServiceCatalogInput item) {
    co_await requestVoid(QStringLiteral("/v1/service-catalog"), post(item.toJson()));
}

QCoro::Task<QList<ChangeRequest>> ObservabilityOperations::listChangeRequests(std::optional<QString> status) {
    QueryString query;
    query.add("status", status);
    const QJsonObject body = co_await requestObject(withQuery(QStringLiteral("/v1/change-requests"), query));
    co_return json::listOf<ChangeRequest>(body, "changeRequests");
}

QCoro::Task<> ObservabilityOperations::approveChangeRequest(QString requestId) {
    co_await requestVoid(QStringLiteral("/v1/change-requests/") + pathSegment(requestId) +
                             QStringLiteral("/approve"),
                         post(QJsonObject{}));
}

QCoro::Task<> ObservabilityOperations::rejectChangeRequest(QString requestId, QString reason) {
    const QJsonObject payload{{QStringLiteral("reason"), reason}};
    co_await requestVoid(QStringLiteral("/v1/change-requests/") + pathSegment(requestId) +
                             QStringLiteral("/reject"),
                         post(payload));
}

} // namespace tollvane::client
