#include "incident_operations.h"

#include "wire_format.h"

#include <QJsonArray>

namespace tollvane::client {

namespace {

QString incidentPath(const QString& kind, const QString& id) {
    return QStringLiteral("/v1/mobile/incidents/%1/%2").arg(pathSegment(kind), pathSegment(id));
}

QString declaredPath(const QString& id) {
    return QStringLiteral("/v1/declared-incidents/") + pathSegment(id);
}

QString incidentOpsPath(const QString& id) {
    return QStringLiteral("/v1/incident-ops/incidents/") + pathSegment(id);
}

QString postmortemPath(const QString& kind, const QString& id) {
    return QStringLiteral("/v1/ai/postmortems/%1/%2")
        .arg(pathSegment(mobileKindToPostmortemSubject(kind)), pathSegment(id));
}

AiPostmortem postmortemOf(const QJsonObject& body) {
    return json::read<AiPostmortem>(body.value(QLatin1String("postmortem")));
}

} // namespace

QCoro::Task<IncidentFeed> IncidentOperations::listIncidents(ListIncidentsOptions options) {
    QueryString query;
    query.add("status", options.status)
        .add("kind", options.kind)
        .addNonZero("limit", options.limit.value_or(0));
    const QJsonObject body = co_await requestObject(withQuery(QStringLiteral("/v1/mobile/incidents"), query));
    co_return IncidentFeed::fromJson(body);
}

QCoro::Task<IncidentDetail> IncidentOperations::getIncidentDetail(QString kind, QString id) {
    const QJsonObject body = co_await requestObject(incidentPath(kind, id));
    co_return IncidentDetail::fromJson(body);
}

QCoro::Task<> IncidentOperations::acknowledgeIncident(QString kind, QString id, std::optional<QString> note) {
    QJsonObject body;
    if (note) {
        body.insert(QStringLiteral("note"), *note);
    }
    co_await requestVoid(incidentPath(kind, id) + QStringLiteral("/acknowledge"), post(body));
}

QCoro::Task<> IncidentOperations::snoozeIncident(QString kind, QString id, int minutes) {
    const QJsonObject request{{QStringLiteral("minutes"), minutes}};
    co_await requestVoid(incidentPath(kind, id) + QStringLiteral("/snooze"), post(request));
}

QCoro::Task<> IncidentOperations::escalateIncident(QString kind, QString id, QJsonObject body) {
    co_await requestVoid(incidentPath(kind, id) + QStringLiteral("/escalate"), post(body));
}

QCoro::Task<std::optional<IncidentSummary>> IncidentOperations::declareIncident(DeclareIncidentInput input) {
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/declared-incidents"), post(input.toJson()));
    const QJsonValue incident = body.value(QLatin1String("incident"));
    if (!incident.isObject())
        co_return std::nullopt;
    IncidentSummary summary = IncidentSummary::fromJson(incident.toObject());
    if (summary.id.isEmpty() || summary.kind.isEmpty())
        co_return std::nullopt;
    co_return summary;
}

QCoro::Task<> IncidentOperations::patchDeclaredIncident(QString id, DeclaredIncidentPatch changes) {
    co_await requestVoid(declaredPath(id), patch(changes.toJson()));
}

QCoro::Task<> IncidentOperations::resolveDeclaredIncident(QString id, QString summary) {
    QJsonObject body;
    if (!summary.isEmpty()) {
        body.insert(QStringLiteral("summary"), summary);
    }
    co_await requestVoid(declaredPath(id) + QStringLiteral("/resolve"), post(body));
}

QCoro::Task<> IncidentOperations::reassignDeclaredIncident(QString id, QString commander) {
    const QJsonObject payload{{QStringLiteral("commander"), commander}};
    co_await requestVoid(declaredPath(id) + QStringLiteral("/reassign"), post(payload));
}

QCoro::Task<> IncidentOperations::addDeclaredNote(QString id, QString body) {
    const QJsonObject payload{{QStringLiteral("body"), body}};
    co_await requestVoid(declaredPath(id) + QStringLiteral("/notes"), post(payload));
}

QCoro::Task<> IncidentOperations::postDeclaredComms(QString id, QString channel, QString message) {
    const QJsonObject payload{{QStringLiteral("channel"), channel}, {QStringLiteral("message"), message}};
    co_await requestVoid(declaredPath(id) + QStringLiteral("/comms"), post(payload));
}

QCoro::Task<> IncidentOperations::mergeDeclaredIncidents(QString id, QStringList sourceIncidentIds) {
    const QJsonObject payload{
        {QStringLiteral("sourceIncidentIds"), QJsonArray::fromStringList(sourceIncidentIds)}};
    co_await requestVoid(declaredPath(id) + QStringLiteral("/merge"), post(payload));
}

QCoro::Task<QList<SimilarIncident>> IncidentOperations::listSimilarIncidents(QString id) {
    const QJsonObject body = co_await requestObject(declaredPath(id) + QStringLiteral("/similar"));
    co_return json::listOf<SimilarIncident>(body, "incidents");
}

QCoro::Task<QList<IncidentTemplate>> IncidentOperations::listIncidentTemplates() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/incident-ops/templates"));
    co_return json::listOf<IncidentTemplate>(body, "templates");
}

