/*
 * Maps feature keys to bundled icon names through one ordered table that feeds both a hash lookup
 * and the key list, so the two always hold the same keys. It also formats the snapshot scope line
 * and shapes the operations panel: it trims the action and schedule answers to OPS_PANEL_LIMIT
 * rows, formats their lines and notes, and decides whether the panel shows at all. The functions
 * hold no state beyond function-local statics that are built on first call and never change.
 */
#include "overview_rules.h"

#include <QHash>

namespace tollvane::observe::overview {

namespace {
// The single source for both lookups; the order of entries here is the order featureIconKeys
// returns, and each key appears once.
const QList<std::pair<const char*, const char*>>& table() {
    static const QList<std::pair<const char*, const char*>> entries = {
        // telemetry
        {"logs", "list-checks"},
        {"metrics", "activity"},
        {"traces", "arrow-left-right"},
        {"span", "arrow-left-right"},
        {"apm", "gauge"},
        {"infrastructure", "server"},
        {"kubernetes", "server"},
        {"cloud-monitoring", "globe"},
        {"aws", "globe"},
        {"azure", "globe"},
        {"gcp", "globe"},
        {"containers", "server"},
        {"hosts", "server"},
        {"network", "globe"},
        {"databases", "server"},
        {"alerts", "siren"},
        {"incidents", "flame"},
        {"dashboards", "gauge"},
        {"slo", "circle-check"},
        {"rum", "users"},
        {"synthetic", "monitor"},
        {"profiling", "clock"},
        {"error-tracking", "circle-alert"},
        {"security", "shield"},
        {"ai-observability", "sparkles"},
        {"integrations", "zap"},
        // brand
        {"brand-glyph", "zap"},
        {"mascot-vision", "search"},
        {"mascot-ai-agent", "sparkles"},
        {"mascot-tollvane", "sparkles"},
        // features
        {"preferences", "settings"},
        {"compliance-checklist", "list-checks"},
        {"user-activity", "user"},
        {"portfolio", "building-2"},
        {"single-sign-on-sso", "key-round"},
        {"billing-details", "building-2"},
        {"service-health", "activity"},
        {"service-catalog", "server"},
        {"incident-timeline", "calendar-clock"},
        {"alerting", "bell"},
        {"account-security", "lock"},
        {"green-cloud-sustainability", "leaf"},
        {"workspace", "building-2"},
        {"mobile", "phone"},
    };
    return entries;
}
} // namespace

QString obsFeatureIconSource(const QString& key) {
    // Built once on first use, thread-safe as a function-local static; value() gives an empty
    // QString for a key not in the table, e.g. "unknown" -> "".
    static const QHash<QString, QString> byKey = [] {
        QHash<QString, QString> map;
        for (const auto& [k, icon] : table())
            map.insert(QString::fromLatin1(k), QString::fromLatin1(icon));
        return map;
    }();
    return byKey.value(key);
}

const QStringList& featureIconKeys() {
    // Keys are copied in table order, so a view that iterates them lists the groups as the table
    // does.
    static const QStringList keys = [] {
        QStringList list;
        for (const auto& entry : table())
            list.append(QString::fromLatin1(entry.first));
        return list;
    }();
    return keys;
}

// When not incident-scoped, service and env are ignored; otherwise, e.g. (true, "api", "") ->
// "Incident · api" and (true, "", "") -> "Incident".
QString snapshotScopeLine(bool incidentScoped, const QString& service, const QString& env) {
    if (!incidentScoped)
        return QStringLiteral("Workspace · all services");
    QStringList parts{QStringLiteral("Incident")};
    if (!service.isEmpty())
        parts.append(service);
    if (!env.isEmpty())
        parts.append(env);
    return parts.join(QStringLiteral(" · "));
}

QList<client::AiApprovalAction> panelActions(const QList<client::AiApprovalAction>& answer) {
    // mid returns the whole list when it is shorter than the limit, and an empty list for an empty
    // answer.
    return answer.mid(0, OPS_PANEL_LIMIT);
}

QList<client::SleepSchedule> wakeSchedules(const QList<client::SleepSchedule>& answer) {
    QList<client::SleepSchedule> kept;
    for (const client::SleepSchedule& schedule : answer) {
        // The limit counts only kept schedules, so disabled ones do not use up places: of 8
        // schedules with the 2nd and 4th disabled, the 1st, 3rd, 5th, 6th and 7th are kept.
        if (kept.size() >= OPS_PANEL_LIMIT)
            break;
        if (schedule.enabled)
            kept.append(schedule);
    }
    return kept;
}

QString wakeScheduleLine(const client::SleepSchedule& schedule) {
    // Parts are not checked, so an empty namespace still yields "cluster/".
    const QString target = schedule.cluster + QLatin1Char('/') + schedule.namespaceName;
    return schedule.dryRun ? target + QStringLiteral(" · dry-run") : target;
}

QString wakeQueuedNote(const client::SleepSchedule& schedule) {
    return QStringLiteral("Emergency wake queued for %1/%2.").arg(schedule.cluster, schedule.namespaceName);
}

// A non-empty note alone is enough, e.g. (0, 0, "Action rejected.") -> true.
bool opsPanelShown(qsizetype actions, qsizetype schedules, const QString& note) {
    return actions > 0 || schedules > 0 || !note.isEmpty();
}

} // namespace tollvane::observe::overview
