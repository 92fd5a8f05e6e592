#include "observability_records.h"
#include <cmath>

#include <QTimeZone>

namespace tollvane::client {

using json::field;
using json::firstPresent;

TOLLVANE_JSON_FIELDS(MaxWindowMinutes, field("any", &MaxWindowMinutes::any),
                     field("logs", &MaxWindowMinutes::logs), field("traces", &MaxWindowMinutes::traces),
                     field("metrics", &MaxWindowMinutes::metrics))

TOLLVANE_JSON_FIELDS(QueryLimits, field("rangePresetsMinutes", &QueryLimits::rangePresetsMinutes),
                     field("maxWindowMinutes", &QueryLimits::maxWindowMinutes))

TOLLVANE_JSON_FIELDS(OverviewTotals, field("requests", &OverviewTotals::requests),
                     field("errors5xx", &OverviewTotals::errors5xx), field("p95Ms", &OverviewTotals::p95Ms))

TOLLVANE_JSON_FIELDS(OverviewBucket, field("requests", &OverviewBucket::requests),
                     field("errors", &OverviewBucket::errors))

TOLLVANE_JSON_FIELDS(OverviewSnapshot, field("totals", &OverviewSnapshot::totals),
                     field("series", &OverviewSnapshot::series))

TOLLVANE_JSON_FIELDS(ExplorerMetric, field("name", &ExplorerMetric::name),
                     field("type", &ExplorerMetric::type), field("points", &ExplorerMetric::points),
                     field("aggregations", &ExplorerMetric::aggregations))

TOLLVANE_JSON_FIELDS(StatusPage, field("id", &StatusPage::id), field("title", &StatusPage::title),
                     field("slug", &StatusPage::slug), field("customDomain", &StatusPage::customDomain),
                     field("isMaster", &StatusPage::isMaster), field("visibility", &StatusPage::visibility))

TOLLVANE_JSON_FIELDS(UptimeCheck, field("id", &UptimeCheck::id), field("name", &UptimeCheck::name),
                     field("url", &UptimeCheck::url), field("status", &UptimeCheck::status),
                     field("serviceName", &UptimeCheck::serviceName))

TOLLVANE_JSON_FIELDS(ProbeResult, field("ts", &ProbeResult::ts), field("ok", &ProbeResult::ok),
                     field("region", &ProbeResult::region), field("dnsMs", &ProbeResult::dnsMs),
                     field("tcpMs", &ProbeResult::tcpMs), field("tlsMs", &ProbeResult::tlsMs),
                     field("ttfbMs", &ProbeResult::ttfbMs), field("latencyMs", &ProbeResult::latencyMs),
                     field("error", &ProbeResult::error), field("traceId", &ProbeResult::traceId))

TOLLVANE_JSON_FIELDS(UptimeCheckDetail, field("uptimePct90d", &UptimeCheckDetail::uptimePct90d),
                     field("results", &UptimeCheckDetail::results))

TOLLVANE_JSON_FIELDS(AlertRule, field("id", &AlertRule::id), field("name", &AlertRule::name),
                     field("state", &AlertRule::state), field("enabled", &AlertRule::enabled),
                     field("severity", &AlertRule::severity), field("service", &AlertRule::service))

TOLLVANE_JSON_FIELDS(SloStatus, field("sliPct", &SloStatus::sliPct),
                     field("budgetRemainingPct", &SloStatus::budgetRemainingPct),
                     field("firing", &SloStatus::firing))

TOLLVANE_JSON_FIELDS(Slo, field("id", &Slo::id), field("name", &Slo::name), field("service", &Slo::service),
                     field("targetPct", &Slo::targetPct), field("burnState", &Slo::burnState),
                     field("status", &Slo::status))

TOLLVANE_JSON_FIELDS(SecurityFinding, field("id", &SecurityFinding::id),
                     field("title", &SecurityFinding::title), field("rule", &SecurityFinding::rule),
                     field("severity", &SecurityFinding::severity),
                     field("service", &SecurityFinding::service), field("status", &SecurityFinding::status))

TOLLVANE_JSON_FIELDS(CarbonMeasure, field("value", &CarbonMeasure::value))

TOLLVANE_JSON_FIELDS(CarbonOverview, field("operational", &CarbonOverview::operational),
                     field("embodied", &CarbonOverview::embodied), field("energy", &CarbonOverview::energy))

TOLLVANE_JSON_FIELDS(SleepSchedule, field("id", &SleepSchedule::id), field("name", &SleepSchedule::name),
                     field("cluster", &SleepSchedule::cluster),
                     field("namespace", &SleepSchedule::namespaceName),
                     field("enabled", &SleepSchedule::enabled), field("dryRun", &SleepSchedule::dryRun))

TOLLVANE_JSON_FIELDS(DailyIncidentCount, field("date", &DailyIncidentCount::date),
                     field("count", &DailyIncidentCount::count))

TOLLVANE_JSON_FIELDS(ServiceIncidentStats, field("service", &ServiceIncidentStats::service),
                     field("count", &ServiceIncidentStats::count),
                     field("medianMttrMinutes", &ServiceIncidentStats::medianMttrMinutes))

TOLLVANE_JSON_FIELDS(IncidentAnalytics, field("medianMttaMinutes", &IncidentAnalytics::medianMttaMinutes),
                     field("medianMttrMinutes", &IncidentAnalytics::medianMttrMinutes),
                     field("noiseReductionPct", &IncidentAnalytics::noiseReductionPct),
                     field("slaCompliancePct", &IncidentAnalytics::slaCompliancePct),
                     field("bySeverity", &IncidentAnalytics::bySeverity),
                     field("totalIncidents", &IncidentAnalytics::totalIncidents),
                     field("openIncidents", &IncidentAnalytics::openIncidents),
                     field("resolvedIncidents", &IncidentAnalytics::resolvedIncidents),
                     field("dailyTrend", &IncidentAnalytics::dailyTrend),
                     field("byService", &IncidentAnalytics::byService))

TOLLVANE_JSON_FIELDS(ResponderLoad, field("email", &ResponderLoad::email),
                     field("burnoutRisk", &ResponderLoad::burnoutRisk),
                     field("burnoutScore", &ResponderLoad::burnoutScore),
                     field("totalPages", &ResponderLoad::totalPages),
                     field("offHoursPages", &ResponderLoad::offHoursPages),
                     field("weekendPages", &ResponderLoad::weekendPages),
                     field("estimatedResponseMinutes", &ResponderLoad::estimatedResponseMinutes))

TOLLVANE_JSON_FIELDS(ResponderHealth, field("totalResponders", &ResponderHealth::totalResponders),
                     field("responders", &ResponderHealth::responders))

TOLLVANE_JSON_FIELDS(WorkflowTrigger, field("kind", &WorkflowTrigger::kind))

TOLLVANE_JSON_FIELDS(Workflow, field("id", &Workflow::id), field("name", &Workflow::name),
                     field("enabled", &Workflow::enabled), field("trigger", &Workflow::trigger),
                     field("steps", &Workflow::steps))

TOLLVANE_JSON_FIELDS(WorkflowRun, field("id", &WorkflowRun::id),
                     field("workflowName", &WorkflowRun::workflowName),
                     field("workflowId", &WorkflowRun::workflowId), field("status", &WorkflowRun::status),
                     field("startedAt", &WorkflowRun::startedAt), field("createdAt", &WorkflowRun::createdAt))

TOLLVANE_JSON_FIELDS(AutomationJob, field("id", &AutomationJob::id), field("name", &AutomationJob::name),
                     field("runnerKind", &AutomationJob::runnerKind),
                     field("targetHost", &AutomationJob::targetHost),
                     field("runnerGroup", &AutomationJob::runnerGroup),
                     field("requiresApproval", &AutomationJob::requiresApproval))

TOLLVANE_JSON_FIELDS(AutomationJobRun, field("id", &AutomationJobRun::id),
                     field("jobName", &AutomationJobRun::jobName), field("jobId", &AutomationJobRun::jobId),
                     field("status", &AutomationJobRun::status),
                     field("renderedCommand", &AutomationJobRun::renderedCommand),
                     field("stdout", &AutomationJobRun::stdoutText),
                     field("stderr", &AutomationJobRun::stderrText))

TOLLVANE_JSON_FIELDS(FollowUp, field("id", &FollowUp::id), field("title", &FollowUp::title),
                     field("priority", &FollowUp::priority), field("status", &FollowUp::status),
                     field("ownerEmail", &FollowUp::ownerEmail), field("externalKey", &FollowUp::externalKey),
                     field("overdue", &FollowUp::overdue))

TOLLVANE_JSON_FIELDS(FollowUpSummary, field("openCount", &FollowUpSummary::openCount),
                     field("overdueCount", &FollowUpSummary::overdueCount))

TOLLVANE_JSON_FIELDS(FollowUpList, field("followUps", &FollowUpList::followUps),
                     field("summary", &FollowUpList::summary))

TOLLVANE_JSON_FIELDS(ServiceCatalogItem, field("id", &ServiceCatalogItem::id),
                     field("name", &ServiceCatalogItem::name), field("tier", &ServiceCatalogItem::tier),
                     field("team", &ServiceCatalogItem::team),
                     field("ownerEmail", &ServiceCatalogItem::ownerEmail),
                     field("upstreamServices", &ServiceCatalogItem::upstreamServices))

TOLLVANE_JSON_FIELDS(ChangeRequest, field("id", &ChangeRequest::id), field("title", &ChangeRequest::title),
                     field("service", &ChangeRequest::service),
                     field("environment", &ChangeRequest::environment),
                     field("changeType", &ChangeRequest::changeType),
                     field("riskLevel", &ChangeRequest::riskLevel), field("status", &ChangeRequest::status),
                     field("approvedBy", &ChangeRequest::approvedBy),
                     field("approvers", &ChangeRequest::approvers),
                     field("requesterEmail", &ChangeRequest::requesterEmail))

TOLLVANE_JSON_FIELDS(IncidentTimelineEvent, field("atMs", &IncidentTimelineEvent::atMs),
                     field("kind", &IncidentTimelineEvent::kind),
                     field("title", &IncidentTimelineEvent::title))

namespace {

void insertIfPresent(QJsonObject& object, const char* key, const std::optional<QString>& value) {
    if (value) {
        object.insert(QLatin1String(key), *value);
    }
}

// A present value converted to text (numbers in decimal, booleans as true/false); objects, arrays
// and a missing value give the fallback.
QString textOr(const QJsonValue& value, const QString& fallback) {
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return json::textOf(value).value_or(fallback);
}

// A present value converted to a finite number (numeric text is parsed); anything else, "nan" and
// "inf" included, gives nullopt.
std::optional<double> numberOf(const QJsonValue& value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        const double parsed = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(parsed)) {
            return parsed;
        }
    }
    return std::nullopt;
}

