#pragma once

#include <observability_records.h>

#include <QList>
#include <QString>

#include <optional>

// Rules of the availability screens: the status counts and filters, the status page rows, the
// probe timing waterfall and the availability badge, and the cascade filter.
namespace tollvane::observe::status {

inline constexpr int SHOWN_PROBES = 40;

// "DNS {n}ms · TCP {n}ms · TLS {n}ms · TTFB {n}ms" for the phases present, else "{latencyMs}ms total".
QString formatTimingWaterfall(const client::ProbeResult& result);
// "99.90%" for a finite number, "–" otherwise.
QString formatAvailabilityBadge(std::optional<double> percent);

struct Counts {
    int up = 0;
    int down = 0;
    int total = 0;
    bool operator==(const Counts&) const = default;
};
Counts checkCounts(const QList<client::UptimeCheck>& checks);
// filter: "all", "up", "down" (a check's status); search in the name or the URL.
QList<int> filterChecks(const QList<client::UptimeCheck>& checks, const QString& filter,
                        const QString& search);
QString statusTitle(const Counts& counts);
QString statusLine(const Counts& counts);

// The page's custom domain, else "/status/{slug}".
QString statusPageAddress(const client::StatusPage& page);
// "MASTER", else the visibility upper-cased, else "PUBLIC".
QString statusPageBadge(const client::StatusPage& page);

Counts probeCounts(const QList<client::ProbeResult>& results);
// filter: "all", "up" (ok), "down" (not ok).
QList<int> filterProbes(const QList<client::ProbeResult>& results, const QString& filter);

// filter: "all" or a cascade's status; search in the title or the summary.
QList<int> filterCascades(const QList<client::AlertCascade>& cascades, const QString& filter,
                          const QString& search);

} // namespace tollvane::observe::status
