// The inbox's models with 10,000 incidents: a refresh's keyed diff applied to the feed model with
// the inbox's filter proxy attached, and the search filter over the whole feed. Target: each under
// 10 ms. Every feed is decoded from its own JSON text, as a refresh delivers it, so an unchanged
// incident is compared field by field, not recognised by shared data.
//
// Two set-ups per case:
//  - `proxy`: IncidentListModel with IncidentFilterModel attached (the models alone);
//  - `screen`: the same through an InboxController on an application root, with the header's
//    bindings (bulk button visibility and text, empty-state title) read again on every rowsChanged,
//    as the QML engine would.
// Measure a Release build (see bench/README.md):
//   ninja -C build/bench-rel bench_inbox_model && build/bench-rel/bench/bench_inbox_model

#include "inbox_feed_data.h"

#include <app_context.h>
#include <inbox_controller.h>
#include <incident_filter_model.h>
#include <incident_list_model.h>
#include <key_value_store.h>
#include <secure_store.h>

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

using bench_inbox::decodedFeed;
using bench_inbox::kInboxSize;
using tollvane::client::IncidentSummary;
using tollvane::core::IncidentListModel;
using tollvane::incidents::InboxController;
using tollvane::incidents::IncidentFilterModel;

// An application root without a session, an inbox controller on it, and a stand-in for the
// header's bindings.
struct Screen {
    tollvane::core::MemorySecureStore secure;
    tollvane::core::MemoryKeyValueStore keyValue;
    std::unique_ptr<tollvane::core::AppContext> root;
    std::unique_ptr<InboxController> controller;
    long long bindingReads = 0;

    Screen() {
        tollvane::core::AppContextOptions options;
        options.apiBaseUrl = QStringLiteral("http://127.0.0.1:9");
        options.secureStore = &secure;
        options.keyValueStore = &keyValue;
        root = std::make_unique<tollvane::core::AppContext>(options);
        controller = std::make_unique<InboxController>(root.get(), nullptr);
        QObject::connect(controller.get(), &InboxController::rowsChanged, controller.get(), [this] {
            benchmark::DoNotOptimize(controller->showBulk());
            benchmark::DoNotOptimize(controller->bulkText());
            benchmark::DoNotOptimize(controller->emptyTitle());
            ++bindingReads;
        });
    }
    IncidentListModel& feed() { return *root->feed()->model(); }
    IncidentFilterModel& rows() { return *controller->rows(); }
    // Delivers what the change queued (notifications the controller may post for later).
    void settle() { QCoreApplication::processEvents(); }
    void startCounting() {
        settle();
        bindingReads = 0;
    }
};

struct Proxy {
    IncidentListModel model;
    IncidentFilterModel filter;
    Proxy() { filter.setFeed(&model); }
    IncidentListModel& feed() { return model; }
    IncidentFilterModel& rows() { return filter; }
    void settle() {}
    void startCounting() {}
};

// How often the header's bindings were read again per change (Screen only).
template <typename Setup>
void readsPerChange(benchmark::State& state, const Setup& setup, int changesPerIteration = 1) {
    if constexpr (std::is_same_v<Setup, Screen>)
        state.counters["binding_reads"] = static_cast<double>(setup.bindingReads) /
                                          static_cast<double>(std::max<int64_t>(1, state.iterations())) /
                                          changesPerIteration;
}

// A feed and a variant of it, each decoded twice, to be applied in turn after a first fill from a
// copy of its own: no incident in the model shares its data with the incoming one, as after a real
// refresh (an incident decoded from the same JSON object would be recognised without a comparison).
struct Feeds {
    QList<IncidentSummary> first;
    std::vector<QList<IncidentSummary>> cycle;
};

Feeds feeds(int top, const QSet<int>& changed) {
    Feeds f;
    f.first = decodedFeed(0);
    for (int copy = 0; copy < 2; ++copy) {
        f.cycle.push_back(decodedFeed(0));
        f.cycle.push_back(decodedFeed(top, changed));
    }
    return f;
}

// Applies the feeds in turn (each replace is one measured refresh).
template <typename Setup> void refresh(benchmark::State& state, const Feeds& f) {
    Setup setup;
    setup.feed().replace(f.first);
    setup.startCounting();
    size_t next = 1;
    for (auto _ : state) {
        setup.feed().replace(f.cycle.at(next));
        setup.settle();
        next = (next + 1) % f.cycle.size();
    }
    if (setup.rows().rowCount() != setup.feed().count())
        state.SkipWithError("the proxy lost rows");
    state.counters["rows"] = setup.rows().rowCount();
    readsPerChange(state, setup);
}

