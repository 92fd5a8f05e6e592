// Decoding the incident feed as the client receives it: the response body's bytes to an
// IncidentFeed (JSON parse, typed fields, defaults for missing or ill-typed values), for a feed of
// 200 and of 10,000 incidents. `per_incident` is the time per incident; the 200-incident feed
// should decode in under 1 ms. Measure a Release build (in Debug the client library is not optimised):
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLLVANE_BUILD_TESTS=OFF
//   ninja -C build/release bench_incident_feed && build/release/bin/bench_incident_feed

#include <incident_records.h>
#include <wire_format.h>

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <array>

namespace {

using tollvane::client::IncidentFeed;
using tollvane::client::parseJsonBody;

struct Template {
    const char* kind;
    const char* prefix;
    const char* title;
    const char* summary;
};

constexpr std::array kTemplates{
    Template{"alert", "al", "High 5xx rate on %1",
             "5xx ratio 7.8% over 5 min (threshold 2%) on POST /v1/orders"},
    Template{"uptime", "up", "%1 health check failing", "3 of 5 probe regions report connection timeouts"},
    Template{"declared", "inc", "Degraded checkout in EU (%1)",
             "Customers report card payments failing at step 3"},
    Template{"slo", "slo", "%1 availability SLO burning fast",
             "Error budget burn rate 14.2x over the last hour"},
};
constexpr std::array kServices{"checkout-api", "payments-gateway", "auth-service", "ledger",
                               "edge-cdn",     "search-indexer",   "notifications"};
constexpr std::array kSeverities{"critical", "high", "medium", "low"};
constexpr std::array kStatuses{"firing", "acknowledged", "investigating", "resolved"};

// A feed shaped like the service's: every incident field, optional links on some incidents,
// counts and who is on call, in the member order the service writes.
QByteArray makeFeed(int count) {
    const QDateTime start(QDate(2026, 12, 13), QTime(19, 0), Qt::UTC);
    QJsonArray incidents;
    int counts[4] = {};
    for (int i = 0; i < count; ++i) {
        const Template& t = kTemplates[i % kTemplates.size()];
        const QString service = QString::fromLatin1(kServices[(i / 4) % kServices.size()]);
        const QString id = QStringLiteral("%1_%2").arg(QLatin1String(t.prefix)).arg(1000 + i);
        const QString path = QStringLiteral("incidents/%1/%2").arg(QLatin1String(t.kind), id);
        const int status = (i * 7) % 4;
        ++counts[status];
        QJsonObject incident{
            {"canAcknowledge", status == 0},
            {"consoleUrl", QStringLiteral("https://console.vesperline.example/") + path},
            {"deepLink", QStringLiteral("vesperline://") + path},
            {"environment", i % 5 == 0 ? "staging" : "production"},
            {"id", id},
            {"kind", t.kind},
            {"service", service},
            {"severity", kSeverities[(i * 3) % kSeverities.size()]},
            {"startedAt", start.addSecs(-37 * i).toString(Qt::ISODateWithMs)},
            {"status", kStatuses[status]},
            {"summary", QString::fromLatin1(t.summary)},
            {"title", QString::fromLatin1(t.title).arg(service)},
        };
        if (i % 2 == 0) {
            incident.insert("deepLinkLogs", QStringLiteral("vesperline://%1/logs").arg(path));
            incident.insert("deepLinkTraces", QStringLiteral("vesperline://%1/traces").arg(path));
        }
        if (i % 9 == 0) {
            incident.insert("snoozedUntil", start.addSecs(1800).toString(Qt::ISODateWithMs));
        }
        if (i % 25 == 0) {
            incident.insert("conferenceUrl", QStringLiteral("https://meet.example/%1").arg(id));
        }
        incidents.append(incident);
    }
    const QJsonObject feed{
        {"counts", QJsonObject{{"firing", counts[0]},
                               {"acknowledged", counts[1]},
                               {"investigating", counts[2]},
                               {"resolved", counts[3]}}},
        {"incidents", incidents},
        {"onCallNow",
         QJsonObject{{"activeResponders", QJsonArray{"responder@acme.example", "priya.shah@acme.example"}},
                     {"enabled", true},
                     {"timezone", "America/New_York"}}},
        {"total", count},
    };
    return QJsonDocument(feed).toJson(QJsonDocument::Compact);
}

void reportPerIncident(benchmark::State& state, const QByteArray& body, int count) {
    state.counters["per_incident"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate |
                                                                   benchmark::Counter::kInvert);
    state.counters["body_KiB"] = static_cast<double>(body.size()) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * body.size());
}

// Bytes to records: what listIncidents does with a response.
void decodeFeed(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const QByteArray body = makeFeed(count);
    for (auto _ : state) {
        const IncidentFeed feed = IncidentFeed::fromJson(parseJsonBody(body).toObject());
        if (feed.incidents.size() != count || !feed.counts) {
            state.SkipWithError("the feed did not decode completely");
            break;
        }
        benchmark::DoNotOptimize(feed.incidents.constData());
    }
    reportPerIncident(state, body, count);
}

// The JSON parse alone, to see how the time divides.
void parseFeedOnly(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const QByteArray body = makeFeed(count);
    for (auto _ : state) {
        const QJsonValue json = parseJsonBody(body);
        benchmark::DoNotOptimize(json);
    }
    reportPerIncident(state, body, count);
}

} // namespace

BENCHMARK(decodeFeed)->Arg(200)->Arg(10'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(parseFeedOnly)->Arg(200)->Arg(10'000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