QString nonEmptyText(const QJsonValue& value) {
    return textOr(value, QString());
}

template <class T, class Build> QList<T> buildEach(const QJsonObject& body, const char* key, Build build) {
    QList<T> out;
    const QJsonArray items = body.value(QLatin1String(key)).toArray();
    out.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        out.append(build(items.at(i).toObject(), i));
    }
    return out;
}

QString cascadeTitle(const QJsonObject& group) {
    QStringList kept;
    for (const QJsonValue& service : group.value(QLatin1String("services")).toArray()) {
        if (service.isString() && !service.toString().trimmed().isEmpty()) {
            kept.append(service.toString());
        }
    }
    if (kept.size() > 1) {
        return kept.join(QStringLiteral(" + "));
    }
    const QJsonValue service = group.value(QLatin1String("service"));
    if (service.isString() && !service.toString().trimmed().isEmpty()) {
        return service.toString().trimmed();
    }
    if (kept.size() == 1) {
        return kept.first();
    }
    return QStringLiteral("All services");
}

QString cascadeSummary(const QJsonObject& group) {
    const QJsonValue countValue = group.value(QLatin1String("alertCount"));
    const double count = countValue.isDouble() ? countValue.toDouble() : 0;
    const QJsonValue environmentValue = group.value(QLatin1String("environment"));
    const QString environment =
        environmentValue.isString() && !environmentValue.toString().trimmed().isEmpty()
            ? environmentValue.toString().trimmed()
            : QStringLiteral("all environments");
    QString summary = QStringLiteral("%1 %2 \u00b7 %3")
                          .arg(numberText(count),
                               count == 1 ? QStringLiteral("alert") : QStringLiteral("alerts"), environment);

    QStringList names;
    for (const QJsonValue& rule : group.value(QLatin1String("rules")).toArray()) {
        if (!rule.isObject() || !rule.toObject().contains(QLatin1String("name"))) {
            continue;
        }
        const QString name = textOr(rule.toObject().value(QLatin1String("name")), QString());
        if (!name.isEmpty()) {
            names.append(name);
        }
    }
    if (!names.isEmpty()) {
        summary += QLatin1Char('\n') + names.mid(0, 3).join(QStringLiteral(", "));
        if (names.size() > 3) {
            summary += QStringLiteral(" +%1 more").arg(names.size() - 3);
        }
    }
    return summary;
}

} // namespace

