#pragma once

#include <observability_records.h>

#include <QList>
#include <QString>
#include <QStringList>

// Rules of the log and trace previews: the message preview, the level and span filters, the span
// bars and the texts a copy hands over.
namespace tollvane::observe::telemetry {

inline constexpr int LOG_PREVIEW_LIMIT = 240;
inline constexpr int LOG_REQUEST_LIMIT = 100;
inline constexpr int SPAN_REQUEST_LIMIT = 60;
inline constexpr double SLOW_SPAN_MS = 500;

// "[K8s {kind}] {name}" for a resource object, else the message, cut at the limit with "…".
QString formatLogMessagePreview(const QString& text, int limit = LOG_PREVIEW_LIMIT);
// The trimmed message is longer than its preview, or was cut at the limit.
bool isShortened(const QString& message);

// level: "all", "error", "warn", "info".
bool severityPasses(const QString& severity, const QString& level);
// The positions of the kept lines, in the order received.
QList<int> filterLogs(const QList<client::LogLine>& lines, const QString& level, const QString& query);
// The received lines' messages and severities lower-cased once, so that filtering on every keystroke
// does not lower-case every line again.
struct LogSearchIndex {
    QStringList messages;
    QStringList severities;
};
LogSearchIndex logSearchIndex(const QList<client::LogLine>& lines);
// The same filter over an index made of the same lines.
QList<int> filterLogs(const LogSearchIndex& index, const QString& level, const QString& query);

// filter: "all", "errors", "slow".
QList<int> filterSpans(const QList<client::SpanSummary>& spans, const QString& filter, const QString& query);
// The largest duration among the kept spans, and at least 1.
double durationScale(const QList<client::SpanSummary>& spans, const QList<int>& kept);
// The bar's filled width in percent: duration over scale, rounded, kept between 4 and 100.
int spanBarPercent(double durationMs, double scale);
// "danger" with errors, "warning" when slow, else "primary".
QString spanBarTone(const client::SpanSummary& span);

// "{ts} [{severity}] {message}".
QString logCopyText(const client::LogLine& line);
// The key of an item: position and time stamp (logs), trace ID and position (spans).
QString logKey(int position, const client::LogLine& line);
QString spanKey(int position, const client::SpanSummary& span);

} // namespace tollvane::observe::telemetry