const QList<IncidentSummary>& baseFeed() {
    static const auto feed = decodedFeed(0);
    return feed;
}

template <typename Setup> void unchanged(benchmark::State& state) {
    static const Feeds f = feeds(0, {});
    refresh<Setup>(state, f);
}

// Five incidents acknowledged, spread over the feed.
template <typename Setup> void statusChanged(benchmark::State& state) {
    static const Feeds f = feeds(0, {3, 120, 2500, 6001, 9998});
    refresh<Setup>(state, f);
}

// Five new incidents on top and the five oldest gone (and back: five gone from the top, five
// added at the bottom).
template <typename Setup> void churn(benchmark::State& state) {
    static const Feeds f = feeds(-5, {});
    refresh<Setup>(state, f);
}

// Both: five new on top, five oldest gone, three acknowledged.
template <typename Setup> void churnAndStatus(benchmark::State& state) {
    static const Feeds f = feeds(-5, {10, 4000, 8000});
    refresh<Setup>(state, f);
}

// Alternates the search between `text` and cleared: each iteration is one change of the search.
template <typename Setup> void search(benchmark::State& state, const QString& text) {
    Setup setup;
    setup.feed().replace(baseFeed());
    setup.startCounting();
    bool flip = true;
    int matched = 0;
    for (auto _ : state) {
        if constexpr (std::is_same_v<Setup, Screen>)
            setup.controller->setSearchText(flip ? text : QString());
        else
            setup.rows().setSearch(flip ? text : QString());
        setup.settle();
        if (flip)
            matched = setup.rows().rowCount();
        flip = !flip;
    }
    state.counters["matched"] = matched;
    readsPerChange(state, setup);
}

template <typename Setup> void searchCrit(benchmark::State& state) {
    search<Setup>(state, QStringLiteral("crit"));
}

template <typename Setup> void searchCheckout(benchmark::State& state) {
    search<Setup>(state, QStringLiteral("checkout"));
}

// Nothing matches: every field of every incident is searched.
template <typename Setup> void searchNoMatch(benchmark::State& state) {
    search<Setup>(state, QStringLiteral("zzqx"));
}

// Typing "checkout" one letter at a time, then clearing: nine changes per iteration.
template <typename Setup> void searchTyping(benchmark::State& state) {
    Setup setup;
    setup.feed().replace(baseFeed());
    const QString word = QStringLiteral("checkout");
    for (auto _ : state) {
        for (int n = 1; n <= word.size(); ++n) {
            if constexpr (std::is_same_v<Setup, Screen>)
                setup.controller->setSearchText(word.left(n));
            else
                setup.rows().setSearch(word.left(n));
            setup.settle();
        }
        if constexpr (std::is_same_v<Setup, Screen>)
            setup.controller->setSearchText(QString());
        else
            setup.rows().setSearch(QString());
        setup.settle();
    }
    state.counters["per_change"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * (word.size() + 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The filling of an empty inbox with the whole feed (first refresh after sign-in).
template <typename Setup> void firstFill(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto setup = std::make_unique<Setup>();
        state.ResumeTiming();
        setup->feed().replace(baseFeed());
        setup->settle();
        state.PauseTiming();
        setup.reset();
        state.ResumeTiming();
    }
}

} // namespace

#define INBOX_BENCHMARK(name)                                                                                \
    BENCHMARK_TEMPLATE(name, Proxy)                                                                          \
        ->Name(#name "/proxy")                                                                               \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->MeasureProcessCPUTime();                                                                           \
    BENCHMARK_TEMPLATE(name, Screen)                                                                         \
        ->Name(#name "/screen")                                                                              \
        ->Unit(benchmark::kMillisecond)                                                                      \
        ->MeasureProcessCPUTime()

INBOX_BENCHMARK(unchanged);
INBOX_BENCHMARK(statusChanged);
INBOX_BENCHMARK(churn);
INBOX_BENCHMARK(churnAndStatus);
INBOX_BENCHMARK(searchCrit);
INBOX_BENCHMARK(searchCheckout);
INBOX_BENCHMARK(searchNoMatch);
INBOX_BENCHMARK(searchTyping);
INBOX_BENCHMARK(firstFill);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
