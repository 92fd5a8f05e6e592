/*
 * Pure helpers behind the metrics screen: they pick the starting window from the configured
 * presets, turn a value series into a sparkline's peak, latest value and bar heights, and turn
 * explorer metrics into type lists, filtered index lists and display strings. None of them holds
 * state; each reads only its arguments, and the string builders share groupedNumber so every
 * figure goes through the same locale rule.
 */
#include "metrics_rules.h"

#include <QSet>

#include <algorithm>

namespace tollvane::observe::metrics {

namespace obs = core::observe;

int initialWindowMinutes(const obs::Limits& limits) {
    // The presets replace 60 only when they are non-empty and lack 60: presets {15, 30} start at
    // 15, presets {30, 60} stay at 60, and either result still passes through the clamp.
    int window = 60;
    if (limits && !limits->rangePresetsMinutes.isEmpty() && !limits->rangePresetsMinutes.contains(60))
        window = limits->rangePresetsMinutes.first();
    return obs::clampWindowMinutes(window, limits, QStringLiteral("metrics"));
}

QString groupedNumber(double value, const QLocale& locale) {
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

Sparkline sparkline(const QList<double>& values) {
    // Peak starts at 1, so a series of small or negative values never divides by less than 1.
    Sparkline line;
    for (double v : values)
        line.peak = std::max(line.peak, v);
    line.latest = values.isEmpty() ? 0 : values.last();
    const qsizetype first = std::max<qsizetype>(0, values.size() - SPARKLINE_BARS);
    for (qsizetype i = first; i < values.size(); ++i)
        line.barHeights.append(std::max(4.0, values.at(i) / line.peak * 56.0));
    return line;
}

QString sparklineHeader(const Sparkline& line, const QLocale& locale) {
    return QStringLiteral("Peak %1 · Latest %2")
        .arg(groupedNumber(line.peak, locale), groupedNumber(line.latest, locale));
}

QStringList metricTypes(const QList<client::ExplorerMetric>& metrics) {
    QStringList types;
    for (const auto& metric : metrics) {
        if (!metric.type.isEmpty() && !types.contains(metric.type))
            types.append(metric.type);
    }
    return types;
}

QList<int> filterMetrics(const QList<client::ExplorerMetric>& metrics, const QString& type,
                         const QString& search) {
    // Matching ignores case; a blank or whitespace-only search keeps every metric that passes the
    // type test, and the returned ints index the input list.
    const QString needle = search.trimmed().toLower();
    QList<int> kept;
    for (int i = 0; i < metrics.size(); ++i) {
        const auto& metric = metrics.at(i);
        if (type != QLatin1String("all") && metric.type != type)
            continue;
        if (!needle.isEmpty() && !metric.name.toLower().contains(needle) &&
            !metric.type.toLower().contains(needle))
            continue;
        kept.append(i);
    }
    return kept;
}

QString metricSubtitle(const client::ExplorerMetric& metric, const QLocale& locale) {
    return QStringLiteral("%1 · %2 points").arg(metric.type, groupedNumber(metric.points, locale));
}

QString metricBadge(const client::ExplorerMetric& metric) {
    return metric.aggregations.isEmpty() ? QStringLiteral("-") : metric.aggregations.first();
}

QString metricDetail(const client::ExplorerMetric& metric, const QString& windowLabel) {
    const QString list = metric.aggregations.isEmpty() ? QStringLiteral("none")
                                                       : metric.aggregations.join(QStringLiteral(", "));
    return QStringLiteral("Aggregations: %1 · Window: %2").arg(list, windowLabel);
}

} // namespace tollvane::observe::metrics
