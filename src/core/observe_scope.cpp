#include "observe_scope.h"

#include "navigation_routes.h"

#include <vesperline_on_call_client.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace tollvane::core::observe {

QString labelRangeMinutes(int minutes) {
    static const QHash<int, QString> table = {
        {15, QStringLiteral("15 min")},      {60, QStringLiteral("1 hour")},
        {360, QStringLiteral("6 hours")},    {1440, QStringLiteral("24 hours")},
        {10080, QStringLiteral("7 days")},   {43200, QStringLiteral("30 days")},
        {129600, QStringLiteral("90 days")},
    };
    if (const auto it = table.constFind(minutes); it != table.cend())
        return *it;
    if (minutes != 0 && minutes % 1440 == 0)
        return QStringLiteral("%1 days").arg(minutes / 1440);
    if (minutes != 0 && minutes % 60 == 0)
        return QStringLiteral("%1 hours").arg(minutes / 60);
    return QStringLiteral("%1 min").arg(minutes);
}

QList<RangePreset> rangesFromLimits(const Limits& limits) {
    const QList<int> minutes = limits ? limits->rangePresetsMinutes : QList<int>{15, 60, 360, 1440, 10080};
    QList<RangePreset> presets;
    for (int m : minutes)
        presets.append({m, labelRangeMinutes(m)});
    return presets;
}

namespace {
std::optional<int> entry(const QJsonObject& raw, const QString& key) {
    const QJsonValue value = raw.value(key);
    if (!value.isDouble())
        return std::nullopt;
    return static_cast<int>(value.toDouble());
}
} // namespace

int maxWindowMinutesForSignal(const Limits& limits, const QString& signal) {
    if (!limits)
        return DEFAULT_LONGEST_WINDOW_MINUTES;
    const QJsonObject& raw = limits->maxWindowMinutes.raw;
    std::optional<int> result = entry(raw, QStringLiteral("any"));
    if (signal != QLatin1String("any")) {
        if (const auto own = entry(raw, signal))
            result = own;
    }
    if (!result)
        result = entry(raw, QStringLiteral("metrics"));
    return result.value_or(DEFAULT_LONGEST_WINDOW_MINUTES);
}

int clampWindowMinutes(int minutes, const Limits& limits, const QString& signal) {
    return std::min(std::max(minutes, 1), maxWindowMinutesForSignal(limits, signal));
}

int defaultTailMinutes(const Limits& limits, const QString& signal) {
    return clampWindowMinutes(DEFAULT_TAIL_MINUTES, limits, signal);
}

QString resolveActiveEnvironment(const QString& requested, const QStringList& envs, const QString& fallback) {
    const QString wanted = requested.trimmed();
    if (!wanted.isEmpty() && envs.contains(wanted))
        return wanted;
    if (!envs.isEmpty())
        return envs.first();
    return fallback;
}

QString requestedEnvironment(const TailScopeInput& input) {
    if (input.routeEnv)
        return *input.routeEnv;
    if (input.lockToIncident && input.incidentEnv)
        return *input.incidentEnv;
    return {};
}

std::optional<QString> scopeService(const TailScopeInput& input) {
    if (input.routeService) {
        if (input.routeService->isEmpty())
            return std::nullopt;
        return input.routeService;
    }
    if (input.lockToIncident && input.incidentService && !input.incidentService->isEmpty())
        return input.incidentService;
    return std::nullopt;
}

QString followChosenEnvironment(const QString& chosen, const QString& requested, const QStringList& envs) {
    if (!requested.trimmed().isEmpty())
        return resolveActiveEnvironment(requested, envs);
    if (envs.isEmpty())
        return chosen;
    return envs.contains(chosen) ? chosen : envs.first();
}

bool showEnvPicker(bool lockToIncident, const QStringList& envs) {
    return !lockToIncident && envs.size() > 1;
}

QString scopeLabel(const QString& env, const std::optional<QString>& service) {
    if (service && !service->isEmpty())
        return *service + QStringLiteral(" · ") + env;
    return env;
}

namespace {
QSet<QString> words(const QString& text) {
    static const QRegularExpression separator(QStringLiteral("[^a-z0-9]+"));
    const QStringList parts = text.toLower().split(separator, Qt::SkipEmptyParts);
    return QSet<QString>(parts.cbegin(), parts.cend());
}

bool anyOf(const QSet<QString>& have, const std::vector<const char*>& keys) {
    for (const char* key : keys) {
        const QString word = QString::fromLatin1(key);
        if (have.contains(word) || have.contains(word + QLatin1Char('s')))
            return true;
    }
    return false;
}
} // namespace

HubTarget routeForHub(const QString& id, const QString& title, const QString& path) {
    using namespace routes;
    const QSet<QString> idWords = words(id);
    const QSet<QString> pathWords = words(path);
    struct Rule {
        std::vector<const char*> idKeys;
        std::vector<const char*> pathKeys;
        const char* route;
    };
    static const Rule rules[] = {
        {{"log"}, {"log"}, Logs},
        {{"trace"}, {"trace"}, Traces},
        {{"alert", "slo"}, {"alert", "slo"}, AlertsSlos},
        {{"security"}, {"security"}, Security},
        {{"carbon", "green", "greenops"}, {"carbon"}, Carbon},
        {{"cascade"}, {"cascade"}, Cascades},
        {{"assistant", "ai"}, {"ai", "agent"}, AiTriage},
        {{"service"}, {"service"}, Services},
        {{"uptime", "status"}, {"uptime", "status"}, Status},
        {{"dashboard", "metric"}, {"metric", "dashboard"}, Metrics},
    };
    for (const Rule& rule : rules) {
        if (anyOf(idWords, rule.idKeys) || anyOf(pathWords, rule.pathKeys))
            return {QString::fromLatin1(rule.route), {}};
    }
    return {QString::fromLatin1(Console),
            {{QStringLiteral("title"), title},
             {QStringLiteral("path"), path},
             {QStringLiteral("backLabel"), QStringLiteral("Observe")}}};
}

Limits workspaceLimits(const QList<client::WorkspaceMembership>& memberships,
                       const std::optional<QString>& orgId) {
    if (!orgId)
        return std::nullopt;
    for (const auto& membership : memberships) {
        if (membership.id == *orgId)
            return membership.queryLimits;
    }
    return std::nullopt;
}

QCoro::Task<Limits> loadQueryLimits(client::VesperlineOnCallClient& client, Limits workspace) {
    if (workspace)
        co_return workspace;
    try {
        co_return co_await client.getQueryLimits();
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace tollvane::core::observe
