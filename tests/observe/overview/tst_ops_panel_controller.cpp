// The overview's operations panel against the in-process sandbox through a real application root:
// what it lists, approving, rejecting and waking (and their failures), a list whose reload fails,
// and a read-only role.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <app_context.h>
#include <ops_action_panel_controller.h>
#include <secure_store.h>
#include <stored_session.h>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane;
using core::AppContext;
using observe::overview::OpsActionPanelController;
using sandbox_fixture::requestsTo;
using sandbox_fixture::SandboxFixture;

namespace {
// Takes column 0 of every row, in model order, as a string, so a test can compare which rows a
// model lists and in what order.
QStringList keys(const ui::RowListModel* model) {
    QStringList out;
    for (const auto& row : model->rows())
        out.append(row.value(0).toString());
    return out;
}
} // namespace

// init signs in again before every test and builds a fresh application root, so each test starts
// from the sandbox's seeded data with no faults left over from the one before.
class TestOpsPanelController : public QObject {
    Q_OBJECT
    std::unique_ptr<SandboxFixture> m_sandbox;
    // The root gets raw pointers to these in-memory stores through its options, and signIn
    // replaces them together with the root.
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<AppContext> m_root;

    // Polls the root until it reports idle, for up to 15 seconds, and fails the test if it never
    // does.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000); }
    // Faults go to the sandbox's control endpoint and stay until cleanup deletes them all.
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }

    // Clears the remembered session, resets the sandbox as the given user, then builds a root on
    // new stores against the sandbox, starts it and completes sign-in with the sandbox token.
    void signIn(const char* email) {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn(email);
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        awaitTask(m_root->completeSignIn(m_sandbox->token(), QString::fromLatin1(email)));
        waitIdle();
        // Runs only after the root is idle, so the request log no longer holds sign-in and startup
        // traffic and requestsTo counts only what the test itself causes.
        m_sandbox->control("DELETE", "/__sandbox/requests");
    }

    // The panel has no parent and is owned by the returned pointer. A null result on a 10-second
    // timeout makes the caller's QVERIFY(panel) fail.
    std::unique_ptr<OpsActionPanelController> loadedPanel() {
        auto panel = std::make_unique<OpsActionPanelController>(m_root.get(), nullptr);
        // The spy is attached before start so a loaded signal emitted during start is still
        // counted.
        QSignalSpy loaded(panel.get(), &OpsActionPanelController::loaded);
        panel->start();
        if (!loaded.wait(10000))
            return nullptr;
        return panel;
    }

