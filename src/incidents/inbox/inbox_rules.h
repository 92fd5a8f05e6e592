#pragma once

#include <incident_records.h>

#include <QList>
#include <QString>
#include <optional>

// The inbox's rules, free of any screen: which rows show, which can be acknowledged in bulk, the
// texts that depend on them, and the split layout of the Incidents tab.
namespace tollvane::incidents {

inline constexpr int SPLIT_PANE_MIN_WIDTH = 768;
inline constexpr int MASTER_PANE_MAX_WIDTH = 440;

// The search as typed: trimmed and lower-cased; empty filters nothing.
QString normalizedSearch(const QString& text);
// Title, service, summary or severity contains the normalized search (case-insensitive).
bool matchesSearch(const client::IncidentSummary& incident, const QString& normalized);
// No kind filter (empty) keeps every kind.
bool matchesKind(const client::IncidentSummary& incident, const QString& kind);
// Feed order, first occurrence of each key, kind filter, then search.
QList<client::IncidentSummary> visibleIncidents(const QList<client::IncidentSummary>& feed,
                                                const QString& kind, const QString& search);
// Can be acknowledged and is neither acknowledged nor resolved.
bool isBulkEligible(const client::IncidentSummary& incident);
QString bulkButtonText(int eligible, bool inFlight);
// The bulk button shows for a role that may act and at least two eligible rows.
bool showBulkButton(int eligible, bool readOnly);

struct EmptyStateText {
    QString title;
    QString subtitle;
};
EmptyStateText emptyStateText(bool feedEmpty);

bool useSplitPaneLayout(double windowWidth);
// The master pane's width limit for a layout tier's content maximum width.
int masterPaneMaxWidth(int contentMaxWidth);
// What the split layout selects when nothing is: the first firing incident, else the first one.
std::optional<QString> incidentToAutoSelect(const QList<client::IncidentSummary>& feed);
// The on-call strip's line: the active responders, or the shift alone when nobody is named.
QString onCallRespondersText(const QStringList& activeResponders);

} // namespace tollvane::incidents
