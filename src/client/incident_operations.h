#pragma once

#include "incident_records.h"
#include "request_routine.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tollvane::client {

// Incident operations of VesperlineOnCallClient: the responder feed and actions, declared
// incidents, incident operations, related incidents, the AI postmortem, investigation and approvals.
// Each is one request; identifiers go into the path as single percent-encoded segments. Failures
// are those of the request routine. Every argument is taken by value (the coroutines may outlive
// the caller's temporaries).
class IncidentOperations : public virtual RequestRoutine {
public:
    // GET /v1/mobile/incidents?status=&kind=&limit= (each only when present and not empty/zero).
    QCoro::Task<IncidentFeed> listIncidents(ListIncidentsOptions options = {});
    QCoro::Task<IncidentDetail> getIncidentDetail(QString kind, QString id);
    // Body {note}; no note gives {}.
    QCoro::Task<> acknowledgeIncident(QString kind, QString id, std::optional<QString> note = std::nullopt);
    QCoro::Task<> snoozeIncident(QString kind, QString id, int minutes);
    // Body: the given object ({reason} from the screens), {} when none.
    QCoro::Task<> escalateIncident(QString kind, QString id, QJsonObject body = {});

    // The new incident as the answer names it ({incident: {...}}); none when it names none.
    QCoro::Task<std::optional<IncidentSummary>> declareIncident(DeclareIncidentInput input);
    QCoro::Task<> patchDeclaredIncident(QString id, DeclaredIncidentPatch changes);
    // Body {summary} when the summary is non-empty, else {}.
    QCoro::Task<> resolveDeclaredIncident(QString id, QString summary = {});
    QCoro::Task<> reassignDeclaredIncident(QString id, QString commander);
    QCoro::Task<> addDeclaredNote(QString id, QString body);
    // channel: internal, customers or status_page.
    QCoro::Task<> postDeclaredComms(QString id, QString channel, QString message);
    QCoro::Task<> mergeDeclaredIncidents(QString id, QStringList sourceIncidentIds);
    QCoro::Task<QList<SimilarIncident>> listSimilarIncidents(QString id);

    QCoro::Task<QList<IncidentTemplate>> listIncidentTemplates();
    // Yields the applied template's name.
    QCoro::Task<QString> applyIncidentTemplate(QString id, QString templateId,
                                               bool publishStatusPage = false);
    QCoro::Task<IncidentExtras> getIncidentExtras(QString id);
    // Body {title} plus assignee only when one is given.
    QCoro::Task<IncidentTask> addIncidentTask(QString id, QString title,
                                              std::optional<QString> assignee = std::nullopt);
    QCoro::Task<> toggleIncidentTask(QString id, QString taskId, bool done);
    QCoro::Task<IncidentRole> assignIncidentRole(QString id, QString roleName, QString assigneeEmail);
    QCoro::Task<WarRoom> provisionIncidentWarRoom(QString id);
    // provider: jitsi, zoom, teams or google_meet.
    QCoro::Task<ConferenceBridge> provisionConferenceBridge(QString id, QString provider);

    QCoro::Task<QList<IncidentLink>> listIncidentLinks(QString id);

    // The postmortem path names the subject derived from the kind (mobileKindToPostmortemSubject).
    // nullopt when the incident has none yet.
    QCoro::Task<std::optional<AiPostmortem>> getAiPostmortem(QString kind, QString id);
    QCoro::Task<AiPostmortem> draftAiPostmortem(QString kind, QString id,
                                                PostmortemDraftOptions options = {});
    // Sends the whole content, unknown fields included.
    QCoro::Task<AiPostmortem> updateAiPostmortem(QString kind, QString id, PostmortemContent content);
    QCoro::Task<AiPostmortem> publishAiPostmortem(QString kind, QString id);

    QCoro::Task<AiInvestigation> investigateIncident(QString kind, QString id, QString prompt = {});
    QCoro::Task<QList<AiApprovalAction>> listPendingAiApprovals();
    // Only the exact decision "reject" rejects; anything else approves.
    QCoro::Task<> decideAiApproval(QString actionId, QString decision);
};

} // namespace tollvane::client
