#include "incident_records.h"

namespace tollvane::client {

using json::field;

TOLLVANE_JSON_FIELDS(IncidentSummary, field("kind", &IncidentSummary::kind),
                     field("id", &IncidentSummary::id), field("title", &IncidentSummary::title),
                     field("summary", &IncidentSummary::summary),
                     field("severity", &IncidentSummary::severity), field("status", &IncidentSummary::status),
                     field("service", &IncidentSummary::service),
                     field("environment", &IncidentSummary::environment),
                     field("startedAt", &IncidentSummary::startedAt),
                     field("canAcknowledge", &IncidentSummary::canAcknowledge),
                     field("consoleUrl", &IncidentSummary::consoleUrl),
                     field("deepLink", &IncidentSummary::deepLink),
                     field("deepLinkLogs", &IncidentSummary::deepLinkLogs),
                     field("deepLinkTraces", &IncidentSummary::deepLinkTraces),
                     field("snoozedUntil", &IncidentSummary::snoozedUntil),
                     field("conferenceUrl", &IncidentSummary::conferenceUrl))

TOLLVANE_JSON_FIELDS(IncidentCounts, field("firing", &IncidentCounts::firing),
                     field("acknowledged", &IncidentCounts::acknowledged),
                     field("investigating", &IncidentCounts::investigating),
                     field("resolved", &IncidentCounts::resolved))

TOLLVANE_JSON_FIELDS(OnCallNow, field("enabled", &OnCallNow::enabled),
                     field("timezone", &OnCallNow::timezone),
                     field("activeResponders", &OnCallNow::activeResponders))

TOLLVANE_JSON_FIELDS(IncidentFeed, field("incidents", &IncidentFeed::incidents),
                     field("counts", &IncidentFeed::counts), field("onCallNow", &IncidentFeed::onCallNow))

TOLLVANE_JSON_FIELDS(IncidentTimelineEntry, field("id", &IncidentTimelineEntry::id),
                     field("ts", &IncidentTimelineEntry::ts), field("kind", &IncidentTimelineEntry::kind),
                     field("actor", &IncidentTimelineEntry::actor),
                     field("summary", &IncidentTimelineEntry::summary))

TOLLVANE_JSON_FIELDS(IncidentLinks, field("logsUrl", &IncidentLinks::logsUrl),
                     field("tracesUrl", &IncidentLinks::tracesUrl),
                     field("serviceUrl", &IncidentLinks::serviceUrl),
                     field("runbookUrl", &IncidentLinks::runbookUrl))

TOLLVANE_JSON_FIELDS(IncidentDetail, field("incident", &IncidentDetail::incident),
                     field("timeline", &IncidentDetail::timeline), field("links", &IncidentDetail::links))

TOLLVANE_JSON_FIELDS(IncidentTemplate, field("id", &IncidentTemplate::id),
                     field("name", &IncidentTemplate::name), field("severity", &IncidentTemplate::severity),
                     field("defaultTasks", &IncidentTemplate::defaultTasks))

TOLLVANE_JSON_FIELDS(IncidentRole, field("id", &IncidentRole::id), field("roleName", &IncidentRole::roleName),
                     field("assigneeEmail", &IncidentRole::assigneeEmail))

TOLLVANE_JSON_FIELDS(IncidentTask, field("id", &IncidentTask::id), field("title", &IncidentTask::title),
                     field("done", &IncidentTask::done))

TOLLVANE_JSON_FIELDS(IncidentExtras, field("roles", &IncidentExtras::roles),
                     field("tasks", &IncidentExtras::tasks))

TOLLVANE_JSON_FIELDS(WarRoom, field("channelName", &WarRoom::channelName), field("note", &WarRoom::note))

TOLLVANE_JSON_FIELDS(ConferenceBridge, field("conferenceUrl", &ConferenceBridge::conferenceUrl))

TOLLVANE_JSON_FIELDS(SimilarIncident, field("id", &SimilarIncident::id),
                     field("title", &SimilarIncident::title), field("severity", &SimilarIncident::severity),
                     field("matchReason", &SimilarIncident::matchReason),
                     field("durationMinutes", &SimilarIncident::durationMinutes))

TOLLVANE_JSON_FIELDS(IncidentLink, field("id", &IncidentLink::id), field("relation", &IncidentLink::relation),
                     field("peerTitle", &IncidentLink::peerTitle),
                     field("peerSeverity", &IncidentLink::peerSeverity),
                     field("peerStatus", &IncidentLink::peerStatus))

TOLLVANE_JSON_FIELDS(ContributingFactor, field("factor", &ContributingFactor::factor),
                     field("evidenceRefs", &ContributingFactor::evidenceRefs))

TOLLVANE_JSON_FIELDS(PostmortemActionItem, field("title", &PostmortemActionItem::title),
                     field("status", &PostmortemActionItem::status),
                     field("owner", &PostmortemActionItem::owner))

TOLLVANE_JSON_FIELDS(PostmortemTimelineItem, field("at", &PostmortemTimelineItem::at),
                     field("event", &PostmortemTimelineItem::event))

TOLLVANE_JSON_FIELDS(PostmortemContent, field("title", &PostmortemContent::title),
                     field("summary", &PostmortemContent::summary),
                     field("impact", &PostmortemContent::impact),
                     field("detection", &PostmortemContent::detection),
                     field("resolution", &PostmortemContent::resolution),
                     field("contributingFactors", &PostmortemContent::contributingFactors),
                     field("actionItems", &PostmortemContent::actionItems),
                     field("timeline", &PostmortemContent::timeline), field("gaps", &PostmortemContent::gaps))

TOLLVANE_JSON_FIELDS(AiPostmortem, field("status", &AiPostmortem::status),
                     field("markdown", &AiPostmortem::markdown), field("content", &AiPostmortem::content))

TOLLVANE_JSON_FIELDS(AiHypothesis, field("title", &AiHypothesis::title),
                     field("rationale", &AiHypothesis::rationale), field("evidence", &AiHypothesis::evidence))

TOLLVANE_JSON_FIELDS(AiRecommendedAction, field("id", &AiRecommendedAction::id),
                     field("title", &AiRecommendedAction::title),
                     field("commandOrCheck", &AiRecommendedAction::commandOrCheck))

TOLLVANE_JSON_FIELDS(AiInvestigation, field("headline", &AiInvestigation::headline),
                     field("confidence", &AiInvestigation::confidence),
                     field("limits", &AiInvestigation::limits),
                     field("hypotheses", &AiInvestigation::hypotheses),
                     field("recommendedActions", &AiInvestigation::recommendedActions))

TOLLVANE_JSON_FIELDS(AiApprovalPayload, field("cluster", &AiApprovalPayload::cluster),
                     field("namespace", &AiApprovalPayload::namespaceName),
                     field("name", &AiApprovalPayload::name), field("pod", &AiApprovalPayload::pod),
                     field("deployment", &AiApprovalPayload::deployment))

TOLLVANE_JSON_FIELDS(AiApprovalAction, field("id", &AiApprovalAction::id),
                     field("actionType", &AiApprovalAction::actionType),
                     field("payload", &AiApprovalAction::payload))

namespace {

void insertIfPresent(QJsonObject& object, const char* key, const std::optional<QString>& value) {
    if (value) {
        object.insert(QLatin1String(key), *value);
    }
}

} // namespace

QJsonObject DeclareIncidentInput::toJson() const {
    QJsonObject body{{QStringLiteral("title"), title}};
    insertIfPresent(body, "summary", summary);
    body.insert(QStringLiteral("severity"), severity);
    insertIfPresent(body, "service", service);
    insertIfPresent(body, "environment", environment);
    insertIfPresent(body, "commander", commander);
    insertIfPresent(body, "conferenceUrl", conferenceUrl);
    body.insert(QStringLiteral("incidentType"), incidentType);
    body.insert(QStringLiteral("incidentMode"), incidentMode);
    if (autoBridge) {
        body.insert(QStringLiteral("autoBridge"), true);
    }
    return body;
}

QJsonObject DeclaredIncidentPatch::toJson() const {
    QJsonObject body;
    insertIfPresent(body, "severity", severity);
    insertIfPresent(body, "status", status);
    return body;
}

QJsonObject PostmortemDraftOptions::toJson() const {
    QJsonObject body;
    insertIfPresent(body, "template", templateName);
    if (notes && !notes->isEmpty()) {
        body.insert(QStringLiteral("notes"), *notes);
    }
    return body;
}

QString mobileKindToPostmortemSubject(const QString& kind) {
    if (kind == QLatin1String("declared")) {
        return QStringLiteral("incident");
    }
    if (kind == QLatin1String("slo")) {
        return QStringLiteral("slo");
    }
    if (kind == QLatin1String("uptime")) {
        return QStringLiteral("synthetic");
    }
    return QStringLiteral("alert_rule");
}

QString formatIncidentHandoffMessage(const IncidentSummary& incident) {
    QStringList lines{incident.title, incident.summary, QString(),
                      QStringLiteral("Open in Tollvane: %1").arg(incident.deepLink)};
    if (incident.deepLinkLogs && !incident.deepLinkLogs->isEmpty()) {
        lines.append(QStringLiteral("Logs: %1").arg(*incident.deepLinkLogs));
    }
    if (incident.deepLinkTraces && !incident.deepLinkTraces->isEmpty()) {
        lines.append(QStringLiteral("Traces: %1").arg(*incident.deepLinkTraces));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace tollvane::client
