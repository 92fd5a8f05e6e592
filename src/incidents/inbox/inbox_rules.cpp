/*
 * Pure inbox decisions over incident summaries, with no widget state. visibleIncidents normalizes
 * the search once, drops repeated keys in feed order, and then applies matchesKind and
 * matchesSearch to each remaining row. The bulk-acknowledge helpers, empty-state texts,
 * split-layout widths, auto-selection and on-call line are separate functions. The screens call
 * them with values they already hold.
 */
#include "inbox_rules.h"

#include <QSet>
#include <cmath>

namespace tollvane::incidents {

QString normalizedSearch(const QString& text) {
    return text.trimmed().toLower();
}

bool matchesSearch(const client::IncidentSummary& incident, const QString& normalized) {
    if (normalized.isEmpty())
        return true;
    // The needle is already lower-cased but the fields are not, so the comparison is
    // case-insensitive: searching "db" matches a service named "DB-primary".
    for (const QString* field : {&incident.title, &incident.service, &incident.summary, &incident.severity}) {
        if (field->contains(normalized, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool matchesKind(const client::IncidentSummary& incident, const QString& kind) {
    return kind.isEmpty() || incident.kind == kind;
}

QList<client::IncidentSummary> visibleIncidents(const QList<client::IncidentSummary>& feed,
                                                const QString& kind, const QString& search) {
    const QString needle = normalizedSearch(search);
    QSet<QString> seen;
    QList<client::IncidentSummary> rows;
    for (const auto& incident : feed) {
        const QString key = incident.key();
        // A key is marked seen even when its first row fails the filters, so a later duplicate
        // with the same key can never show in its place.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        if (matchesKind(incident, kind) && matchesSearch(incident, needle))
            rows.append(incident);
    }
    return rows;
}

bool isBulkEligible(const client::IncidentSummary& incident) {
    return incident.canAcknowledge && incident.status != QLatin1String("acknowledged") &&
           incident.status != QLatin1String("resolved");
}

QString bulkButtonText(int eligible, bool inFlight) {
    return inFlight ? QStringLiteral("Acknowledging…") : QStringLiteral("Ack all (%1)").arg(eligible);
}

bool showBulkButton(int eligible, bool readOnly) {
    // A single eligible row gets no bulk button; eligible 2 shows it, labelled "Ack all (2)" by
    // bulkButtonText.
    return !readOnly && eligible >= 2;
}

EmptyStateText emptyStateText(bool feedEmpty) {
    if (feedEmpty)
        return {QStringLiteral("All systems operational"),
                QStringLiteral("No firing alerts, uptime outages, or SLO burns in this workspace.")};
    return {QStringLiteral("No incidents match filters"),
            QStringLiteral("Try All status or another kind filter.")};
}

bool useSplitPaneLayout(double windowWidth) {
    return windowWidth >= SPLIT_PANE_MIN_WIDTH;
}

int masterPaneMaxWidth(int contentMaxWidth) {
    // Example: contentMaxWidth 1000 gives lround(420) = 420, under the 440 cap; 1200 gives 504, so
    // 440 is returned.
    return std::min(MASTER_PANE_MAX_WIDTH, static_cast<int>(std::lround(0.42 * contentMaxWidth)));
}

std::optional<QString> incidentToAutoSelect(const QList<client::IncidentSummary>& feed) {
    if (feed.isEmpty())
        return std::nullopt;
    for (const auto& incident : feed) {
        // Among several firing incidents, feed order decides. With none firing, the first row is
        // chosen whatever its status.
        if (incident.status == QLatin1String("firing"))
            return incident.key();
    }
    return feed.first().key();
}

QString onCallRespondersText(const QStringList& activeResponders) {
    return activeResponders.isEmpty() ? QStringLiteral("Scheduled shift active")
                                      : activeResponders.join(QStringLiteral(", "));
}

} // namespace tollvane::incidents
