// The previews' controller against the in-process sandbox through a real application root: the
// first search with the scope and window, the mixed field names, an older slow answer that must
// not replace a newer one, a failed environment list that must not fall back to a default
// environment, and the scope of an incident's panels.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <app_context.h>
#include <secure_store.h>
#include <stored_session.h>
#include <telemetry_preview_controller.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane;
using core::AppContext;
using observe::telemetry::TelemetryPreviewController;
using sandbox_fixture::SandboxFixture;

namespace {
// Gathers the JSON bodies of the logged requests whose "path" equals the given path exactly, in
// log order; a body that does not parse as a JSON object comes back as an empty QJsonObject, so a
// bad body shows up as missing fields, not as a skipped entry.
QList<QJsonObject> searches(const QJsonArray& log, const char* path) {
    QList<QJsonObject> out;
    for (const auto& value : log) {
        const QJsonObject entry = value.toObject();
        if (entry.value("path").toString() == QLatin1String(path))
            out.append(QJsonDocument::fromJson(entry.value("body").toString().toUtf8()).object());
    }
    return out;
}
} // namespace

// Each test starts from a reset sandbox, fresh in-memory stores and a root that is already signed
// in; cleanup waits for that root to go idle before it is torn down, so no request outlives its
// test.
class TestTelemetryController : public QObject {
    Q_OBJECT
    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<AppContext> m_root;

    // The order matters: build the root on the sandbox's URL with the in-memory stores, register
    // it as the instance, start it, complete the sign-in, wait until idle, and only then clear the
    // sandbox's request log, so the searches() counts below see only what the previews send.
    void signIn() {
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        awaitTask(
            m_root->completeSignIn(m_sandbox->token(), QString::fromLatin1(sandbox_fixture::kResponder)));
        waitIdle();
        m_sandbox->control("DELETE", "/__sandbox/requests");
    }
    // Polls idle() for up to 15 seconds; a root that never settles fails the test here rather than
    // leaking work into the next one.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000); }
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }
    // The controller has no Qt parent and belongs to the returned unique_ptr; kind, incident lock
    // and route params are all set before the caller's start(), which the tests below call only
    // after this returns.
    std::unique_ptr<TelemetryPreviewController> preview(const char* kind, bool lock = false,
                                                        QVariantMap params = {}) {
        auto controller = std::make_unique<TelemetryPreviewController>(m_root.get(), nullptr);
        controller->setKind(QString::fromLatin1(kind));
        controller->setLockToIncident(lock);
        controller->setRouteParams(params);
        return controller;
    }

