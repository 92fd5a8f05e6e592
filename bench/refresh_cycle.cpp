// One workspace refresh of a 200-incident feed as the application root does it, without the
// network: the home snapshot's bytes decoded to records, the keyed diff applied to the incident
// list model (which a view would follow), and the feed written to the offline cache (JSON text cut
// into pieces, into in-memory stores; the root skips this write when the feed is unchanged). Three feeds in
// turn: unchanged, one status changed, and churn (new incidents on top, resolved ones gone). Target: under 2
// ms CPU per cycle. Measure a Release build:
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
//   ninja -C build/release bench_refresh_cycle && build/release/bin/bench_refresh_cycle

#include <account_records.h>
#include <app_context.h>
#include <inbox_cache.h>
#include <incident_list_model.h>
#include <wire_format.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

using tollvane::client::IncidentSummary;
using tollvane::client::MobileHome;
using tollvane::core::IncidentListModel;

constexpr int kIncidents = 200;
const char* const kKinds[] = {"alert", "uptime", "declared", "slo"};
const char* const kStatuses[] = {"firing", "acknowledged", "investigating", "resolved"};

QJsonObject makeIncident(int n, const char* status) {
    const QDateTime start(QDate(2026, 12, 13), QTime(19, 0), Qt::UTC);
    const QString kind = QString::fromLatin1(kKinds[n % 4]);
    const QString id = QStringLiteral("inc_%1").arg(n);
    const QString path = QStringLiteral("incidents/%1/%2").arg(kind, id);
    QJsonObject incident{
        {"kind", kind},
        {"id", id},
        {"title", QStringLiteral("High 5xx rate on service-%1").arg(n % 17)},
        {"summary", QStringLiteral("5xx ratio 7.8% over 5 min (threshold 2%) on POST /v1/orders")},
        {"severity", n % 3 == 0 ? "critical" : "high"},
        {"status", QString::fromLatin1(status)},
        {"service", QStringLiteral("service-%1").arg(n % 17)},
        {"environment", n % 5 == 0 ? "staging" : "production"},
        {"startedAt", start.addSecs(-37 * n).toString(Qt::ISODateWithMs)},
        {"canAcknowledge", QString::fromLatin1(status) == QLatin1String("firing")},
        {"consoleUrl", QStringLiteral("https://console.vesperline.example/") + path},
        {"deepLink", QStringLiteral("vesperline://") + path},
    };
    if (n % 2 == 0)
        incident.insert("deepLinkLogs", QStringLiteral("vesperline://%1/logs").arg(path));
    return incident;
}

// A home snapshot body. `first` is the number of the top incident (churn shifts it), `changed`
// the position of one incident whose status differs (-1 for none).
QByteArray makeHome(int first, int changed) {
    QJsonArray incidents;
    for (int i = 0; i < kIncidents; ++i) {
        const int n = first + i;
        const char* status = kStatuses[(n * 7) % 4];
        if (i == changed)
            status = "acknowledged";
        incidents.append(makeIncident(n, status));
    }
    const QJsonObject home{
        {"incidents", incidents},
        {"counts",
         QJsonObject{{"firing", 50}, {"acknowledged", 50}, {"investigating", 50}, {"resolved", 50}}},
        {"onCallNow", QJsonObject{{"enabled", true},
                                  {"timezone", "America/New_York"},
                                  {"activeResponders", QJsonArray{"responder@acme.example"}}}},
        {"setup", QJsonObject{{"pagingReady", true}, {"pushDeviceCount", 2}}},
    };
    return QJsonDocument(home).toJson(QJsonDocument::Compact);
}

// The offline copy as the root writes it (in-memory stores, which complete at once).
int cacheText(const QList<IncidentSummary>& incidents) {
    static tollvane::core::MemorySecureStore secure;
    static tollvane::core::MemoryKeyValueStore keyValue;
    auto saving =
        tollvane::core::saveInboxCache(tollvane::core::feedForOfflineCache(incidents), secure, keyValue);
    return static_cast<int>(incidents.size());
}

void refreshCycle(benchmark::State& state, const QByteArray& a, const QByteArray& b) {
    IncidentListModel model;
    model.replace(MobileHome::fromJson(tollvane::client::parseJsonBody(a).toObject()).incidents);
    bool flip = true;
    for (auto _ : state) {
        const QByteArray& body = flip ? b : a;
        flip = !flip;
        // Decode.
        const MobileHome home = MobileHome::fromJson(tollvane::client::parseJsonBody(body).toObject());
        // Diff into the model.
        model.replace(home.incidents);
        // The offline copy: the feed as JSON text in pieces.
        benchmark::DoNotOptimize(cacheText(home.incidents));
        if (model.count() != kIncidents) {
            state.SkipWithError("the model lost rows");
            break;
        }
    }
    state.counters["body_KiB"] = static_cast<double>(a.size()) / 1024.0;
}

void unchangedFeed(benchmark::State& state) {
    const QByteArray body = makeHome(0, -1);
    refreshCycle(state, body, body);
}

void oneStatusChanged(benchmark::State& state) {
    refreshCycle(state, makeHome(0, -1), makeHome(0, 17));
}

void churn(benchmark::State& state) {
    // Five new incidents on top, the five oldest gone, and back.
    refreshCycle(state, makeHome(0, -1), makeHome(5, -1));
}

// The diff alone, between already decoded feeds.
void diffOnly(benchmark::State& state) {
    const auto a =
        MobileHome::fromJson(tollvane::client::parseJsonBody(makeHome(0, -1)).toObject()).incidents;
    const auto b =
        MobileHome::fromJson(tollvane::client::parseJsonBody(makeHome(5, 17)).toObject()).incidents;
    IncidentListModel model;
    bool flip = true;
    for (auto _ : state) {
        model.replace(flip ? b : a);
        flip = !flip;
    }
}

// The decode alone.
void decodeOnly(benchmark::State& state) {
    const QByteArray body = makeHome(0, 17);
    for (auto _ : state) {
        const MobileHome home = MobileHome::fromJson(tollvane::client::parseJsonBody(body).toObject());
        benchmark::DoNotOptimize(home.incidents.constData());
    }
}

// The offline-cache text alone.
void cacheTextOnly(benchmark::State& state) {
    const auto incidents =
        MobileHome::fromJson(tollvane::client::parseJsonBody(makeHome(0, -1)).toObject()).incidents;
    for (auto _ : state)
        benchmark::DoNotOptimize(cacheText(incidents));
}

} // namespace

BENCHMARK(decodeOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(cacheTextOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(unchangedFeed)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(oneStatusChanged)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(churn)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();
BENCHMARK(diffOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
