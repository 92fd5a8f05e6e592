// The acting operations screens against the in-process sandbox through a real application root:
// for each, one action with its request and its reload, one failure, and a read-only member whose
// presses send nothing. Then the shared shape: a failed load shows a failure (never an empty list)
// and keeps what was shown, a retry clears it, and a change of workspace clears the rows at once and
// loads the other workspace's.

#include <test_main.h>

#include <row_columns.h>
#include <sandbox_fixture.h>

#include <app_context.h>
#include <carbon_controller.h>
#include <change_requests_controller.h>
#include <follow_ups_controller.h>
#include <maintenance_controller.h>
#include <secure_store.h>
#include <service_catalog_controller.h>
#include <stored_session.h>
#include <workflows_controller.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane;
using core::AppContext;
using row_columns::column;
using sandbox_fixture::bodyOf;
using sandbox_fixture::requestsTo;
using sandbox_fixture::SandboxFixture;
using sandbox_fixture::writes;

// Unlike the metrics tests, init builds no root: each test calls signIn itself so it can choose
// the account, responder by default.
class TestOperationsControllers : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<AppContext> m_root;

    // The responder uses the token the sandbox already holds; any other email gets a new session
    // from issueSession; the log is cleared after the root settles.
    void signIn(const char* email = sandbox_fixture::kResponder) {
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        const QString token = QString(email) == sandbox_fixture::kResponder ? m_sandbox->token()
                                                                            : m_sandbox->issueSession(email);
        awaitTask(m_root->completeSignIn(token, QString::fromUtf8(email)));
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000);
        clearLog();
    }

    // A screen's controller after its first load.
    template <class C> std::unique_ptr<C> open() {
        // Built with no arguments and awaited through its first load, so each test starts from a
        // filled screen.
        auto ctrl = std::make_unique<C>();
        awaitTask(ctrl->load());
        return ctrl;
    }

    void clearLog() { m_sandbox->control("DELETE", "/__sandbox/requests"); }
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }
    // An empty busyKey means no action is in flight, which is how action failures that emit no
    // loaded are awaited.
    template <class C> void waitIdle(C* ctrl) { QTRY_VERIFY_WITH_TIMEOUT(ctrl->busyKey().isEmpty(), 15000); }

