// The declare form's controller against the in-process sandbox through a real application root:
// the sent body, the refresh, the new incident held afterwards, a failure keeping every field, a
// read-only role sending nothing, and an answer that arrives after a change of workspace.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <app_context.h>
#include <declare_controller.h>
#include <secure_store.h>
#include <stored_session.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane;
using core::AppContext;
using incidents::declare::DeclareController;
using sandbox_fixture::bodyOf;
using sandbox_fixture::indexOfRequest;
using sandbox_fixture::SandboxFixture;

// Each test builds its own root through `signIn`; `init` resets the sandbox and the stores, and
// `cleanup` drops the controller, waits for the root and clears sandbox faults.
class TestDeclareController : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<AppContext> m_root;
    std::unique_ptr<DeclareController> m_ctrl;

    // The root is made the global instance before it starts; the controller is created last, once
    // sign-in has settled.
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
        waitIdle();
        m_ctrl = std::make_unique<DeclareController>();
    }

    // `!!` turns the idle result into a bool for the macro.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000); }
    void clearLog() { m_sandbox->control("DELETE", "/__sandbox/requests"); }
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }
    void waitForAction() { QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->busy(), 15000); }

private slots:
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    void init() {
        // Session memory and fresh stores for each test keep one test's sign-in from carrying into
        // the next.
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
    }

    void cleanup() {
        // The controller goes before the root, and waiting for idle means no request is still
        // running when the root is destroyed.
        m_ctrl.reset();
        if (m_root)
            waitIdle();
        AppContext::setInstance(nullptr);
        m_root.reset();
        // Fault rules are removed so one test's failures never reach the next.
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    void declareThenTheNewIncidentIsHeld_data() {
        QTest::addColumn<bool>("splitPane");
        QTest::newRow("split pane: beside the inbox") << true;
        QTest::newRow("narrow window: the detail route") << false;
    }
    void declareThenTheNewIncidentIsHeld() {
        QFETCH(bool, splitPane);
        signIn();
        m_ctrl->setSplitPane(splitPane);
        QVERIFY(!m_ctrl->canSubmit());
        // Padded title and mixed-case commander; the body below shows the title trimmed, the
        // commander lowercased and defaults sent for the fields left unset.
        m_ctrl->setTitle(QStringLiteral("  Checkout latency over SLO "));
        m_ctrl->setSeverity(QStringLiteral("P1"));
        m_ctrl->setCommander(QStringLiteral("Priya.Shah@ACME.example"));
        QVERIFY(m_ctrl->canSubmit());
        QSignalSpy declared(m_ctrl.get(), &DeclareController::declared);
        clearLog();
        m_ctrl->submit();
        QVERIFY(m_ctrl->busy());
        QVERIFY(!m_ctrl->canSubmit());
        m_ctrl->submit(); // a second press while it runs sends nothing more
        waitForAction();
        QCOMPARE(m_ctrl->errorMessage(), QString());
        QCOMPARE(declared.size(), 1);
        const QString key = declared.at(0).at(0).toString();
        QVERIFY(key.startsWith(QLatin1String("declared:inc_")));

        const QJsonArray log = m_sandbox->requestLog();
        const int post = indexOfRequest(log, "POST", "/v1/declared-incidents");
        QVERIFY(post >= 0);
        // Searching on from `post + 1` finds no second POST, so the press while busy sent nothing.
        QCOMPARE(indexOfRequest(log, "POST", "/v1/declared-incidents", post + 1), -1);
        QCOMPARE(bodyOf(log.at(post)), (QJsonObject{{"title", "Checkout latency over SLO"},
                                                    {"severity", "P1"},
                                                    {"environment", "production"},
                                                    {"commander", "priya.shah@acme.example"},
                                                    {"incidentType", "infrastructure"},
                                                    {"incidentMode", "standard"}}));
        // The feed was refreshed after the answer and now lists the new incident, which is held.
        QVERIFY(indexOfRequest(log, "GET", "/v1/mobile/home", post) > post);
        QVERIFY(m_root->feed()->findByKey(key).has_value());
        // Selection follows the refresh asynchronously, hence the retrying compare.
        QTRY_COMPARE_WITH_TIMEOUT(m_root->selection()->selectedKey(), key, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(m_root->selection()->hasDetail(), 10000);
        QCOMPARE(m_root->selection()->selectedDetail()->incident.key(), key);
    }

    void failureKeepsEveryFieldAndShowsTheMessage() {
        signIn();
        // The sandbox answers the declare POST with 400 and this message, which the controller
        // shows as its error.
        addFault(QJsonObject{{"path", "/v1/declared-incidents"},
                             {"status", 400},
                             {"body", QJsonObject{{"message", "commander must be an e-mail address"}}}});
        m_ctrl->setTitle(QStringLiteral("Card declines"));
        m_ctrl->setCommander(QStringLiteral("not-an-address"));
        m_ctrl->setMode(QStringLiteral("drill"));
        const QString heldBefore = m_root->selection()->selectedKey();
        clearLog();
        m_ctrl->submit();
        waitForAction();
        QCOMPARE(m_ctrl->errorMessage(), QStringLiteral("commander must be an e-mail address"));
        QCOMPARE(m_ctrl->title(), QStringLiteral("Card declines"));
        QCOMPARE(m_ctrl->commander(), QStringLiteral("not-an-address"));
        QCOMPARE(m_ctrl->mode(), QStringLiteral("drill"));
        QVERIFY(m_ctrl->canSubmit());
        QTest::qWait(200);
        const QJsonArray log = m_sandbox->requestLog();
        // After 200 ms the log holds only the failed POST.
        QCOMPARE(log.size(), 1); // no refresh after a failure
        QCOMPARE(m_root->selection()->selectedKey(), heldBefore);

        // The next submission clears the old failure first.
        m_sandbox->control("DELETE", "/__sandbox/faults");
        // With the fault gone and no commander, the next submission succeeds.
        m_ctrl->setCommander(QString());
        m_ctrl->submit();
        // Checked before the answer arrives, so the old message is cleared when submitting, not on
        // success.
        QCOMPARE(m_ctrl->errorMessage(), QString());
        waitForAction();
        QCOMPARE(m_ctrl->errorMessage(), QString());
    }

    void readOnlyRoleSendsNothing() {
        // The viewer account signs in with a read-only role.
        signIn("viewer@acme.example");
        QVERIFY(m_ctrl->readOnly());
        m_ctrl->setTitle(QStringLiteral("Checkout down"));
        QVERIFY(!m_ctrl->canSubmit());
        clearLog();
        m_ctrl->submit();
        QVERIFY(!m_ctrl->busy());
        QTest::qWait(200);
        QCOMPARE(indexOfRequest(m_sandbox->requestLog(), "POST", "/v1/declared-incidents"), -1);
    }

    void unknownChoicesAreRefused() {
        signIn();
        m_ctrl->setSeverity(QStringLiteral("P9"));
        m_ctrl->setIncidentType(QStringLiteral("weather"));
        m_ctrl->setMode(QStringLiteral("chaos"));
        // The fresh controller keeps its values when given choices it does not know.
        QCOMPARE(m_ctrl->severity(), QStringLiteral("P2"));
        QCOMPARE(m_ctrl->incidentType(), QStringLiteral("infrastructure"));
        QCOMPARE(m_ctrl->mode(), QStringLiteral("standard"));
    }

    // The workspace changed while the answer was on its way: the new incident belongs to the first
    // workspace and is not held in the second.
    void answerAfterAWorkspaceChangeSelectsNothing() {
        signIn();
        // The answer is held back 600 ms; the workspace changes 100 ms after sending, while it is
        // still on its way.
        addFault(QJsonObject{{"path", "/v1/declared-incidents"}, {"delayMs", 600}});
        m_ctrl->setTitle(QStringLiteral("Checkout down"));
        QSignalSpy declared(m_ctrl.get(), &DeclareController::declared);
        m_ctrl->submit();
        QTest::qWait(100);
        m_root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        waitForAction();
        // Waiting past the delay lets the late answer arrive before the checks.
        QTest::qWait(800);
        waitIdle();
        QCOMPARE(declared.size(), 0);
        QCOMPARE(m_root->selection()->selectedKey(), QString());
        QCOMPARE(m_root->session()->selectedOrgId(), QStringLiteral("org_acme_staging"));
    }
};

TOLLVANE_TEST_MAIN(TestDeclareController)
#include "tst_declare_controller.moc"
