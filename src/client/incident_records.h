#pragma once

// Records of the incident operations. Records read from the service keep the object they came from
// in `raw`; toJson writes the typed fields over it.

#include "json_fields.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollvane::client {

// One incident of the feed; also the `incident` of IncidentDetail.
struct IncidentSummary {
    QString kind; // alert, uptime, declared, slo
    QString id;
    QString title;
    QString summary;
    QString severity;
    QString status;
    QString service;
    QString environment;
    QString startedAt;
    bool canAcknowledge = false;
    std::optional<QString> consoleUrl;
    QString deepLink;
    std::optional<QString> deepLinkLogs;
    std::optional<QString> deepLinkTraces;
    std::optional<QString> snoozedUntil;
    std::optional<QString> conferenceUrl;
    QJsonObject raw;

    // "{kind}:{id}", the key of lists and selections.
    QString key() const { return kind + QLatin1Char(':') + id; }

    TOLLVANE_JSON_RECORD(IncidentSummary)
};

struct IncidentCounts {
    int firing = 0;
    int acknowledged = 0;
    int investigating = 0;
    int resolved = 0;

    TOLLVANE_JSON_RECORD(IncidentCounts)
};

// Who is on call right now (carried by the feed and the home snapshot).
struct OnCallNow {
    bool enabled = false;
    QString timezone;
    QStringList activeResponders;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(OnCallNow)
};

// The answer of listIncidents. The service sends counts and onCallNow with every feed; the client
// adds no defaults, so a missing one stays nullopt.
struct IncidentFeed {
    QList<IncidentSummary> incidents;
    std::optional<IncidentCounts> counts;
    std::optional<OnCallNow> onCallNow;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentFeed)
};

struct ListIncidentsOptions {
    ListIncidentsOptions() = default; // not an aggregate: see the note on RequestOptions
    std::optional<QString> status;    // active, all, or a feed status
    std::optional<QString> kind;
    std::optional<int> limit;
};

struct IncidentTimelineEntry {
    QString id;
    QString ts;
    QString kind;
    std::optional<QString> actor;
    QString summary;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentTimelineEntry)
};

struct IncidentLinks {
    QString logsUrl;
    QString tracesUrl;
    QString serviceUrl;
    std::optional<QString> runbookUrl;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentLinks)
};

struct IncidentDetail {
    IncidentSummary incident;
    QList<IncidentTimelineEntry> timeline; // in the order sent
    IncidentLinks links;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentDetail)
};

// Body of declareIncident; absent optional fields are left out, autoBridge is sent only when true.
struct DeclareIncidentInput {
    DeclareIncidentInput() = default; // not an aggregate: see the note on RequestOptions
    QString title;
    std::optional<QString> summary;
    QString severity = QStringLiteral("P2"); // P1..P4
    std::optional<QString> service;
    std::optional<QString> environment;
    std::optional<QString> commander; // e-mail address in lower case
    std::optional<QString> conferenceUrl;
    QString incidentType = QStringLiteral("infrastructure");
    QString incidentMode = QStringLiteral("standard");
    bool autoBridge = false;

    QJsonObject toJson() const;
};

// Body of patchDeclaredIncident: the screens change either the severity or the status
// (mitigated, postmortem).
struct DeclaredIncidentPatch {
    DeclaredIncidentPatch() = default; // not an aggregate: see the note on RequestOptions
    std::optional<QString> severity;
    std::optional<QString> status;

    QJsonObject toJson() const;
};

struct IncidentTemplate {
    QString id;
    QString name;
    QString severity;
    QJsonArray defaultTasks; // only its length is shown
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentTemplate)
};

struct IncidentRole {
    QString id;
    QString roleName;
    QString assigneeEmail;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentRole)
};

struct IncidentTask {
    QString id;
    QString title;
    bool done = false;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentTask)
};

struct IncidentExtras {
    QList<IncidentRole> roles;
    QList<IncidentTask> tasks;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentExtras)
};

struct WarRoom {
    QString channelName;
    QString note;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(WarRoom)
};

struct ConferenceBridge {
    std::optional<QString> conferenceUrl;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ConferenceBridge)
};

struct SimilarIncident {
    QString id;
    QString title;
    QString severity;
    std::optional<QString> matchReason;
    std::optional<double> durationMinutes;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(SimilarIncident)
};

// A link to a related incident.
struct IncidentLink {
    QString id;
    QString relation;
    QString peerTitle;
    QString peerSeverity;
    QString peerStatus;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(IncidentLink)
};

struct ContributingFactor {
    QString factor;
    QStringList evidenceRefs;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ContributingFactor)
};

struct PostmortemActionItem {
    QString title;
    QString status; // "done" means finished
    std::optional<QString> owner;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(PostmortemActionItem)
};

struct PostmortemTimelineItem {
    QString at;
    QString event;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(PostmortemTimelineItem)
};

// Unknown fields (kept in raw) are sent back unchanged when the postmortem is edited.
struct PostmortemContent {
    PostmortemContent() = default; // not an aggregate: see the note on RequestOptions
    QString title;
    QString summary;
    QString impact;
    QString detection;
    QString resolution;
    QList<ContributingFactor> contributingFactors;
    QList<PostmortemActionItem> actionItems;
    QList<PostmortemTimelineItem> timeline;
    QStringList gaps; // statements a human must verify
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(PostmortemContent)
};

struct AiPostmortem {
    QString status; // draft, published
    std::optional<QString> markdown;
    PostmortemContent content;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AiPostmortem)
};

// Options of draftAiPostmortem; `notes` is sent only when non-empty.
struct PostmortemDraftOptions {
    PostmortemDraftOptions() = default;  // not an aggregate: see the note on RequestOptions
    std::optional<QString> templateName; // "template": standard, customer_facing, security
    std::optional<QString> notes;

    QJsonObject toJson() const;
};

struct AiHypothesis {
    QString title;
    QString rationale;
    QStringList evidence;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AiHypothesis)
};

struct AiRecommendedAction {
    QString id; // "ack-and-page" is the one the application can carry out itself
    QString title;
    QString commandOrCheck;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AiRecommendedAction)
};

struct AiInvestigation {
    QString headline;
    QString confidence;
    QStringList limits;
    QList<AiHypothesis> hypotheses;
    QList<AiRecommendedAction> recommendedActions;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AiInvestigation)
};

struct AiApprovalPayload {
    std::optional<QString> cluster;
    std::optional<QString> namespaceName; // "namespace"
    std::optional<QString> name;
    std::optional<QString> pod;
    std::optional<QString> deployment;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AiApprovalPayload)
};

struct AiApprovalAction {
    QString id;
    QString actionType;
    std::optional<AiApprovalPayload> payload;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AiApprovalAction)
};

// declared -> incident, slo -> slo, uptime -> synthetic, anything else -> alert_rule.
QString mobileKindToPostmortemSubject(const QString& kind);

// Title, summary, an empty line, "Open in Tollvane: {deepLink}", then the logs and traces links
// when present; joined with line feeds.
QString formatIncidentHandoffMessage(const IncidentSummary& incident);

} // namespace tollvane::client
