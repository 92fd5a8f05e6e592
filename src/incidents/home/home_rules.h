#pragma once

// The home dashboard's derived values, computed from plain inputs so every rule can be checked
// without an application root.

#include <incident_records.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollvane::incidents::home {

struct HomeInputs {
    client::IncidentCounts counts;
    client::OnCallNow onCallNow;
    QStringList checkStatuses; // the status of every uptime check
    QList<client::IncidentSummary> incidents;
    bool pagingReady = false;
    std::optional<QString> workspaceName; // none: no workspace selected
    bool readOnly = false;
};

// One row of "Needs attention". The tone picks the icon (see attentionIcon).
struct AttentionItem {
    QString id;   // setup, incidents, uptime
    QString tone; // info, warning, danger, success
    QString title;
    QString message;
    QString automationId;
    friend bool operator==(const AttentionItem&, const AttentionItem&) = default;
};

struct HomeSummary {
    int actionable = 0;
    int downChecks = 0;
    bool allClear = false;
    bool readOnly = false;
    // The first firing incident of the feed, else the first incident, else none.
    std::optional<client::IncidentSummary> priorityIncident;
    // The incident "open the top incident" opens: the first firing one; none opens the inbox.
    std::optional<QString> topIncidentKey;
    QList<AttentionItem> attention;

    QString heroTone;      // danger, warning, success, or empty for the ordinary border
    QString statusDotTone; // danger, warning or success
    QString workspaceLabel;
    QString onCallPill;
    QString headline;
    QString line;

    QString onCallRowTitle;
    QString onCallRowSubtitle;
    QString onCallRowIcon; // a calendar while the rotation is on, else a pause sign

    QString prioritySectionTitle; // "Priority incident", "Latest incident" or empty without one
    QString priorityMeta;         // "{SEVERITY} · {STATUS} · {kind}"
    bool priorityFiring = false;
};

inline constexpr char WORKSPACE_FALLBACK_NAME[] = "Tollvane Live";

int countDownChecks(const QStringList& checkStatuses);
HomeSummary summarizeHome(const HomeInputs& inputs);
// The icon name of an attention row's tone: information, warning triangle, alert or check circle.
QString attentionIcon(const QString& tone);

} // namespace tollvane::incidents::home
