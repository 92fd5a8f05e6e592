/*
 * Derives every value of the home dashboard from plain inputs, with no shared state. summarizeHome
 * first counts actionable incidents (firing plus investigating) and down checks, then settles
 * allClear and the priority incident, and builds the attention rows through attentionItems. Tones,
 * headline, on-call texts and priority texts come last, because they read the counts and allClear
 * computed first.
 */
#include "home_rules.h"

namespace tollvane::incidents::home {

namespace {

// Joins the parts of the on-call subtitle and of the priority meta line.
const QString SEPARATOR = QStringLiteral(" · ");

// Only exactly 1 takes the singular phrase: plural(3, "uptime check down", "uptime checks down")
// gives "3 uptime checks down".
QString plural(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

// Rows are appended in a fixed order (setup, incidents, uptime), and each appears at most once, so
// the list holds zero to three items.
QList<AttentionItem> attentionItems(const HomeInputs& inputs, int actionable, int downChecks) {
    QList<AttentionItem> items;
    if (!inputs.pagingReady) {
        items.append({QStringLiteral("setup"), QStringLiteral("warning"),
                      QStringLiteral("Finish paging setup"),
                      QStringLiteral("Push + on-call rotation required before you can be paged."),
                      QStringLiteral("home-attention-setup")});
    }
    if (actionable > 0) {
        const int firing = inputs.counts.firing;
        const int investigating = inputs.counts.investigating;
        // The breakdown shows only when both counts are nonzero. Firing 2 with investigating 1
        // gives "2 firing · 1 investigating". Firing 3 with investigating 0 falls back to "Open
        // highest priority".
        const QString message =
            firing > 0 && investigating > 0
                ? QStringLiteral("%1 firing · %2 investigating").arg(firing).arg(investigating)
                : QStringLiteral("Open highest priority");
        items.append({QStringLiteral("incidents"), QStringLiteral("danger"),
                      plural(actionable, "incident needs attention", "incidents need attention"), message,
                      QStringLiteral("home-attention-incidents")});
    }
    if (downChecks > 0) {
        items.append({QStringLiteral("uptime"), QStringLiteral("warning"),
                      plural(downChecks, "uptime check down", "uptime checks down"),
                      QStringLiteral("View synthetic checks in Observe"),
                      QStringLiteral("home-attention-uptime")});
    }
    return items;
}

} // namespace

// The match is exact and case-sensitive: only "down" counts, and any other status is treated as
// not down.
int countDownChecks(const QStringList& checkStatuses) {
    return static_cast<int>(checkStatuses.count(QStringLiteral("down")));
}

// An unknown or empty tone falls back to the information icon.
QString attentionIcon(const QString& tone) {
    if (tone == QLatin1String("danger"))
        return QStringLiteral("circle-alert");
    if (tone == QLatin1String("warning"))
        return QStringLiteral("triangle-alert");
    if (tone == QLatin1String("success"))
        return QStringLiteral("circle-check");
    return QStringLiteral("info");
}

HomeSummary summarizeHome(const HomeInputs& inputs) {
    HomeSummary s;
    s.actionable = inputs.counts.firing + inputs.counts.investigating;
    s.downChecks = countDownChecks(inputs.checkStatuses);
    // Paging readiness is part of all clear, so a workspace with no incidents and no down checks
    // but unfinished paging setup is not all clear.
    s.allClear = s.actionable == 0 && s.downChecks == 0 && inputs.pagingReady;
    s.readOnly = inputs.readOnly;

    // Only a firing incident, the first in feed order, sets topIncidentKey. The fallback below
    // fills priorityIncident but leaves topIncidentKey empty, so "open the top incident" goes to
    // the inbox.
    for (const auto& incident : inputs.incidents) {
        if (incident.status == QLatin1String("firing")) {
            s.priorityIncident = incident;
            s.topIncidentKey = incident.key();
            break;
        }
    }
    if (!s.priorityIncident && !inputs.incidents.isEmpty())
        s.priorityIncident = inputs.incidents.constFirst();

    s.attention = attentionItems(inputs, s.actionable, s.downChecks);

    // With nothing actionable, no down checks and paging not ready, heroTone stays empty while
    // statusDotTone still says success.
    s.heroTone = s.actionable > 0   ? QStringLiteral("danger")
                 : s.downChecks > 0 ? QStringLiteral("warning")
                 : s.allClear       ? QStringLiteral("success")
                                    : QString();
    s.statusDotTone = s.actionable > 0   ? QStringLiteral("danger")
                      : s.downChecks > 0 ? QStringLiteral("warning")
                                         : QStringLiteral("success");
    // An empty workspace name is treated the same as no workspace.
    s.workspaceLabel = inputs.workspaceName && !inputs.workspaceName->isEmpty()
                           ? *inputs.workspaceName
                           : QString::fromLatin1(WORKSPACE_FALLBACK_NAME);

    const client::OnCallNow& onCall = inputs.onCallNow;
    const QStringList& responders = onCall.activeResponders;
    if (onCall.enabled) {
        // With three responders and timezone tz, the pill and row title show the first responder
        // and the subtitle reads "tz · +2 more". With none, the generic active texts show and the
        // subtitle is the timezone alone.
        s.onCallPill = responders.isEmpty() ? QStringLiteral("On-call active") : responders.constFirst();
        s.onCallRowTitle = responders.isEmpty() ? QStringLiteral("Rotation active") : responders.constFirst();
        s.onCallRowSubtitle = onCall.timezone;
        if (responders.size() > 1)
            s.onCallRowSubtitle += SEPARATOR + QStringLiteral("+%1 more").arg(responders.size() - 1);
        s.onCallRowIcon = QStringLiteral("calendar-clock");
    } else {
        s.onCallPill = QStringLiteral("Rotation paused");
        s.onCallRowTitle = QStringLiteral("Rotation paused");
        s.onCallRowSubtitle = QStringLiteral("Enable weekly rotation for reliable paging");
        s.onCallRowIcon = QStringLiteral("pause");
    }

    // One actionable incident gives "1 needs you now" and two give "2 need you now". Down checks
    // alone, or unfinished paging setup alone, give "Review workspace".
    if (s.allClear)
        s.headline = QStringLiteral("All clear");
    else if (s.actionable > 0)
        s.headline = plural(s.actionable, "needs you now", "need you now");
    else
        s.headline = QStringLiteral("Review workspace");
    s.line = s.allClear ? QStringLiteral("No incidents or check failures - you're good.")
                        : QStringLiteral("Tap an item below or use the health grid.");

    // Without any incident, the section title and meta stay empty and priorityFiring stays false.
    if (s.priorityIncident) {
        const client::IncidentSummary& incident = *s.priorityIncident;
        s.priorityFiring = incident.status == QLatin1String("firing");
        s.prioritySectionTitle =
            s.priorityFiring ? QStringLiteral("Priority incident") : QStringLiteral("Latest incident");
        // Severity "critical", status "firing" and kind k give "CRITICAL · FIRING · k"; the kind
        // keeps its case.
        s.priorityMeta =
            incident.severity.toUpper() + SEPARATOR + incident.status.toUpper() + SEPARATOR + incident.kind;
    }
    return s;
}

} // namespace tollvane::incidents::home
