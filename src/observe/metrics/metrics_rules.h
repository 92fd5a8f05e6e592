#pragma once

#include <observability_records.h>
#include <observe_scope.h>

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// Rules of the metrics screen: the first window, the sparkline cards and the explorer list.
namespace tollvane::observe::metrics {

inline constexpr int SPARKLINE_BARS = 24;
inline constexpr int SHOWN_METRICS = 80;

// 60 when the presets hold it, else the first preset (60 without presets), clamped for "metrics".
int initialWindowMinutes(const core::observe::Limits& limits);

// A number with the locale's digit grouping, in its shortest decimal form.
QString groupedNumber(double value, const QLocale& locale = QLocale());

struct Sparkline {
    double peak = 1;          // the largest value, at least 1
    double latest = 0;        // the last value, 0 without values
    QList<double> barHeights; // the last 24 values, each max(4, value ÷ peak × 56) points
    bool operator==(const Sparkline&) const = default;
};
Sparkline sparkline(const QList<double>& values);
// "Peak {peak} · Latest {latest}".
QString sparklineHeader(const Sparkline& line, const QLocale& locale = QLocale());

// The distinct non-empty types, in order of first appearance.
QStringList metricTypes(const QList<client::ExplorerMetric>& metrics);
// Positions of the kept metrics: type filter "all" or equal, search in the name or the type.
QList<int> filterMetrics(const QList<client::ExplorerMetric>& metrics, const QString& type,
                         const QString& search);

// "{type} · {points} points".
QString metricSubtitle(const client::ExplorerMetric& metric, const QLocale& locale = QLocale());
// The first aggregation, or "-".
QString metricBadge(const client::ExplorerMetric& metric);
// "Aggregations: {list} · Window: {label}" ("none" for an empty list).
QString metricDetail(const client::ExplorerMetric& metric, const QString& windowLabel);

} // namespace tollvane::observe::metrics