private slots:
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }
    void init() { signIn(sandbox_fixture::kResponder); }
    // Waits for idle first so nothing in flight outlives the root, and clears the global instance
    // before the root is destroyed.
    void cleanup() {
        if (m_root)
            waitIdle();
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    void listsTheQueueAndOnlyEnabledSchedules() {
        const auto panel = loadedPanel();
        QVERIFY(panel);
        QVERIFY(panel->shown());
        QCOMPARE(keys(panel->actions()), (QStringList{"apr_501", "apr_502", "apr_503"}));
        // sl_batch is not enabled.
        QCOMPARE(keys(panel->schedules()), (QStringList{"sl_dev_nights", "sl_preview"}));
        // A dry-run schedule adds " · dry-run" after cluster/namespace, and a live one shows only
        // cluster/namespace.
        QCOMPARE(panel->schedules()->rowByKey("sl_preview").value("line").toString(),
                 QStringLiteral("staging-1/preview · dry-run"));
        QCOMPARE(panel->schedules()->rowByKey("sl_dev_nights").value("line").toString(),
                 QStringLiteral("dev-eu-1/*"));
        QVERIFY(!panel->actions()->rowByKey("apr_501").value("summary").toString().isEmpty());
        QCOMPARE(panel->note(), QString());
    }

    void decisionsAndWakes_data() {
        QTest::addColumn<QString>("action"); // approve, reject or wake
        QTest::addColumn<QString>("id");
        // When true, a fault makes the sandbox answer this row's POST path with status 503 and
        // this message.
        QTest::addColumn<bool>("fails"); // the service answers 503 with a message
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("rowStays");
        QTest::newRow("approving removes the row")
            << "approve"
            << "apr_502" << false << "Action approved and queued." << false;
        QTest::newRow("rejecting removes the row") << "reject"
                                                   << "apr_501" << false << "Action rejected." << false;
        QTest::newRow("a failed decision keeps the row and says why")
            << "approve"
            << "apr_503" << true << "Service paused for maintenance" << true;
        QTest::newRow("a wake keeps the row and names the target")
            << "wake"
            << "sl_dev_nights" << false << "Emergency wake queued for dev-eu-1/*." << true;
        QTest::newRow("a failed wake says why")
            << "wake"
            << "sl_preview" << true << "Service paused for maintenance" << true;
    }
    void decisionsAndWakes() {
        QFETCH(QString, action);
        QFETCH(QString, id);
        QFETCH(bool, fails);
        QFETCH(QString, note);
        QFETCH(bool, rowStays);
        const auto panel = loadedPanel();
        QVERIFY(panel);
        const bool wake = action == QLatin1String("wake");
        // For example, approve of apr_502 gives /v1/ai/approve-actions/apr_502/approve, and wake
        // of sl_dev_nights gives /v1/carbon/sleep-schedules/sl_dev_nights/wake.
        const QString path = wake ? QStringLiteral("/v1/carbon/sleep-schedules/%1/wake").arg(id)
                                  : QStringLiteral("/v1/ai/approve-actions/%1/%2").arg(id, action);
        if (fails)
            addFault({{"path", path},
                      {"status", 503},
                      {"body", QJsonObject{{"message", "Service paused for maintenance"}}}});
        // The spy watches the panel's shared runner, so one finished signal stands for one
        // completed press.
        QSignalSpy finished(panel->runner(), &core::ActionRunner::finished);
        if (action == QLatin1String("approve"))
            panel->approve(id);
        else if (action == QLatin1String("reject"))
            panel->reject(id);
        else
            panel->wake(id);
        // busyId is set as soon as the press is made, before any answer arrives.
        QCOMPARE(panel->busyId(), id);
        // Every other press waits while one runs.
        panel->reject(QStringLiteral("apr_501"));
        // Together with the count of one below, this shows the second press never started a run of
        // its own.
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(panel->busyId(), QString());
        QCOMPARE(panel->note(), note);
        QVERIFY(panel->shown());
        const ui::RowListModel* rows = wake ? panel->schedules() : panel->actions();
        QCOMPARE(keys(rows).contains(id), rowStays);
        const QJsonArray log = m_sandbox->requestLog();
        QCOMPARE(requestsTo(log, QStringLiteral("POST"), path).size(), qsizetype(1));
        // A reject request for apr_501 is expected only in the row whose own action is that
        // reject. In every other row the extra press above must have sent nothing.
        QCOMPARE(
            requestsTo(log, QStringLiteral("POST"), QStringLiteral("/v1/ai/approve-actions/apr_501/reject"))
                .size(),
            qsizetype(action == QLatin1String("reject") ? 1 : 0));
    }

    void aFailedListOnReloadKeepsItsRows() {
        const auto panel = loadedPanel();
        QVERIFY(panel);
        const QStringList actions = keys(panel->actions());
        // The action list answers 500 on the next load, while the schedule list is replaced by a
        // 200 answer with an empty array.
        addFault({{"path", "/v1/ai/approve-actions"}, {"status", 500}});
        // The schedules answer changes meanwhile: the reload applies it.
        addFault({{"path", "/v1/carbon/sleep-schedules"},
                  {"status", 200},
                  {"body", QJsonObject{{"schedules", QJsonArray{}}}}});
        QSignalSpy loaded(panel.get(), &OpsActionPanelController::loaded);
        // Changing refreshTick makes the panel load both lists again.
        panel->setRefreshTick(panel->refreshTick() + 1);
        QVERIFY(loaded.wait(10000));
        // The failed list keeps the rows it had before the reload.
        QCOMPARE(keys(panel->actions()), actions);
        QCOMPARE(panel->schedules()->count(), 0);
        QCOMPARE(panel->note(), QString()); // a load says nothing
    }

    void aReadOnlyRoleDecidesAndWakesNothing() {
        // init already signed in as the responder, so that root is torn down here before a new one
        // is built for the viewer. cleanup runs again after the test.
        cleanup();
        signIn("viewer@acme.example");
        const auto panel = loadedPanel();
        QVERIFY(panel);
        QVERIFY(panel->readOnly());
        QVERIFY(panel->actions()->count() > 0);
        panel->approve(QStringLiteral("apr_501"));
        panel->wake(QStringLiteral("sl_dev_nights"));
        QCOMPARE(panel->busyId(), QString());
        // Gives any request the presses might have queued time to reach the sandbox before the log
        // is read.
        QTest::qWait(200);
        const QJsonArray log = m_sandbox->requestLog();
        // signIn cleared the log, so every entry here comes from the panel. A failing entry prints
        // its path.
        for (const auto& entry : log)
            QVERIFY2(entry.toObject().value("method").toString() == QLatin1String("GET"),
                     qPrintable(entry.toObject().value("path").toString()));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestOpsPanelController)
#include "tst_ops_panel_controller.moc"
