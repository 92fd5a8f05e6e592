/*
 * Pure formatting, counting and filtering helpers for the status area, all without state. The
 * filters return indices into the input list rather than copies, so callers read the originals and
 * can use an index as a row key.
 */
#include "status_rules.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace tollvane::observe::status {

namespace {
// FloatingPointShortest gives the shortest text that reads back to the same value, e.g. 12.0 ->
// "12" and 12.5 -> "12.5".
QString shortest(double value) {
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}
} // namespace

// Phases are listed in the fixed order DNS, TCP, TLS, TTFB and absent ones are skipped, e.g. DNS 3
// and TTFB 41.5 give "DNS 3ms · TTFB 41.5ms". When none is present, the total latency is shown
// instead, e.g. "120ms total".
QString formatTimingWaterfall(const client::ProbeResult& result) {
    QStringList phases;
    const std::pair<const char*, const std::optional<double>*> order[] = {
        {"DNS", &result.dnsMs}, {"TCP", &result.tcpMs}, {"TLS", &result.tlsMs}, {"TTFB", &result.ttfbMs}};
    for (const auto& [name, value] : order) {
        if (*value)
            phases.append(QStringLiteral("%1 %2ms").arg(QString::fromLatin1(name), shortest(**value)));
    }
    if (phases.isEmpty())
        return shortest(result.latencyMs) + QStringLiteral("ms total");
    return phases.join(QStringLiteral(" · "));
}

QString formatAvailabilityBadge(std::optional<double> percent) {
    // None, NaN and infinity show an en dash; otherwise two decimals, e.g. 99.9 -> "99.90%".
    if (!percent || !std::isfinite(*percent))
        return QStringLiteral("–");
    return QString::number(*percent, 'f', 2) + QLatin1Char('%');
}

// Matching is exact and case-sensitive; any other status counts only toward total, so up plus down
// can be less than total.
Counts checkCounts(const QList<client::UptimeCheck>& checks) {
    Counts counts;
    for (const auto& check : checks) {
        if (check.status == QLatin1String("up"))
            ++counts.up;
        else if (check.status == QLatin1String("down"))
            ++counts.down;
    }
    counts.total = static_cast<int>(checks.size());
    return counts;
}

QList<int> filterChecks(const QList<client::UptimeCheck>& checks, const QString& filter,
                        const QString& search) {
    // The search is trimmed and lowercased, then matched as a substring of name or url, e.g. " API
    // " matches "Public api".
    const QString needle = search.trimmed().toLower();
    QList<int> kept;
    for (int i = 0; i < checks.size(); ++i) {
        const auto& check = checks.at(i);
        if (filter != QLatin1String("all") && check.status != filter)
            continue;
        if (!needle.isEmpty() && !check.name.toLower().contains(needle) &&
            !check.url.toLower().contains(needle))
            continue;
        kept.append(i);
    }
    return kept;
}

QString statusTitle(const Counts& counts) {
    // Only the down count matters, e.g. down 2 -> "2 degraded".
    return counts.down == 0 ? QStringLiteral("All monitors healthy")
                            : QStringLiteral("%1 degraded").arg(counts.down);
}

QString statusLine(const Counts& counts) {
    return QStringLiteral("%1 of %2 synthetic checks reporting up.").arg(counts.up).arg(counts.total);
}

QString statusPageAddress(const client::StatusPage& page) {
    // A non-empty custom domain wins; otherwise, e.g. slug "main" -> "/status/main".
    if (page.customDomain && !page.customDomain->isEmpty())
        return *page.customDomain;
    return QStringLiteral("/status/") + page.slug;
}

QString statusPageBadge(const client::StatusPage& page) {
    // The master flag takes precedence over visibility, which is uppercased, e.g. "private" ->
    // "PRIVATE"; missing or empty gives "PUBLIC".
    if (page.isMaster.value_or(false))
        return QStringLiteral("MASTER");
    if (page.visibility && !page.visibility->isEmpty())
        return page.visibility->toUpper();
    return QStringLiteral("PUBLIC");
}

Counts probeCounts(const QList<client::ProbeResult>& results) {
    Counts counts;
    for (const auto& result : results) {
        if (result.ok)
            ++counts.up;
    }
    counts.total = static_cast<int>(results.size());
    // Every result counts as up or down here, unlike checkCounts.
    counts.down = counts.total - counts.up;
    return counts;
}

QList<int> filterProbes(const QList<client::ProbeResult>& results, const QString& filter) {
    QList<int> kept;
    for (int i = 0; i < results.size(); ++i) {
        const bool ok = results.at(i).ok;
        // Only "up" and "down" restrict; any other filter, such as "all", keeps every result.
        if ((filter == QLatin1String("up") && !ok) || (filter == QLatin1String("down") && ok))
            continue;
        kept.append(i);
    }
    return kept;
}

QList<int> filterCascades(const QList<client::AlertCascade>& cascades, const QString& filter,
                          const QString& search) {
    // Works like filterChecks, but searches title and summary.
    const QString needle = search.trimmed().toLower();
    QList<int> kept;
    for (int i = 0; i < cascades.size(); ++i) {
        const auto& cascade = cascades.at(i);
        if (filter != QLatin1String("all") && cascade.status != filter)
            continue;
        if (!needle.isEmpty() && !cascade.title.toLower().contains(needle) &&
            !cascade.summary.toLower().contains(needle))
            continue;
        kept.append(i);
    }
    return kept;
}

} // namespace tollvane::observe::status
