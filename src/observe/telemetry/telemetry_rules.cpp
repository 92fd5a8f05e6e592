/*
 * Turns received log lines and trace spans into what the telemetry screen shows. It builds a
 * one-line preview per message, collapsing resource JSON to its kind and name. The level and text
 * filters return the positions of the kept items rather than copies. Spans get bar widths and
 * tones, and each item gets a key and a copy text. For logs, logSearchIndex lower-cases once, and
 * filterLogs over that index is the per-keystroke path; the list overload builds a fresh index on
 * each call. Every function here works only from its arguments and the header's constants.
 */
#include "telemetry_rules.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringMatcher>

#include <algorithm>
#include <cmath>

namespace tollvane::observe::telemetry {

namespace {
// Returns a preview only for a trimmed text that starts with "{" and mentions "kind", so most
// plain log lines skip JSON parsing. Invalid JSON or a non-object gives nullopt, and the caller
// falls back to the text.
std::optional<QString> resourcePreview(const QString& trimmed) {
    if (!trimmed.startsWith(QLatin1Char('{')) || !trimmed.contains(QStringLiteral("\"kind\"")))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue kindValue = object.value(QStringLiteral("kind"));
    // A missing or null kind reads "Object". A non-string kind is converted through QVariant, so a
    // number 3 reads "3".
    QString kind = QStringLiteral("Object");
    if (kindValue.isString())
        kind = kindValue.toString();
    else if (!kindValue.isUndefined() && !kindValue.isNull())
        kind = kindValue.toVariant().toString();
    const QJsonObject metadata = object.value(QStringLiteral("metadata")).toObject();
    QString name;
    if (metadata.value(QStringLiteral("name")).isString()) {
        name = metadata.value(QStringLiteral("name")).toString();
    } else if (metadata.value(QStringLiteral("generateName")).isString()) {
        name = metadata.value(QStringLiteral("generateName")).toString();
        while (name.endsWith(QLatin1Char('-')))
            name.chop(1);
    } else {
        name = QStringLiteral("resource");
    }
    // Example: {"kind":"Pod","metadata":{"name":"api"}} gives "[K8s Pod] api", however long the
    // JSON was.
    return QStringLiteral("[K8s %1] %2").arg(kind, name);
}
} // namespace

QString formatLogMessagePreview(const QString& text, int limit) {
    const QString trimmed = text.trimmed();
    if (const auto resource = resourcePreview(trimmed))
        return *resource;
    // A text that fits is returned untrimmed, keeping its surrounding whitespace. Only the cut
    // form is built from the trimmed text: a 300-character message gives its first 240 trimmed
    // characters plus "…".
    if (trimmed.size() <= limit)
        return text;
    return trimmed.left(limit) + QStringLiteral("…");
}

bool isShortened(const QString& message) {
    // A cut message is shortened even when the ellipsis makes its preview as long as the message
    // (241 characters): otherwise its end could never be read.
    const qsizetype length = message.trimmed().size();
    // A resource preview is usually shorter than its JSON, so the second test also marks those
    // messages as shortened.
    return length > LOG_PREVIEW_LIMIT || length > formatLogMessagePreview(message).size();
}

bool severityPasses(const QString& severity, const QString& level) {
    // Any other level, such as "all", lets every line through.
    if (level != QLatin1String("error") && level != QLatin1String("warn") && level != QLatin1String("info"))
        return true;
    const QString s = severity.toLower();
    // Matches are substrings of the lower-cased severity: "CRITICAL" passes error, "warning"
    // passes warn, and the info level also keeps debug lines.
    if (level == QLatin1String("error"))
        return s.contains(QLatin1String("err")) || s.contains(QLatin1String("fatal")) ||
               s.contains(QLatin1String("crit"));
    if (level == QLatin1String("warn"))
        return s.contains(QLatin1String("warn"));
    return s.contains(QLatin1String("info")) || s.contains(QLatin1String("debug"));
}

LogSearchIndex logSearchIndex(const QList<client::LogLine>& lines) {
    LogSearchIndex index;
    index.messages.reserve(lines.size());
    index.severities.reserve(lines.size());
    for (const client::LogLine& line : lines) {
        index.messages.append(line.message.toLower());
        index.severities.append(line.severity.toLower());
    }
    return index;
}

QList<int> filterLogs(const QList<client::LogLine>& lines, const QString& level, const QString& query) {
    return filterLogs(logSearchIndex(lines), level, query);
}

QList<int> filterLogs(const LogSearchIndex& index, const QString& level, const QString& query) {
    const QString needle = query.trimmed().toLower();
    // The matcher is built once per call and reused for every line. The needle is trimmed and
    // lower-cased to match the lower-cased index.
    const QStringMatcher matcher(needle);
    QList<int> kept;
    kept.reserve(index.messages.size());
    for (int i = 0; i < index.messages.size(); ++i) {
        // The severity is already lower-cased: the level test reads the same.
        if (!severityPasses(index.severities.at(i), level))
            continue;
        // An empty query keeps every line that passed the level test. Otherwise the query must be
        // found in the message or in the severity text.
        if (!needle.isEmpty() && matcher.indexIn(index.messages.at(i)) < 0 &&
            matcher.indexIn(index.severities.at(i)) < 0)
            continue;
        kept.append(i);
    }
    return kept;
}

QList<int> filterSpans(const QList<client::SpanSummary>& spans, const QString& filter, const QString& query) {
    const QString needle = query.trimmed().toLower();
    QList<int> kept;
    for (int i = 0; i < spans.size(); ++i) {
        const client::SpanSummary& span = spans.at(i);
        // Any filter value other than "errors" and "slow" applies no span test. The slow limit is
        // inclusive, so exactly 500 ms counts as slow.
        if (filter == QLatin1String("errors") && !(span.errorCount > 0))
            continue;
        if (filter == QLatin1String("slow") && !(span.durationMs >= SLOW_SPAN_MS))
            continue;
        // The query matches the operation name or the trace ID, case-insensitively.
        if (!needle.isEmpty() && !span.operation.contains(needle, Qt::CaseInsensitive) &&
            !span.traceId.contains(needle, Qt::CaseInsensitive))
            continue;
        kept.append(i);
    }
    return kept;
}

double durationScale(const QList<client::SpanSummary>& spans, const QList<int>& kept) {
    // Starting at 1 keeps the scale positive when no span is kept or all durations are below 1 ms,
    // so spanBarPercent never divides by zero.
    double scale = 1;
    for (int i : kept)
        scale = std::max(scale, spans.at(i).durationMs);
    return scale;
}

int spanBarPercent(double durationMs, double scale) {
    // Example: 600 ms over a 1200 ms scale gives 50. 30 ms gives 2.5, which rounds to 3 and is
    // raised to 4 so a short span still shows a sliver. Durations beyond the scale stop at 100.
    const double percent = std::round(durationMs / std::max(scale, 1.0) * 100.0);
    return static_cast<int>(std::clamp(percent, 4.0, 100.0));
}

QString spanBarTone(const client::SpanSummary& span) {
    // Errors take precedence, so a slow span with errors is "danger".
    if (span.errorCount > 0)
        return QStringLiteral("danger");
    if (span.durationMs >= SLOW_SPAN_MS)
        return QStringLiteral("warning");
    return QStringLiteral("primary");
}

QString logCopyText(const client::LogLine& line) {
    return QStringLiteral("%1 [%2] %3").arg(line.ts, line.severity, line.message);
}

QString logKey(int position, const client::LogLine& line) {
    // The position comes first, so two lines with the same time stamp still get different keys.
    return QString::number(position) + QLatin1Char('|') + line.ts;
}

QString spanKey(int position, const client::SpanSummary& span) {
    // Spans of one trace are told apart by their position.
    return span.traceId + QLatin1Char('|') + QString::number(position);
}

} // namespace tollvane::observe::telemetry
