/*
 * Works out what the incident detail may offer and builds its context lists, all as plain
 * functions of their inputs. appHandlersFor gives the handlers for an incident kind.
 * detailCapabilities combines those handlers with the incident's kind, its resolved status, the
 * read-only role and the number of merge candidates. The other functions derive labels, bridge and
 * runbook targets, the snooze state and the merged list of recent changes.
 */
#include "detail_rules.h"

#include <formatters.h>
#include <link_trust.h>

#include <algorithm>
#include <cmath>

namespace tollvane::incidents {

namespace {

bool isDeclared(const client::IncidentSummary& incident) {
    return incident.kind == QLatin1String("declared");
}

bool isResolved(const client::IncidentSummary& incident) {
    return incident.status == QLatin1String("resolved");
}

} // namespace

DetailHandlers appHandlersFor(const QString& kind) {
    const bool declared = kind == QLatin1String("declared");
    DetailHandlers handlers;
    // Acknowledge, snooze, escalate and client are set for every kind; the other handlers are set
    // only when the kind is "declared".
    handlers.acknowledge = true;
    handlers.snooze = true;
    handlers.escalate = true;
    handlers.reassign = declared;
    handlers.changeSeverity = declared;
    handlers.applyPlay = declared;
    handlers.postComms = declared;
    handlers.resolve = declared;
    handlers.addNote = declared;
    handlers.merged = declared;
    handlers.client = true;
    return handlers;
}

DetailCapabilities detailCapabilities(const client::IncidentSummary& incident, bool readOnly,
                                      const DetailHandlers& handlers, int mergeCandidateCount) {
    DetailCapabilities can;
    // A read-only role gets every capability false, acknowledge included, whatever the handlers
    // are.
    if (readOnly)
        return can;
    const bool declared = isDeclared(incident);
    const bool open = !isResolved(incident);
    // Acknowledge follows only the incident's own flag, not the handlers or whether the incident
    // is declared.
    can.acknowledge = incident.canAcknowledge;
    can.resolve = handlers.resolve && declared && open;
    can.addNote = handlers.addNote && declared;
    can.snooze = handlers.snooze && open;
    can.escalate = handlers.escalate && open;
    can.reassign = handlers.reassign && declared;
    can.changeSeverity = handlers.changeSeverity && declared && open;
    can.responsePlay = handlers.applyPlay && handlers.client && declared && open;
    can.stages = handlers.client && declared && open;
    // Merge builds on stages, so it is offered only for an unresolved declared incident, with a
    // client, that has at least one candidate.
    can.merge = can.stages && mergeCandidateCount > 0;
    can.comms = handlers.postComms && declared;
    // The sticky bar shows when acknowledge, resolve or add-note is possible.
    can.stickyBar = can.acknowledge || can.resolve || can.addNote;
    return can;
}

QList<client::IncidentSummary> mergeCandidates(const QList<client::IncidentSummary>& feed,
                                               const client::IncidentSummary& incident) {
    QList<client::IncidentSummary> out;
    for (const auto& candidate : feed) {
        // Candidates are compared by id, so the held incident is left out even when the feed holds
        // a different copy of it.
        if (isDeclared(candidate) && candidate.id != incident.id && !isResolved(candidate))
            out.append(candidate);
    }
    return out;
}

bool isSnoozed(const std::optional<QString>& snoozedUntil, qint64 nowMs) {
    if (!snoozedUntil)
        return false;
    const QDateTime until = ui::parseIsoInstant(*snoozedUntil);
    // A time that fails to parse counts as not snoozed, and an instant equal to nowMs has already
    // ended.
    return until.isValid() && until.toMSecsSinceEpoch() > nowMs;
}

ContextQuery contextQuery(const client::IncidentSummary& incident) {
    ContextQuery query;
    if (!incident.service.isEmpty() && incident.service != QLatin1String("workspace"))
        query.service = incident.service;
    query.environment = incident.environment.isEmpty() ? QStringLiteral("production") : incident.environment;
    return query;
}

QList<RecentChange> mergeRecentChanges(const std::optional<QList<client::ChangeEvent>>& changeEvents,
                                       const std::optional<QList<client::IncidentTimelineEvent>>& recent) {
    QList<RecentChange> merged;
    // Both sources report the same deploy; one with the same title and time as an earlier row is
    // that row again, and counting it twice would tell a responder of two deploys.
    const auto add = [&merged](double atMs, const QString& kind, const QString& title) {
        // Duplicates are found by a linear scan of the rows kept so far. The scan compares time
        // and title but not kind, so the first row's kind is the one kept.
        const bool seen = std::any_of(merged.cbegin(), merged.cend(), [&](const RecentChange& change) {
            return change.atMs == atMs && change.title == title;
        });
        if (!seen)
            merged.append(RecentChange{atMs, kind, title});
    };
    if (changeEvents) {
        for (const auto& event : *changeEvents)
            add(event.atMs, event.kind, event.title);
    }
    if (recent) {
        for (const auto& event : *recent)
            add(event.atMs, event.kind, event.title);
    }
    // stable_sort keeps rows with equal times in the order they were added, so change events come
    // before recent changes at the same instant. Eight unique rows would be cut to the six newest.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const RecentChange& a, const RecentChange& b) { return a.atMs > b.atMs; });
    if (merged.size() > 6)
        merged.resize(6);
    return merged;
}

QString relationLabel(const QString& relation) {
    QString label = relation;
    // Only the first underscore is replaced: "caused_by_deploy" becomes "caused by_deploy".
    const qsizetype at = label.indexOf(QLatin1Char('_'));
    if (at >= 0)
        label[at] = QLatin1Char(' ');
    return label;
}

QList<client::IncidentRole> replaceRole(QList<client::IncidentRole> roles, const client::IncidentRole& role) {
    // Dropping every role of the same name before appending moves the replaced role to the end of
    // the list.
    roles.removeIf([&](const client::IncidentRole& shown) { return shown.roleName == role.roleName; });
    roles.append(role);
    return roles;
}

bool roleAssignable(const QString& roleName, const QString& email) {
    // Only an at sign is required: "a@b" passes and "ops" fails.
    return !roleName.trimmed().isEmpty() && email.trimmed().contains(QLatin1Char('@'));
}

QString similarSubtitle(const client::SimilarIncident& similar) {
    QString text = similar.matchReason && !similar.matchReason->isEmpty() ? *similar.matchReason
                                                                          : QStringLiteral("Matched service");
    // Non-finite durations are left out. The 'g' format with 10 digits prints 45.0 as "45" and
    // 12.5 as "12.5".
    if (similar.durationMinutes && std::isfinite(*similar.durationMinutes))
        text += QStringLiteral(" · %1m").arg(QString::number(*similar.durationMinutes, 'g', 10));
    return text;
}

QString commsSubmitLabel(const QString& channel) {
    return channel == QLatin1String("status_page") ? QStringLiteral("Publish to status page")
                                                   : QStringLiteral("Post update");
}

QString commsSuccessText(const QString& channel) {
    return channel == QLatin1String("status_page") ? QStringLiteral("Published to status page & subscribers.")
                                                   : QStringLiteral("Stakeholder update posted.");
}

QString bridgeMode(const std::optional<QString>& conferenceUrl, bool declared, bool developmentBuild) {
    const QString url = conferenceUrl.value_or(QString()).trimmed();
    // A link that is empty or only whitespace counts as no link: a declared incident gets "start"
    // and any other incident gets nothing.
    if (url.isEmpty())
        return declared ? QStringLiteral("start") : QString();
    return core::isServiceLinkAllowed(url, developmentBuild) ? QStringLiteral("join") : QString();
}

QString bridgeProviderLabel(const QString& provider) {
    if (provider == QLatin1String("jitsi"))
        return QStringLiteral("Jitsi Meet");
    if (provider == QLatin1String("zoom"))
        return QStringLiteral("Zoom");
    if (provider == QLatin1String("teams"))
        return QStringLiteral("MS Teams");
    if (provider == QLatin1String("google_meet"))
        return QStringLiteral("Google Meet");
    return provider;
}

RunbookTarget runbookTarget(const std::optional<QString>& runbookUrl) {
    RunbookTarget target;
    if (!runbookUrl)
        return target;
    target.url = runbookUrl->trimmed();
    if (target.url.isEmpty())
        return target;
    // A console link becomes the Runbook route and any other link opens externally. The trimmed
    // link is kept in both cases.
    target.kind =
        core::isVesperlineConsoleUrl(target.url) ? RunbookTarget::Kind::Route : RunbookTarget::Kind::External;
    return target;
}

QString handoffText(const client::IncidentSummary& incident, const std::optional<QString>& consoleLink) {
    QString text = client::formatIncidentHandoffMessage(incident);
    if (consoleLink)
        text += QStringLiteral("\nConsole: ") + *consoleLink;
    return text;
}

} // namespace tollvane::incidents
