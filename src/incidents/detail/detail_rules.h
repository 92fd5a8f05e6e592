#pragma once

#include <incident_records.h>
#include <link_trust.h>
#include <observability_records.h>

#include <QList>
#include <QString>

#include <optional>

// The incident detail's rules as plain functions: what a responder may do with the held incident,
// which incidents can be merged into it, and how the context lists are put together.
namespace tollvane::incidents {

// Which handlers the host supplied. The app wires every handler, except that the declared-only
// ones exist only while the held incident is declared.
struct DetailHandlers {
    bool acknowledge = false;
    bool snooze = false;
    bool escalate = false;
    bool reassign = false;
    bool changeSeverity = false;
    bool applyPlay = false;
    bool postComms = false;
    bool resolve = false;
    bool addNote = false;
    bool merged = false;
    bool client = false; // the service client is present
};

// The handlers this app supplies for an incident of that kind.
DetailHandlers appHandlersFor(const QString& kind);

struct DetailCapabilities {
    bool acknowledge = false;
    bool resolve = false;
    bool addNote = false;
    bool snooze = false;
    bool escalate = false;
    bool reassign = false;
    bool changeSeverity = false;
    bool responsePlay = false;
    bool stages = false; // Mitigated, Postmortem stage and War-room
    bool merge = false;
    bool comms = false;
    bool stickyBar = false;

    friend bool operator==(const DetailCapabilities&, const DetailCapabilities&) = default;
};

DetailCapabilities detailCapabilities(const client::IncidentSummary& incident, bool readOnly,
                                      const DetailHandlers& handlers, int mergeCandidateCount);

// Declared incidents of the feed other than `incident` that are not resolved, in feed order.
QList<client::IncidentSummary> mergeCandidates(const QList<client::IncidentSummary>& feed,
                                               const client::IncidentSummary& incident);

// snoozedUntil is present and parses to an instant later than `nowMs`.
bool isSnoozed(const std::optional<QString>& snoozedUntil, qint64 nowMs);

// What the context lists are asked for: no service for an empty or "workspace" service, and
// "production" for an empty environment.
struct ContextQuery {
    QString service; // empty: no service
    QString environment;
};
ContextQuery contextQuery(const client::IncidentSummary& incident);

struct RecentChange {
    double atMs = 0;
    QString kind;
    QString title;
    friend bool operator==(const RecentChange&, const RecentChange&) = default;
};

// Change events first, then the recent changes (a failed source is none), newest first with ties
// kept in that order, at most six. A change with the same title and time as an earlier one (the
// same deploy reported by both sources) is listed once.
QList<RecentChange> mergeRecentChanges(const std::optional<QList<client::ChangeEvent>>& changeEvents,
                                       const std::optional<QList<client::IncidentTimelineEvent>>& recent);

// The relation with its first underscore shown as a space.
QString relationLabel(const QString& relation);

// The roles with any role of the same name dropped and `role` appended.
QList<client::IncidentRole> replaceRole(QList<client::IncidentRole> roles, const client::IncidentRole& role);

// A role name and an e-mail address that contains an at sign (both trimmed).
bool roleAssignable(const QString& roleName, const QString& email);

// "{matchReason or 'Matched service'}" plus " · {n}m" when a duration is present.
QString similarSubtitle(const client::SimilarIncident& similar);

QString commsSubmitLabel(const QString& channel);
QString commsSuccessText(const QString& channel);

// Which bridge action the detail offers: "join" for a conference link this build may open (https;
// a development build also takes http), "start" for a declared incident without one, else none. A
// link this build may not open offers neither: the incident has a bridge, just not one to open here.
QString bridgeMode(const std::optional<QString>& conferenceUrl, bool declared,
                   bool developmentBuild = core::isDevelopmentBuild());

// The label of a conference provider ("jitsi" -> "Jitsi Meet"); the key itself when unknown.
QString bridgeProviderLabel(const QString& provider);
inline const QStringList& bridgeProviders() {
    static const QStringList providers{QStringLiteral("jitsi"), QStringLiteral("zoom"),
                                       QStringLiteral("teams"), QStringLiteral("google_meet")};
    return providers;
}

// Where the runbook link leads: nowhere (absent or blank), the Runbook route (console origin) or
// the system browser (the trimmed link).
struct RunbookTarget {
    enum class Kind { None, Route, External };
    Kind kind = Kind::None;
    QString url;
};
RunbookTarget runbookTarget(const std::optional<QString>& runbookUrl);

// The handoff text: the incident's handoff message plus "Console: {url}" when a console link is
// known (the short link when one was made, else the console URL itself).
QString handoffText(const client::IncidentSummary& incident, const std::optional<QString>& consoleLink);

} // namespace tollvane::incidents
