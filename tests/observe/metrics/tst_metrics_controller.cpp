// The metrics controller against the in-process sandbox through a real application root: the
// first load, a slow older answer after a newer one, following the selected incident's
// environment, a failed environment list, and the explorer's filter over a loaded answer.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <app_context.h>
#include <metrics_controller.h>
#include <secure_store.h>
#include <stored_session.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace tollvane;
using core::AppContext;
using observe::metrics::MetricsController;
using sandbox_fixture::SandboxFixture;

namespace {
// Collects the query string of each /v1/overview entry in the sandbox request log, in log order,
// skipping every other path, so a test can count overview loads and read the env and minutes each
// one asked for.
QList<QUrlQuery> overviews(const QJsonArray& log) {
    QList<QUrlQuery> out;
    for (const auto& value : log) {
        const QJsonObject entry = value.toObject();
        if (entry.value("path").toString() == QLatin1String("/v1/overview"))
            out.append(QUrlQuery(entry.value("query").toString()));
    }
    return out;
}
} // namespace

// Each test gets a fresh application root built in init and torn down in cleanup, so request logs,
// fault rules and session state from one test never reach the next.
class TestMetricsController : public QObject {
    Q_OBJECT
    std::unique_ptr<SandboxFixture> m_sandbox;
    // The two memory stores are declared before m_root, so they are destroyed after it; the root
    // only receives raw pointers to them through its options.
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<AppContext> m_root;

    // QTRY retries while processing events, so queued replies keep arriving during the wait of up
    // to 15 s for the root to report no pending work.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000); }
    // Fault rules stay in the sandbox until cleanup deletes them, so a rule without a "times"
    // limit affects every matching request of the test.
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }

private slots:
    // One sandbox serves the whole test case; init resets it before each test.
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }
    // Order matters: session memory is cleared and the sandbox reset before the root exists, then
    // the root starts, signs in as the responder with the sandbox token and settles before the
    // tests begin.
    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        // The root is published as the shared instance before it starts and unpublished in cleanup
        // before it is destroyed.
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        awaitTask(
            m_root->completeSignIn(m_sandbox->token(), QString::fromLatin1(sandbox_fixture::kResponder)));
        waitIdle();
        // Clearing the request log after sign-in leaves only the requests the test's own
        // controller sends.
        m_sandbox->control("DELETE", "/__sandbox/requests");
    }
    void cleanup() {
        // Only waits when init got as far as creating the root; pending work is drained before the
        // root is destroyed.
        if (m_root)
            waitIdle();
        // Unpublishing first keeps the shared instance from pointing at a destroyed root.
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    void firstLoadShowsTotalsSparklinesAndMetrics() {
        MetricsController metrics(m_root.get(), nullptr);
        QSignalSpy loaded(&metrics, &MetricsController::loaded);
        metrics.start();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(metrics.error(), QString());
        QVERIFY(metrics.hasSnapshot());
        QCOMPARE(metrics.activeEnv(), QStringLiteral("production"));
        QVERIFY(metrics.requests() > 0);
        QVERIFY(!metrics.requestBars().isEmpty());
        // The sparkline keeps at most the last 24 buckets, so any longer series is cut to 24 bars.
        QVERIFY(metrics.requestBars().size() <= 24);
        QVERIFY(metrics.keptCount() > 0);
        // The list model shows at most 80 of the kept metrics, so fewer than 80 kept means all of
        // them are shown.
        QCOMPARE(metrics.metrics()->count(), std::min(metrics.keptCount(), 80));
        const auto sent = overviews(m_sandbox->requestLog());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().queryItemValue("env"), QStringLiteral("production"));
        // The minutes sent must be the window the controller reports, tying the request to the
        // visible state.
        QCOMPARE(sent.first().queryItemValue("minutes").toInt(), metrics.windowMinutes());
        QTest::qWait(300);
        QCOMPARE(overviews(m_sandbox->requestLog()).size(), 1); // no second load without a correction
    }

    void anOlderSlowAnswerNeverReplacesANewerOne() {
        // Every total in the stale body is 7, a value the real sandbox answer is then checked not
        // to have.
        const QJsonObject stale{{"totals", QJsonObject{{"requests", 7}, {"errors5xx", 7}, {"p95Ms", 7}}},
                                {"series", QJsonArray{}}};
        // The rule delays only the first /v1/overview answer by 1.5 s; "times" 1 lets the next
        // request through at normal speed.
        addFault(
            {{"path", "/v1/overview"}, {"status", 200}, {"delayMs", 1500}, {"times", 1}, {"body", stale}});
        MetricsController metrics(m_root.get(), nullptr);
        QSignalSpy loaded(&metrics, &MetricsController::loaded);
        metrics.start();
        // Waits until the slow first request is actually in flight before changing the window, so
        // two loads overlap.
        QTRY_COMPARE_WITH_TIMEOUT(overviews(m_sandbox->requestLog()).size(), 1, 10000);
        // Changing the window starts a second, fast load; its answer arrives before the delayed
        // first one.
        metrics.setWindow(15);
        QVERIFY(loaded.wait(10000));
        const double fresh = metrics.requests();
        QVERIFY(fresh != 7);
        // Two seconds is longer than the 1.5 s delay, so the stale answer has landed by now; the
        // counts below show it changed nothing and emitted no loaded.
        QTest::qWait(2000);
        QCOMPARE(loaded.size(), 1);
        QCOMPARE(metrics.requests(), fresh);
        QCOMPARE(metrics.windowMinutes(), 15);
    }

    void followsTheSelectedIncidentsEnvironment() {
        MetricsController metrics(m_root.get(), nullptr);
        QSignalSpy loaded(&metrics, &MetricsController::loaded);
        metrics.start();
        QVERIFY(loaded.wait(10000));
        client::IncidentSummary incident;
        incident.kind = QStringLiteral("alert");
        incident.id = QStringLiteral("al_1042");
        incident.environment = QStringLiteral("staging");
        // Selecting a staging incident must switch the active environment and cause a new overview
        // load.
        awaitTask(m_root->selection()->select(incident));
        QTRY_COMPARE_WITH_TIMEOUT(metrics.activeEnv(), QStringLiteral("staging"), 10000);
        // At least two loads: the first one plus the one caused by the selection.
        QTRY_VERIFY_WITH_TIMEOUT(loaded.size() >= 2, 10000);
        QCOMPARE(overviews(m_sandbox->requestLog()).last().queryItemValue("env"), QStringLiteral("staging"));
        // An environment outside the list is replaced by the first on the load it causes.
        incident.environment = QStringLiteral("moon");
        incident.id = QStringLiteral("al_1043");
        awaitTask(m_root->selection()->select(incident));
        QTRY_COMPARE_WITH_TIMEOUT(metrics.activeEnv(), QStringLiteral("production"), 10000);
    }

    // The environment list fails once with 503; the overview depends on it, so none may be
    // requested.
    void aFailedEnvironmentListFailsTheLoad() {
        addFault({{"path", "/v1/environments"}, {"status", 503}, {"times", 1}});
        MetricsController metrics(m_root.get(), nullptr);
        QSignalSpy loaded(&metrics, &MetricsController::loaded);
        metrics.start();
        QVERIFY(loaded.wait(10000));
        QVERIFY(!metrics.error().isEmpty());
        QVERIFY(!metrics.hasSnapshot());
        QCOMPARE(overviews(m_sandbox->requestLog()).size(), 0);
        // The fault was limited to one use, so the reload gets the real list and a snapshot.
        metrics.reload();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(metrics.error(), QString());
        QVERIFY(metrics.hasSnapshot());
    }

    void explorerShowsEightyOfTheKept() {
        // No root here: the controller is fed through applyAnswer directly and sends nothing.
        MetricsController metrics(nullptr, nullptr);
        QList<client::ExplorerMetric> list;
        for (int i = 0; i < 120; ++i) {
            client::ExplorerMetric m;
            m.name = QStringLiteral("metric.%1").arg(i);
            // Even indexes are counters and odd ones gauges, so each type holds 60 of the 120.
            m.type = i % 2 ? QStringLiteral("gauge") : QStringLiteral("counter");
            list.append(m);
        }
        // An empty snapshot with 120 metrics: 120 are kept and the model shows its 80-item cap.
        metrics.applyAnswer(client::OverviewSnapshot{}, list);
        QCOMPARE(metrics.keptCount(), 120);
        QCOMPARE(metrics.metrics()->count(), 80);
        QCOMPARE(metrics.types(), (QStringList{"counter", "gauge"}));
        metrics.setTypeFilter(QStringLiteral("gauge"));
        QCOMPARE(metrics.keptCount(), 60);
        // Among the 60 gauges (odd numbers) the match count is 1 for metric.1, 5 for 11 to 19 and
        // 10 for 101 to 119, giving 16.
        metrics.setSearch(QStringLiteral("metric.1"));
        QCOMPARE(metrics.keptCount(), 16); // odd: 1, 11…19, 101…119
        // The empty snapshot has no buckets, so there are no bars and the header falls back to a
        // peak of 1, as in the rules test's no-buckets row.
        QVERIFY(metrics.requestBars().isEmpty());
        QCOMPARE(metrics.requestHeader(), QStringLiteral("Peak 1 · Latest 0"));
    }
};

TOLLVANE_TEST_MAIN(TestMetricsController)
#include "tst_metrics_controller.moc"