QJsonObject TelemetryQuery::toJson() const {
    QJsonObject body{{QStringLiteral("minutes"), minutes}, {QStringLiteral("env"), env}};
    insertIfPresent(body, "service", service);
    body.insert(QStringLiteral("limit"), limit);
    return body;
}

QJsonObject MaintenanceWindowInput::toJson() const {
    return QJsonObject{
        {QStringLiteral("entityType"), entityType},
        {QStringLiteral("entityId"), entityId},
        {QStringLiteral("endsAt"), endsAt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'"))},
        {QStringLiteral("reason"), reason}};
}

QJsonObject FollowUpInput::toJson() const {
    QJsonObject body{{QStringLiteral("title"), title}};
    insertIfPresent(body, "ownerEmail", ownerEmail);
    body.insert(QStringLiteral("priority"), priority);
    return body;
}

QJsonObject FollowUpPatch::toJson() const {
    QJsonObject body;
    insertIfPresent(body, "status", status);
    return body;
}

QJsonObject ServiceCatalogInput::toJson() const {
    QJsonObject body{{QStringLiteral("name"), name}, {QStringLiteral("tier"), tier}};
    insertIfPresent(body, "team", team);
    insertIfPresent(body, "ownerEmail", ownerEmail);
    return body;
}

QList<LogLine> logLinesFromSearch(const QJsonObject& body) {
    return buildEach<LogLine>(body, "logs", [](const QJsonObject& item, qsizetype) {
        return LogLine{textOr(firstPresent(item, {"t", "timestamp"}), QString()),
                       textOr(firstPresent(item, {"level", "severity"}), QStringLiteral("info")),
                       textOr(firstPresent(item, {"body", "message"}), QString())};
    });
}

QList<LogLine> logLinesAround(const QJsonObject& body) {
    return buildEach<LogLine>(body, "logs", [](const QJsonObject& item, qsizetype) {
        return LogLine{textOr(firstPresent(item, {"t"}), QString()),
                       textOr(firstPresent(item, {"level"}), QStringLiteral("info")),
                       textOr(firstPresent(item, {"body"}), QString())};
    });
}

QList<SpanSummary> spansFromSearch(const QJsonObject& body) {
    return buildEach<SpanSummary>(body, "spans", [](const QJsonObject& item, qsizetype) {
        return SpanSummary{textOr(firstPresent(item, {"trace_id", "traceId"}), QString()),
                           textOr(firstPresent(item, {"operation", "name"}), QStringLiteral("span")),
                           numberOf(firstPresent(item, {"duration_ms", "durationMs"})).value_or(0),
                           numberOf(firstPresent(item, {"errors", "errorCount"})).value_or(0)};
    });
}

QList<AlertCascade> alertCascadesFrom(const QJsonObject& body) {
    return buildEach<AlertCascade>(body, "groups", [](const QJsonObject& group, qsizetype) {
        const QJsonValue status = group.value(QLatin1String("status"));
        return AlertCascade{
            textOr(firstPresent(group, {"id"}), QString()), cascadeTitle(group), cascadeSummary(group),
            status.isString() && status.toString() == QLatin1String("firing") ? QStringLiteral("firing")
                                                                              : QStringLiteral("resolved")};
    });
}

QList<ApplicationSummary> applicationsFrom(const QJsonObject& body, const QString& requestedEnv) {
    return buildEach<ApplicationSummary>(body, "applications", [&](const QJsonObject& item, qsizetype i) {
        return ApplicationSummary{textOr(firstPresent(item, {"id", "service"}), QString::number(i)),
                                  textOr(firstPresent(item, {"service", "name"}), QStringLiteral("service")),
                                  textOr(firstPresent(item, {"environment"}), requestedEnv)};
    });
}

QList<ChangeEvent> changeEventsFrom(const QJsonObject& body, double nowMs) {
    return buildEach<ChangeEvent>(body, "events", [&](const QJsonObject& item, qsizetype) {
        ChangeEvent event;
        std::optional<double> atMs = numberOf(firstPresent(item, {"atMs"}));
        if (!atMs) {
            const QJsonValue occurredAt = item.value(QLatin1String("occurredAt"));
            if (occurredAt.isString()) {
                const QDateTime parsed = QDateTime::fromString(occurredAt.toString(), Qt::ISODateWithMs);
                if (parsed.isValid()) {
                    atMs = static_cast<double>(parsed.toMSecsSinceEpoch());
                }
            }
        }
        // An unreadable time counts as "now" rather than NaN, which would break every sort.
        event.atMs = atMs.value_or(nowMs);
        event.kind = textOr(firstPresent(item, {"source"}), QStringLiteral("deploy"));
        event.title = textOr(firstPresent(item, {"summary"}), QStringLiteral("Change event"));
        const QString commit = nonEmptyText(item.value(QLatin1String("commitSha")));
        if (!commit.isEmpty()) {
            event.detail = commit;
        }
        const QString service = nonEmptyText(item.value(QLatin1String("service")));
        if (!service.isEmpty()) {
            event.service = service;
        }
        return event;
    });
}

QList<MaintenanceWindow> maintenanceWindowsFrom(const QJsonObject& body) {
    return buildEach<MaintenanceWindow>(body, "windows", [](const QJsonObject& item, qsizetype) {
        MaintenanceWindow window;
        window.id = textOr(firstPresent(item, {"id"}), QString());
        window.entityType =
            textOr(firstPresent(item, {"entityType", "entity_type"}), QStringLiteral("service"));
        window.entityId = textOr(firstPresent(item, {"entityId", "entity_id"}), QString());
        window.reason = textOr(firstPresent(item, {"reason"}), QString());
        const QString startsAt = nonEmptyText(item.value(QLatin1String("startsAt")));
        if (!startsAt.isEmpty()) {
            window.startsAt = startsAt;
        }
        window.endsAt = textOr(firstPresent(item, {"endsAt", "ends_at"}), QString());
        return window;
    });
}

} // namespace tollvane::client