QCoro::Task<QString> IncidentOperations::applyIncidentTemplate(QString id, QString templateId,
                                                               bool publishStatusPage) {
    const QJsonObject payload{{QStringLiteral("templateId"), templateId},
                              {QStringLiteral("publishStatusPage"), publishStatusPage}};
    const QJsonObject body =
        co_await requestObject(incidentOpsPath(id) + QStringLiteral("/apply-template"), post(payload));
    co_return json::read<QString>(body.value(QLatin1String("templateName")));
}

QCoro::Task<IncidentExtras> IncidentOperations::getIncidentExtras(QString id) {
    const QJsonObject body = co_await requestObject(incidentOpsPath(id) + QStringLiteral("/extras"));
    co_return IncidentExtras::fromJson(body);
}

QCoro::Task<IncidentTask> IncidentOperations::addIncidentTask(QString id, QString title,
                                                              std::optional<QString> assignee) {
    QJsonObject request{{QStringLiteral("title"), title}};
    if (assignee && !assignee->isEmpty()) {
        request.insert(QStringLiteral("assignee"), *assignee);
    }
    const QJsonObject body =
        co_await requestObject(incidentOpsPath(id) + QStringLiteral("/tasks"), post(request));
    co_return IncidentTask::fromJson(body);
}

QCoro::Task<> IncidentOperations::toggleIncidentTask(QString id, QString taskId, bool done) {
    const QJsonObject payload{{QStringLiteral("done"), done}};
    co_await requestVoid(incidentOpsPath(id) + QStringLiteral("/tasks/") + pathSegment(taskId),
                         patch(payload));
}

QCoro::Task<IncidentRole> IncidentOperations::assignIncidentRole(QString id, QString roleName,
                                                                 QString assigneeEmail) {
    const QJsonObject payload{{QStringLiteral("roleName"), roleName},
                              {QStringLiteral("assigneeEmail"), assigneeEmail}};
    const QJsonObject body =
        co_await requestObject(incidentOpsPath(id) + QStringLiteral("/roles"), post(payload));
    co_return IncidentRole::fromJson(body);
}

QCoro::Task<WarRoom> IncidentOperations::provisionIncidentWarRoom(QString id) {
    const QJsonObject body =
        co_await requestObject(incidentOpsPath(id) + QStringLiteral("/war-room"), post());
    co_return WarRoom::fromJson(body);
}

QCoro::Task<ConferenceBridge> IncidentOperations::provisionConferenceBridge(QString id, QString provider) {
    const QJsonObject payload{{QStringLiteral("provider"), provider}};
    const QJsonObject body =
        co_await requestObject(incidentOpsPath(id) + QStringLiteral("/conference-bridge"), post(payload));
    co_return ConferenceBridge::fromJson(body);
}

QCoro::Task<QList<IncidentLink>> IncidentOperations::listIncidentLinks(QString id) {
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/irm/incidents/%1/links").arg(pathSegment(id)));
    co_return json::listOf<IncidentLink>(body, "links");
}

QCoro::Task<std::optional<AiPostmortem>> IncidentOperations::getAiPostmortem(QString kind, QString id) {
    const QJsonObject body = co_await requestObject(postmortemPath(kind, id));
    co_return json::read<std::optional<AiPostmortem>>(body.value(QLatin1String("postmortem")));
}

QCoro::Task<AiPostmortem> IncidentOperations::draftAiPostmortem(QString kind, QString id,
                                                                PostmortemDraftOptions options) {
    const QJsonObject body =
        co_await requestObject(postmortemPath(kind, id) + QStringLiteral("/draft"), post(options.toJson()));
    co_return postmortemOf(body);
}

QCoro::Task<AiPostmortem> IncidentOperations::updateAiPostmortem(QString kind, QString id,
                                                                 PostmortemContent content) {
    const QJsonObject payload{{QStringLiteral("content"), content.toJson()}};
    const QJsonObject body = co_await requestObject(postmortemPath(kind, id), put(payload));
    co_return postmortemOf(body);
}

QCoro::Task<AiPostmortem> IncidentOperations::publishAiPostmortem(QString kind, QString id) {
    const QJsonObject body =
        co_await requestObject(postmortemPath(kind, id) + QStringLiteral("/publish"), post());
    co_return postmortemOf(body);
}

QCoro::Task<AiInvestigation> IncidentOperations::investigateIncident(QString kind, QString id,
                                                                     QString prompt) {
    const QJsonObject payload{
        {QStringLiteral("kind"), kind}, {QStringLiteral("id"), id}, {QStringLiteral("prompt"), prompt}};
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/mobile/ai/investigate"), post(payload));
    co_return AiInvestigation::fromJson(body);
}

QCoro::Task<QList<AiApprovalAction>> IncidentOperations::listPendingAiApprovals() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/ai/approve-actions?status=pending"));
    co_return json::listOf<AiApprovalAction>(body, "actions");
}

QCoro::Task<> IncidentOperations::decideAiApproval(QString actionId, QString decision) {
    const QString verb =
        decision == QLatin1String("reject") ? QStringLiteral("reject") : QStringLiteral("approve");
    co_await requestVoid(QStringLiteral("/v1/ai/approve-actions/%1/%2").arg(pathSegment(actionId), verb),
                         post());
}

} // namespace tollvane::client
