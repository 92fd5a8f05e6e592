#pragma once

#include <account_records.h>
#include <observability_records.h>

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace tollvane::client {
class VesperlineOnCallClient;
}

// What the telemetry screens of the Observe tab share: the query windows (labels, presets, the
// longest window per signal, the clamp, the default tail), the environment and service scope of the
// log and trace previews, and where a quick hub leads. Pure functions, except loadQueryLimits().
namespace tollvane::core::observe {

using Limits = std::optional<client::QueryLimits>;

inline constexpr int DEFAULT_LONGEST_WINDOW_MINUTES = 10080;
inline constexpr int DEFAULT_TAIL_MINUTES = 30;

// "15 min", "1 hour", … from the fixed table, else "{n} days", "{n} hours" or "{n} min".
QString labelRangeMinutes(int minutes);

struct RangePreset {
    int minutes = 0;
    QString label;
    bool operator==(const RangePreset&) const = default;
};
// The limits' presets in their order, or 15, 60, 360, 1440, 10080 without limits.
QList<RangePreset> rangesFromLimits(const Limits& limits);

// signal: "logs", "traces", "metrics" or "any".
int maxWindowMinutesForSignal(const Limits& limits, const QString& signal);
int clampWindowMinutes(int minutes, const Limits& limits, const QString& signal = QStringLiteral("metrics"));
int defaultTailMinutes(const Limits& limits, const QString& signal = QStringLiteral("logs"));

// The trimmed request when it is one of envs, else the first of envs, else the fallback.
QString resolveActiveEnvironment(const QString& requested, const QStringList& envs,
                                 const QString& fallback = QStringLiteral("development"));

// The scope of the log and trace previews, from the route's parameters, the lock to the selected
// incident and that incident.
struct TailScopeInput {
    std::optional<QString> routeEnv;
    std::optional<QString> routeService; // present but empty: no service, no fallback
    bool lockToIncident = false;
    std::optional<QString> incidentEnv;
    std::optional<QString> incidentService;
};
QString requestedEnvironment(const TailScopeInput& input);
std::optional<QString> scopeService(const TailScopeInput& input);
// The chosen environment after the request or the list changed.
QString followChosenEnvironment(const QString& chosen, const QString& requested, const QStringList& envs);
bool showEnvPicker(bool lockToIncident, const QStringList& envs);
// "{service} · {env}", or "{env}" without a service.
QString scopeLabel(const QString& env, const std::optional<QString>& service);

// Where a quick hub leads. Keys are matched as whole words of the lower-cased id (split at any
// character that is not a letter or digit) and as whole segments of the path, singular or plural,
// so "catalog" is no log hub and "maintenance" no AI hub. A hub no rule claims opens the console
// link screen with its title, its path and the back label "Observe".
struct HubTarget {
    QString route;
    QVariantMap params;
};
HubTarget routeForHub(const QString& id, const QString& title, const QString& path);

// The selected workspace's limits when its membership carries them.
Limits workspaceLimits(const QList<client::WorkspaceMembership>& memberships,
                       const std::optional<QString>& orgId);
// The workspace's limits, else getQueryLimits; none while it fails (no message).
QCoro::Task<Limits> loadQueryLimits(client::VesperlineOnCallClient& client, Limits workspace);

} // namespace tollvane::core::observe