private slots:
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }
    // Runs before every test: session memory is cleared and the sandbox reset before new stores
    // are made, so no session or stored value from a previous test reaches the new root.
    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
        signIn();
    }
    // Waits only when a root exists, then clears the instance before destroying the root, and
    // removes faults so a fault rule from one test never affects the next.
    void cleanup() {
        if (m_root)
            waitIdle();
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    // With no route params the first search goes to the first environment in the list
    // ("production") with a 30 minute window, a limit of 100 and no service key.
    void logsSearchTheFirstEnvironmentWithTheDefaultTail() {
        auto logs = preview("logs");
        QSignalSpy searched(logs.get(), &TelemetryPreviewController::searched);
        logs->start();
        QVERIFY(searched.wait(10000));
        QVERIFY(!logs->loading());
        QCOMPARE(logs->error(), QString());
        QCOMPARE(logs->env(), QStringLiteral("production"));
        QVERIFY(logs->showEnvPicker());
        const auto sent = searches(m_sandbox->requestLog(), "/v1/search/logs");
        QCOMPARE(sent.size(), 1); // never a first search of a default environment
        QCOMPARE(sent.first().value("env").toString(), QStringLiteral("production"));
        QCOMPARE(sent.first().value("minutes").toInt(), 30);
        QCOMPARE(sent.first().value("limit").toInt(), 100);
        QVERIFY(!sent.first().contains("service"));
        // The sandbox mixes t/timestamp, level/severity, body/message: every line reads whole.
        QVERIFY(logs->lines().size() > 3);
        for (const auto& line : logs->lines()) {
            QVERIFY2(!line.ts.isEmpty() && !line.severity.isEmpty() && !line.message.isEmpty(),
                     qPrintable(line.ts + line.severity + line.message));
        }
        // No level or text filter is set, so the items model holds one row per received line.
        QCOMPARE(logs->items()->count(), logs->lines().size());
        QVERIFY(logs->summary().startsWith(QStringLiteral("Last 30 min · production · ")));
    }

    // Route params take the place of the first environment and also add a service key; spans use a
    // limit of 60 where logs use 100.
    void spansReadTheMixedFieldNames() {
        auto traces = preview("traces", false, {{"env", "staging"}, {"service", "checkout"}});
        QSignalSpy searched(traces.get(), &TelemetryPreviewController::searched);
        traces->start();
        QVERIFY(searched.wait(10000));
        const auto sent = searches(m_sandbox->requestLog(), "/v1/search/spans");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().value("env").toString(), QStringLiteral("staging"));
        QCOMPARE(sent.first().value("service").toString(), QStringLiteral("checkout"));
        QCOMPARE(sent.first().value("limit").toInt(), 60);
        QCOMPARE(traces->scopeLabel(), QStringLiteral("checkout · staging"));
        for (const auto& span : traces->spans())
            QVERIFY2(!span.traceId.isEmpty() && !span.operation.isEmpty() && span.durationMs > 0,
                     qPrintable(span.traceId + span.operation));
    }

    // Timeline: the first search (30 minutes) is held for 1500 ms by a fault that fires once; the
    // test waits until that request is logged, changes the window to 60, and the second search
    // answers at once; two seconds later the late answer has arrived and must have changed
    // nothing.
    void anOlderSlowAnswerNeverReplacesANewerOne() {
        // The first search (30 minutes) answers late with a line of its own; the second (1 hour)
        // answers at once.
        QJsonObject line{
            {"timestamp", "2026-01-01T00:00:00Z"}, {"severity", "info"}, {"message", "stale window"}};
        addFault({{"path", "/v1/search/logs"},
                  {"status", 200},
                  {"delayMs", 1500},
                  {"times", 1},
                  {"body", QJsonObject{{"logs", QJsonArray{line}}}}});
        auto logs = preview("logs");
        logs->start();
        // Waiting for the first request to appear in the log makes sure the slow search is really
        // in flight before the window changes.
        QTRY_COMPARE_WITH_TIMEOUT(searches(m_sandbox->requestLog(), "/v1/search/logs").size(), 1, 10000);
        // The spy is created after start(), so a searched signal from the late first answer would
        // also be counted; size 1 below proves it emitted nothing.
        QSignalSpy searched(logs.get(), &TelemetryPreviewController::searched);
        logs->setWindow(60);
        QVERIFY(searched.wait(10000));
        QCOMPARE(logs->effectiveWindow(), 60);
        const int fresh = static_cast<int>(logs->lines().size());
        // The fault's body holds exactly one line, so more than one line shows these are the fresh
        // 60 minute results.
        QVERIFY(fresh > 1);
        QTest::qWait(2000); // the slow answer has arrived meanwhile
        QCOMPARE(searched.size(), 1);
        QCOMPARE(logs->lines().size(), fresh);
        for (const auto& kept : logs->lines())
            QVERIFY(kept.message != QLatin1String("stale window"));
        QVERIFY(!logs->loading());
    }

    // A 503 on the environment list sets an error and ends loading without any search; the fault
    // fires once, so reload() fetches the list again and only then searches its first environment.
    void aFailedEnvironmentListIsAnErrorNotADefaultEnvironment() {
        addFault({{"path", "/v1/environments"}, {"status", 503}, {"times", 1}});
        auto logs = preview("logs");
        QSignalSpy errors(logs.get(), &TelemetryPreviewController::errorChanged);
        logs->start();
        QTRY_VERIFY_WITH_TIMEOUT(!logs->error().isEmpty(), 10000);
        QVERIFY(!logs->loading());
        // Gives a fallback search 200 ms to show up in the request log before asserting that none
        // was sent.
        QTest::qWait(200);
        QCOMPARE(searches(m_sandbox->requestLog(), "/v1/search/logs").size(), 0);
        // Retry: the list, then the search.
        QSignalSpy searched(logs.get(), &TelemetryPreviewController::searched);
        logs->reload();
        QVERIFY(searched.wait(10000));
        QCOMPARE(logs->error(), QString());
        QCOMPARE(searches(m_sandbox->requestLog(), "/v1/search/logs").first().value("env").toString(),
                 QStringLiteral("production"));
    }

    // A failed search still emits searched; its error is the "message" from the response body and
    // the earlier items are removed rather than left on screen.
    void aFailedSearchEmptiesTheListWithItsMessage() {
        auto logs = preview("logs");
        QSignalSpy searched(logs.get(), &TelemetryPreviewController::searched);
        logs->start();
        QVERIFY(searched.wait(10000));
        QVERIFY(logs->items()->count() > 0);
        addFault({{"path", "/v1/search/logs"},
                  {"status", 500},
                  {"body", QJsonObject{{"message", "Search is down"}}}});
        logs->reload();
        QVERIFY(searched.wait(10000));
        QCOMPARE(logs->error(), QStringLiteral("Search is down"));
        QCOMPARE(logs->items()->count(), 0);
    }

    // The incident is selected, and its selection traffic cleared from the log, before the preview
    // exists; with lockToIncident the search takes the incident's environment and service and the
    // environment picker is hidden.
    void incidentPanelsFollowTheSelectedIncident() {
        client::IncidentSummary incident;
        incident.kind = QStringLiteral("alert");
        incident.id = QStringLiteral("al_1042");
        incident.title = QStringLiteral("Checkout errors");
        incident.environment = QStringLiteral("staging");
        incident.service = QStringLiteral("checkout-api");
        awaitTask(m_root->selection()->select(incident));
        waitIdle();
        m_sandbox->control("DELETE", "/__sandbox/requests");
        auto logs = preview("logs", true);
        QSignalSpy searched(logs.get(), &TelemetryPreviewController::searched);
        logs->start();
        QVERIFY(searched.wait(10000));
        QVERIFY(!logs->showEnvPicker());
        const auto sent = searches(m_sandbox->requestLog(), "/v1/search/logs");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().value("env").toString(), QStringLiteral("staging"));
        QCOMPARE(sent.first().value("service").toString(), QStringLiteral("checkout-api"));
    }

    // Only one key can be expanded at a time: expanding the second replaces the first, and
    // toggling it again leaves none expanded, after which copyExpanded() returns false.
    void oneExpandedItemAndItsCopy() {
        auto logs = preview("logs");
        QSignalSpy searched(logs.get(), &TelemetryPreviewController::searched);
        logs->start();
        QVERIFY(searched.wait(10000));
        const QString first = logs->keyAt(0);
        const QString second = logs->keyAt(1);
        logs->toggleExpanded(first);
        logs->toggleExpanded(second);
        QCOMPARE(logs->expandedKey(), second);
        QVERIFY(logs->copyExpanded());
        // Position 1 in the items matches lines().at(1) only because no filter is set; the copied
        // text is "ts [severity] message" with outer whitespace trimmed.
        const auto& line = logs->lines().at(1);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("%1 [%2] %3").arg(line.ts, line.severity, line.message).trimmed());
        logs->toggleExpanded(second);
        QCOMPARE(logs->expandedKey(), QString());
        QVERIFY(!logs->copyExpanded());
    }
};

TOLLVANE_TEST_MAIN(TestTelemetryController)
#include "tst_telemetry_controller.moc"