private slots:
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    // Only the sandbox and stores are reset; the root is built later by signIn.
    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
    }

    void cleanup() {
        // A test that never signed in has no root to wait for.
        if (m_root)
            QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000);
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    // --- Follow-ups ------------------------------------------------------------------------------

    void followUpAddLeavesABlankOwnerOutAndReloads() {
        signIn();
        auto ctrl = open<operations::FollowUpsController>();
        QVERIFY(column(ctrl->items(), "key").contains("fu_1"));
        QVERIFY(ctrl->overdueCount() >= 1);
        QVERIFY(ctrl->overdueTitle().contains("overdue SLA follow-up"));
        const int before = ctrl->items()->count();
        // Clearing after the first load leaves only the POST and its reload in the log.
        clearLog();
        ctrl->setTitle(QStringLiteral("  Add circuit breaker to checkout "));
        // An owner of only spaces counts as blank and is left out of the body; the title is
        // trimmed.
        ctrl->setOwnerEmail(QStringLiteral("   "));
        ctrl->setPriority(QStringLiteral("P1"));
        QSignalSpy loaded(ctrl.get(), &operations::OperationsScreen::loaded);
        ctrl->add();
        // The busy key is set to "add" as soon as the action starts, before any answer.
        QCOMPARE(ctrl->busyKey(), QStringLiteral("add"));
        QVERIFY(loaded.wait(10000));
        const auto posts = requestsTo(m_sandbox->requestLog(), "POST", "/v1/follow-ups");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(bodyOf(posts.first()),
                 (QJsonObject{{"title", "Add circuit breaker to checkout"}, {"priority", "P1"}}));
        QCOMPARE(ctrl->items()->count(), before + 1);
        // On success the title is cleared while the chosen priority stays for the next entry.
        QCOMPARE(ctrl->title(), QString());
        QCOMPARE(ctrl->priority(), QStringLiteral("P1"));
    }

    void followUpFailureKeepsTheTypedText() {
        signIn();
        auto ctrl = open<operations::FollowUpsController>();
        // No "times" limit, so every follow-up POST in this test gets the 422 with its message.
        addFault({{"path", "/v1/follow-ups"},
                  {"method", "POST"},
                  {"status", 422},
                  {"body", QJsonObject{{"message", "Title too long"}}}});
        ctrl->setTitle(QStringLiteral("Rotate keys"));
        ctrl->add();
        waitIdle(ctrl.get());
        // The action error shows the message from the failure body, and the typed title is kept.
        QCOMPARE(ctrl->actionError(), QStringLiteral("Title too long"));
        QCOMPARE(ctrl->title(), QStringLiteral("Rotate keys"));
    }

    void followUpToggleMarksDoneAndReopens() {
        signIn();
        auto ctrl = open<operations::FollowUpsController>();
        QSignalSpy loaded(ctrl.get(), &operations::OperationsScreen::loaded);
        ctrl->toggle(QStringLiteral("fu_1"));
        QVERIFY(loaded.wait(10000));
        const auto patches = requestsTo(m_sandbox->requestLog(), "PATCH", "/v1/follow-ups/fu_1");
        QCOMPARE(patches.size(), 1);
        // Toggling an open follow-up sends only the new status; the reload then shows the row
        // done.
        QCOMPARE(bodyOf(patches.first()), (QJsonObject{{"status", "done"}}));
        QVERIFY(ctrl->items()->rowByKey("fu_1").value("done").toBool());
    }

    // --- Maintenance windows ---------------------------------------------------------------------

    void maintenanceCreateSendsTheDefaultReasonAndUtcEnd() {
        signIn();
        auto ctrl = open<operations::MaintenanceWindowsController>();
        QVERIFY(column(ctrl->windows(), "key").contains("mw_1"));
        // The service checks the end against its own clock: a whole minute of now.
        QDateTime now = QDateTime::currentDateTimeUtc();
        // Rebuilding the time from hour and minute drops seconds and milliseconds, so the end ends
        // in ":00.000Z".
        now.setTime(QTime(now.time().hour(), now.time().minute()));
        // A fixed clock makes the expected end exact: 1440 minutes after now is now.addDays(1).
        ctrl->setClock([now] { return now; });
        // Nothing can be created before a target is set.
        QVERIFY(!ctrl->canCreate());
        ctrl->setTarget(QStringLiteral("  checkout-api "));
        ctrl->setDurationMinutes(1440);
        ctrl->setEntityType(QStringLiteral("host"));
        clearLog();
        QSignalSpy loaded(ctrl.get(), &operations::OperationsScreen::loaded);
        ctrl->create();
        QVERIFY2(loaded.wait(10000), qPrintable(ctrl->actionError()));
        const auto posts =
            requestsTo(m_sandbox->requestLog(), "POST", "/v1/infrastructure/maintenance-windows");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = bodyOf(posts.first());
        QCOMPARE(body.value("entityType").toString(), QStringLiteral("host"));
        QCOMPARE(body.value("entityId").toString(), QStringLiteral("checkout-api"));
        QCOMPARE(body.value("endsAt").toString(), now.addDays(1).toString(Qt::ISODateWithMs));
        QVERIFY(body.value("endsAt").toString().endsWith(QStringLiteral(":00.000Z")));
        // With no reason given, the controller sends its default text.
        QCOMPARE(body.value("reason").toString(),
                 QStringLiteral("Scheduled maintenance from Tollvane mobile"));
        QCOMPARE(ctrl->actionSuccess(), QStringLiteral("Maintenance window active for 1440m."));
        QCOMPARE(ctrl->target(), QString());
        // After success the target is cleared but the entity type is kept.
        QCOMPARE(ctrl->entityType(), QStringLiteral("host"));
    }

    void maintenanceEndRemovesTheRowWithoutReloadAndFailureKeepsIt() {
        signIn();
        auto ctrl = open<operations::MaintenanceWindowsController>();
        addFault(
            {{"path", "/v1/infrastructure/maintenance-windows/mw_3"}, {"method", "DELETE"}, {"status", 500}});
        ctrl->endWindow(QStringLiteral("mw_3"));
        waitIdle(ctrl.get());
        QCOMPARE(ctrl->actionError(), QStringLiteral("Injected fault (HTTP 500)"));
        QVERIFY(column(ctrl->windows(), "key").contains("mw_3"));

        clearLog();
        ctrl->endWindow(QStringLiteral("mw_1"));
        waitIdle(ctrl.get());
        QCOMPARE(ctrl->actionError(), QString());
        // A successful end removes the row locally: the log below holds the DELETE and no GET
        // reload.
        QVERIFY(!column(ctrl->windows(), "key").contains("mw_1"));
        const QJsonArray log = m_sandbox->requestLog();
        QCOMPARE(requestsTo(log, "DELETE", "/v1/infrastructure/maintenance-windows/mw_1").size(), 1);
        QCOMPARE(requestsTo(log, "GET", "/v1/infrastructure/maintenance-windows").size(), 0);
    }

    // --- Change requests -------------------------------------------------------------------------

    void changeRequestDecisions() {
        signIn();
        auto ctrl = open<operations::ChangeRequestsController>();
        QVERIFY(ctrl->pendingCount() >= 2);
        QVERIFY(ctrl->requests()->rowByKey("cr_1").value("pending").toBool());
        QSignalSpy loaded(ctrl.get(), &operations::OperationsScreen::loaded);
        ctrl->reject(QStringLiteral("cr_2"));
        // A decision's busy key is the request id, not a fixed word as for follow-up adds.
        QCOMPARE(ctrl->busyKey(), QStringLiteral("cr_2"));
        QVERIFY(loaded.wait(10000));
        const auto rejects = requestsTo(m_sandbox->requestLog(), "POST", "/v1/change-requests/cr_2/reject");
        QCOMPARE(rejects.size(), 1);
        // Rejecting sends the controller's default reason.
        QCOMPARE(bodyOf(rejects.first()).value("reason").toString(),
                 QStringLiteral("Rejected from Tollvane Mobile"));
        QVERIFY(!ctrl->requests()->rowByKey("cr_2").value("pending").toBool());

        // A 409 with a message on approval: the error shows that message and cr_1 stays pending.
        addFault({{"path", "/v1/change-requests/cr_1/approve"},
                  {"status", 409},
                  {"body", QJsonObject{{"message", "Freeze window"}}}});
        ctrl->approve(QStringLiteral("cr_1"));
        waitIdle(ctrl.get());
        QCOMPARE(ctrl->actionError(), QStringLiteral("Freeze window"));
        QVERIFY(ctrl->requests()->rowByKey("cr_1").value("pending").toBool());

        // A decided request takes no further decision.
        clearLog();
        // cr_4 is already decided, so approving it sets no busy key and sends nothing.
        ctrl->approve(QStringLiteral("cr_4"));
        QVERIFY(ctrl->busyKey().isEmpty());
        QVERIFY(writes(m_sandbox->requestLog()).isEmpty());
    }

    // --- Workflows -------------------------------------------------------------------------------

    void workflowActions() {
        signIn();
        auto ctrl = open<operations::WorkflowsController>();
        QVERIFY(ctrl->workflowCount() >= 2);
        QVERIFY(column(ctrl->executions(), "key").contains("jr_2"));
        QVERIFY(ctrl->executions()->rowByKey("jr_2").value("awaiting").toBool());

        QSignalSpy loaded(ctrl.get(), &operations::OperationsScreen::loaded);
        ctrl->triggerJob(QStringLiteral("job_restart"));
        QVERIFY(loaded.wait(10000));
        // A queued job reports a success text opening with "Queued " and a curly quote, in the
        // success tone.
        QVERIFY2(ctrl->actionSuccess().startsWith(QStringLiteral("Queued \u201C")),
                 qPrintable(ctrl->actionSuccess()));
        QCOMPARE(ctrl->feedbackTone(), QStringLiteral("success"));

        // wf_restart's test run is accepted and then fails: a run in the danger colour.
        loaded.clear();
        ctrl->runWorkflow(QStringLiteral("wf_restart"));
        QVERIFY(loaded.wait(10000));
        // The success text names the workflow with the name shown in its row.
        QCOMPARE(ctrl->actionSuccess(),
                 QStringLiteral("Triggered workflow \u201C%1\u201D.")
                     .arg(ctrl->workflows()->rowByKey("wf_restart").value("name").toString()));

        // The first test run of wf_triage fails with 500, and the feedback turns to the danger
        // tone.
        addFault({{"path", "/v1/workflows/wf_triage/test"}, {"status", 500}, {"times", 1}});
        ctrl->runWorkflow(QStringLiteral("wf_triage"));
        waitIdle(ctrl.get());
        QCOMPARE(ctrl->actionError(), QStringLiteral("Injected fault (HTTP 500)"));
        QCOMPARE(ctrl->feedbackTone(), QStringLiteral("danger"));

        loaded.clear();
        ctrl->approveRun(QStringLiteral("jr_2"));
        QVERIFY(loaded.wait(10000));
        QCOMPARE(ctrl->actionSuccess(), QStringLiteral("Approved automation run."));
        // Approving a run posts to its approve path; after the reload it no longer awaits
        // approval.
        QCOMPARE(requestsTo(m_sandbox->requestLog(), "POST", "/v1/automation-jobs/runs/jr_2/approve").size(),
                 1);
        QVERIFY(!ctrl->executions()->rowByKey("jr_2").value("awaiting").toBool());
    }

    void workflowsOnlyExecutionsFailingIsSilent() {
        signIn();
        auto ctrl = open<operations::WorkflowsController>();
        const QStringList executions = column(ctrl->executions(), "key");
        QVERIFY(!executions.isEmpty());
        // Every GET of the runs list fails from here, yet the reload reports no load error and
        // keeps the executions already shown.
        addFault({{"path", "/v1/automation-jobs/runs"}, {"method", "GET"}, {"status", 500}});
        awaitTask(ctrl->load());
        QCOMPARE(ctrl->loadError(), QString());
        QCOMPARE(column(ctrl->executions(), "key"), executions);
    }

    // --- Service catalog and carbon --------------------------------------------------------------

    void catalogSaysWhenSavingUpdatesAnExistingService() {
        signIn();
        auto ctrl = open<operations::ServiceCatalogController>();
        // The padded name still matches an existing service, so the changes list its differences,
        // such as tier 2 to tier 4.
        ctrl->setName(QStringLiteral(" Ledger "));
        QVERIFY(ctrl->updatesExisting());
        ctrl->setTier(4);
        ctrl->setTeam(QStringLiteral("Core Finance"));
        QVERIFY(ctrl->changes().contains(QStringLiteral("Tier 2 → Tier 4")));
        // A name no service has turns saving into a create, with no change list.
        ctrl->setName(QStringLiteral("brand-new-api"));
        QVERIFY(!ctrl->updatesExisting());
        QVERIFY(ctrl->changes().isEmpty());

        QSignalSpy loaded(ctrl.get(), &operations::OperationsScreen::loaded);
        ctrl->save();
        QVERIFY(loaded.wait(10000));
        const auto posts = requestsTo(m_sandbox->requestLog(), "POST", "/v1/service-catalog");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(bodyOf(posts.first()),
                 (QJsonObject{{"name", "brand-new-api"}, {"tier", 4}, {"team", "Core Finance"}}));
        // After a successful save the name field is cleared.
        QCOMPARE(ctrl->name(), QString());
    }

    void carbonWakeAndItsFailure() {
        signIn();
        auto ctrl = open<operations::CarbonController>();
        QVERIFY(column(ctrl->schedules(), "key").contains("sl_batch"));
        // The wake fails only once with 503; the row stays and the second wake succeeds.
        addFault({{"path", "/v1/carbon/sleep-schedules/sl_batch/wake"}, {"status", 503}, {"times", 1}});
        ctrl->wake(QStringLiteral("sl_batch"));
        waitIdle(ctrl.get());
        QCOMPARE(ctrl->actionError(), QStringLiteral("Injected fault (HTTP 503)"));
        QVERIFY(column(ctrl->schedules(), "key").contains("sl_batch"));

        QSignalSpy loaded(ctrl.get(), &operations::OperationsScreen::loaded);
        ctrl->wake(QStringLiteral("sl_batch"));
        QVERIFY(loaded.wait(10000));
        QVERIFY(ctrl->actionSuccess().startsWith(QStringLiteral("Emergency wake queued for ")));
        // The log was not cleared between the two wakes, so both POSTs are counted.
        QCOMPARE(
            requestsTo(m_sandbox->requestLog(), "POST", "/v1/carbon/sleep-schedules/sl_batch/wake").size(),
            2);
    }

    // --- Read-only role --------------------------------------------------------------------------

    void readOnlyMemberSeesListsAndWritesNothing() {
        // A non-responder account gets its own session; its screens still load every list.
        signIn("viewer@acme.example");
        auto followUps = open<operations::FollowUpsController>();
        auto windows = open<operations::MaintenanceWindowsController>();
        auto changes = open<operations::ChangeRequestsController>();
        auto workflows = open<operations::WorkflowsController>();
        auto catalog = open<operations::ServiceCatalogController>();
        auto carbon = open<operations::CarbonController>();
        QVERIFY(followUps->readOnly());
        QVERIFY(followUps->items()->count() > 0);
        QVERIFY(windows->windows()->count() > 0);
        QVERIFY(changes->requests()->count() > 0);
        QVERIFY(workflows->executions()->count() > 0);
        QVERIFY(catalog->services()->count() > 0);
        QVERIFY(carbon->schedules()->count() > 0);
        clearLog();

        followUps->setTitle(QStringLiteral("Anything"));
        followUps->add();
        followUps->toggle(QStringLiteral("fu_1"));
        windows->setTarget(QStringLiteral("checkout-api"));
        windows->create();
        windows->endWindow(QStringLiteral("mw_1"));
        changes->approve(QStringLiteral("cr_1"));
        changes->reject(QStringLiteral("cr_2"));
        workflows->runWorkflow(QStringLiteral("wf_triage"));
        workflows->triggerJob(QStringLiteral("job_restart"));
        workflows->approveRun(QStringLiteral("jr_2"));
        workflows->rejectRun(QStringLiteral("jr_2"));
        catalog->setName(QStringLiteral("ledger"));
        catalog->save();
        carbon->wake(QStringLiteral("sl_batch"));
        // A short wait gives any stray request time to reach the log before checking that no
        // writes were sent.
        QTest::qWait(300);
        QVERIFY(writes(m_sandbox->requestLog()).isEmpty());
        // Every refused action must also leave its screen not busy.
        for (operations::OperationsScreen* screen : std::initializer_list<operations::OperationsScreen*>{
                 followUps.get(), windows.get(), changes.get(), workflows.get(), catalog.get(), carbon.get()})
            QCOMPARE(screen->busyKey(), QString());
    }

    // --- The shared shape ------------------------------------------------------------------------

    void failedLoadShowsAFailureAndRetryClearsIt() {
        signIn();
        // Only the first list load fails: the screen shows the error, stops loading and has no
        // rows, not an empty list presented as loaded.
        addFault({{"path", "/v1/change-requests"}, {"method", "GET"}, {"status", 500}, {"times", 1}});
        auto ctrl = open<operations::ChangeRequestsController>();
        QCOMPARE(ctrl->loadError(), QStringLiteral("Injected fault (HTTP 500)"));
        QVERIFY(!ctrl->loading());
        QCOMPARE(ctrl->requests()->count(), 0);
        // The retry gets the real list and clears the error.
        awaitTask(ctrl->load());
        QCOMPARE(ctrl->loadError(), QString());
        QVERIFY(ctrl->requests()->count() > 0);

        // A later failure keeps what was shown.
        const QStringList shown = column(ctrl->requests(), "key");
        // A later failing load shows its error but keeps the rows from the last good load.
        addFault({{"path", "/v1/change-requests"}, {"method", "GET"}, {"status", 502}, {"times", 1}});
        awaitTask(ctrl->load());
        QCOMPARE(ctrl->loadError(), QStringLiteral("Injected fault (HTTP 502)"));
        QCOMPARE(column(ctrl->requests(), "key"), shown);
    }

    void workspaceChangeClearsAndLoadsTheOtherWorkspace() {
        signIn();
        auto ctrl = open<operations::MaintenanceWindowsController>();
        QVERIFY(column(ctrl->windows(), "key").contains("mw_1"));
        // A slow answer of the first workspace must not land after the switch.
        addFault({{"path", "/v1/infrastructure/maintenance-windows"}, {"delayMs", 600}, {"times", 1}});
        // The reload of the first workspace is delayed by 600 ms and is still in flight at the
        // switch.
        ctrl->reload();
        // The spy is attached after the slow reload started, so its loaded would be counted if it
        // landed; exactly one means only the new workspace's load finished.
        QSignalSpy loaded(ctrl.get(), &operations::OperationsScreen::loaded);
        m_root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        // Switching the workspace clears the rows at once and starts loading, before any answer.
        QVERIFY(!column(ctrl->windows(), "key").contains("mw_1"));
        QVERIFY(ctrl->loading());
        QVERIFY(loaded.wait(10000));
        // Waiting 800 ms outlasts the 600 ms delay, so the old answer has arrived and must have
        // been dropped.
        QTest::qWait(800);
        QCOMPARE(loaded.size(), 1);
        QVERIFY(!column(ctrl->windows(), "key").contains("mw_1"));
        const auto gets =
            requestsTo(m_sandbox->requestLog(), "GET", "/v1/infrastructure/maintenance-windows");
        QVERIFY(!gets.isEmpty());
    }
};

TOLLVANE_TEST_MAIN(TestOperationsControllers)
#include "tst_operations_controllers.moc"
