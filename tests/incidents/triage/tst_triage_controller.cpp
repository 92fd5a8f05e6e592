// The assistant and the approval queue against the in-process sandbox through a real application
// root: ack-and-page acknowledges the answer's own incident and nothing else, other recommendations
// stay with the operator, a read-only role approves and decides nothing, an empty prompt is sent
// empty, an answer never shows or acts on another incident, and the queue's decisions.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <ai_assist_controller.h>
#include <app_context.h>
#include <approval_queue_controller.h>
#include <secure_store.h>
#include <stored_session.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>

using namespace tollvane;
using core::AppContext;
using incidents::triage::AiApprovalQueueController;
using incidents::triage::AiAssistController;
using sandbox_fixture::bodyOf;
using sandbox_fixture::requestsTo;
using sandbox_fixture::SandboxFixture;

namespace {

// Counts the logged writes whose path differs from allowedPath. Passing kInvestigate tolerates the
// assistant's own analysis POST, and passing an empty string makes every write count. Which log
// entries count as writes is decided by sandbox_fixture::writes.
int writesOtherThan(const QJsonArray& log, const QString& allowedPath) {
    const QList<QJsonObject> sent = sandbox_fixture::writes(log);
    return int(std::count_if(sent.begin(), sent.end(), [&](const QJsonObject& entry) {
        return entry.value("path").toString() != allowedPath;
    }));
}

// Path of the analysis request. It is used to pick the analysis call out of the request log and as
// the one write that writesOtherThan tolerates.
const QString kInvestigate = QStringLiteral("/v1/mobile/ai/investigate");

} // namespace

// Each test builds a fresh AppContext on in-memory stores against the one shared sandbox. It then
// drives AiAssistController or AiApprovalQueueController and checks the sandbox's request log to
// see what was actually sent.
class TestTriageController : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // In-memory stores, recreated in init() so that no session or setting carries over from one
    // test to the next.
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    // Root context. signIn installs it as the global instance, and cleanup clears that instance
    // before destroying it.
    std::unique_ptr<AppContext> m_root;
    // Created only after sign-in has finished. cleanup resets it first, so it never outlives the
    // root.
    std::unique_ptr<AiAssistController> m_ai;

    // Builds and starts the root, then signs in. The default responder uses the sandbox's own
    // token, and any other email gets a session issued by the sandbox. The root is drained to idle
    // before the assistant controller is constructed, so the controller starts from the signed-in
    // state.
    void signIn(const char* email = sandbox_fixture::kResponder) {
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        // The instance is set before start() and before the assistant controller is built; that
        // controller is constructed with no arguments.
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        const QString token = QString(email) == sandbox_fixture::kResponder ? m_sandbox->token()
                                                                            : m_sandbox->issueSession(email);
        awaitTask(m_root->completeSignIn(token, QString::fromUtf8(email)));
        waitIdle();
        m_ai = std::make_unique<AiAssistController>();
    }

    // Polls idle() for up to 15 seconds. The double negation turns its result into a bool for the
    // macro.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000); }
    // Empties the sandbox's request log, so later assertions see only the requests made after this
    // call.
    void clearLog() { m_sandbox->control("DELETE", "/__sandbox/requests"); }
    // Installs a sandbox fault rule. Its path selects the requests, and the keys used below
    // (delayMs, or status with body) delay the response or replace it.
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }
    // Waits until the assistant's runner is no longer busy, which covers both analyses and
    // approvals.
    void waitAi() { QTRY_VERIFY_WITH_TIMEOUT(!m_ai->runner()->busy(), 15000); }

    // Selects an incident and waits for its detail to load. The last check confirms the assistant
    // follows the selection.
    void hold(const QString& key) {
        QVERIFY(m_root->selection()->selectKey(key));
        QTRY_VERIFY_WITH_TIMEOUT(m_root->selection()->hasDetail(), 10000);
        QCOMPARE(m_ai->incidentKey(), key);
    }
    // Checks synchronously that the analysis is in flight, then waits for it and requires an
    // answer with no error.
    void analyse() {
        m_ai->runAnalysis();
        QVERIFY(m_ai->analysing());
        waitAi();
        QCOMPARE(m_ai->errorMessage(), QString());
        QVERIFY(m_ai->hasAnswer());
    }

private slots:
    // One sandbox serves the whole test case, and init() resets it before every test.
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    // Clearing session memory and replacing both stores keeps signed-in state from leaking between
    // tests.
    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
    }

    // Teardown order matters: the assistant goes first, and the root is drained to idle before the
    // global instance is cleared and the root is destroyed. m_root is null when a test never
    // signed in. Fault rules are removed so they cannot affect the next test.
    void cleanup() {
        m_ai.reset();
        if (m_root)
            waitIdle();
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    void ackAndPageAcknowledgesTheIncidentWithTheNote() {
        signIn();
        hold(QStringLiteral("alert:al_1042"));
        // Clearing the log before analysing keeps the sign-in and loading traffic out of the log,
        // so exactly one analysis POST is expected.
        clearLog();
        analyse();
        const auto asked = requestsTo(m_sandbox->requestLog(), "POST", kInvestigate);
        QCOMPARE(asked.size(), 1);
        // An empty field is sent as an empty prompt.
        QCOMPARE(bodyOf(asked.constFirst()),
                 (QJsonObject{{"kind", "alert"}, {"id", "al_1042"}, {"prompt", ""}}));
        QVERIFY(m_ai->actions()->indexOfKey(QStringLiteral("ack-and-page")) >= 0);
        QVERIFY(m_ai->confidenceLabel().startsWith(QLatin1String("Confidence: ")));

        // The log is cleared again so that only the approval's traffic is checked.
        clearLog();
        m_ai->approve(QStringLiteral("ack-and-page"));
        // approving() names the action at once, before its request has finished.
        QCOMPARE(m_ai->approving(), QStringLiteral("ack-and-page"));
        waitAi();
        QCOMPARE(m_ai->errorMessage(), QString());
        QVERIFY(m_ai->isApproved(QStringLiteral("ack-and-page")));
        QVERIFY(m_ai->actions()->rowByKey(QStringLiteral("ack-and-page")).value("approved").toBool());
        const QJsonArray log = m_sandbox->requestLog();
        const auto acks = requestsTo(log, "POST", "/v1/mobile/incidents/alert/al_1042/acknowledge");
        QCOMPARE(acks.size(), 1);
        QCOMPARE(bodyOf(acks.constFirst()), (QJsonObject{{"note", "Approved via AI SRE Assistant"}}));
        // A home fetch after the acknowledgement shows the data is refreshed once the approval
        // lands.
        QVERIFY(!requestsTo(log, "GET", "/v1/mobile/home").isEmpty());
    }

    void otherActionsStayWithTheOperator() {
        signIn();
        hold(QStringLiteral("alert:al_1042"));
        analyse();
        clearLog();
        // check-deploys is not ack-and-page, so approving it yields only the operator message and
        // sends no request.
        m_ai->approve(QStringLiteral("check-deploys"));
        QCOMPARE(m_ai->errorMessage(),
                 QStringLiteral(
                     "This command requires operator execution - copy the command below to run it safely."));
        QVERIFY(!m_ai->isApproved(QStringLiteral("check-deploys")));
        // The short wait gives any stray request time to reach the sandbox before the log is read.
        QTest::qWait(100);
        QCOMPARE(writesOtherThan(m_sandbox->requestLog(), kInvestigate), 0);

        // Copying puts the command text on the system clipboard and marks the row as copied.
        m_ai->copyCommand(QStringLiteral("check-deploys"));
        QCOMPARE(m_ai->copiedId(), QStringLiteral("check-deploys"));
        QVERIFY(QGuiApplication::clipboard()->text().startsWith(QLatin1String("kubectl rollout history")));
        QVERIFY(m_ai->actions()->rowByKey(QStringLiteral("check-deploys")).value("copied").toBool());
    }

    void readOnlyAnalysesAndCopiesButApprovesNothing() {
        // A non-responder email signs in with an issued session and a read-only role. Such a user
        // can still ask the assistant, but an approval sends no write.
        signIn("viewer@acme.example");
        hold(QStringLiteral("alert:al_1042"));
        m_ai->runPrompt(QStringLiteral("Summarize the blast radius and affected endpoints."));
        QCOMPARE(m_ai->prompt(), QStringLiteral("Summarize the blast radius and affected endpoints."));
        waitAi();
        QVERIFY(m_ai->hasAnswer());
        clearLog();
        m_ai->approve(QStringLiteral("ack-and-page"));
        // The refusal is immediate: the runner never becomes busy.
        QVERIFY(!m_ai->runner()->busy());
        QTest::qWait(200);
        QCOMPARE(writesOtherThan(m_sandbox->requestLog(), kInvestigate), 0);
        QVERIFY(!m_ai->isApproved(QStringLiteral("ack-and-page")));
    }

    // The held incident changes while the answer is on its way: the answer is dropped.
    void lateAnswerForAnotherIncidentIsDropped() {
        signIn();
        hold(QStringLiteral("alert:al_1042"));
        // The 600 ms delay keeps the analysis in flight while another incident is held. The 900 ms
        // wait then lets the delayed answer arrive and be dropped.
        addFault(QJsonObject{{"path", kInvestigate}, {"delayMs", 600}});
        m_ai->runAnalysis();
        // The second feed entry serves as the other incident, and the next check makes sure it is
        // not al_1042.
        const QString other = m_root->feed()->incidents().at(1).key();
        QVERIFY(other != QLatin1String("alert:al_1042"));
        hold(other);
        QTest::qWait(900);
        QVERIFY(!m_ai->hasAnswer());
        QCOMPARE(m_ai->errorMessage(), QString());
    }

    // The held incident changes while the answer is shown: approving acknowledges nothing.
    void approvalNeverActsOnAnotherIncident() {
        signIn();
        hold(QStringLiteral("alert:al_1042"));
        analyse();
        // Picks the last firing incident in the feed other than al_1042, one for which
        // acknowledging would be possible.
        QString other;
        for (const auto& incident : m_root->feed()->incidents())
            if (incident.status == QLatin1String("firing") &&
                incident.key() != QLatin1String("alert:al_1042"))
                other = incident.key();
        QVERIFY(!other.isEmpty());
        hold(other);
        // Holding another incident clears the shown answer, so the approve call has nothing to act
        // on.
        QVERIFY(!m_ai->hasAnswer());
        clearLog();
        m_ai->approve(QStringLiteral("ack-and-page"));
        QTest::qWait(200);
        QCOMPARE(writesOtherThan(m_sandbox->requestLog(), kInvestigate), 0);

        // Approval started, then the incident changes before the acknowledgement's answer: nothing
        // of it is marked or shown on the incident now held.
        hold(QStringLiteral("alert:al_1042"));
        analyse();
        // Delays the acknowledgement by 500 ms so that the selection changes while it is in
        // flight.
        addFault(QJsonObject{{"path", "/v1/mobile/incidents/alert/al_1042/acknowledge"}, {"delayMs", 500}});
        clearLog();
        m_ai->approve(QStringLiteral("ack-and-page"));
        hold(other);
        QTest::qWait(800);
        // Waiting for idle after the pause lets any follow-up loading finish before the checks
        // run.
        waitIdle();
        QVERIFY(!m_ai->hasAnswer());
        QCOMPARE(m_ai->errorMessage(), QString());
        // Turns "kind:id" into "kind/id" for the path. For example, "alert:al_7" gives
        // "/v1/mobile/incidents/alert/al_7/acknowledge".
        const QString otherPath =
            QStringLiteral("/v1/mobile/incidents/%1/acknowledge").arg(QString(other).replace(':', '/'));
        QVERIFY(requestsTo(m_sandbox->requestLog(), "POST", otherPath).isEmpty());
    }

    void failedAnalysisShowsTheMessageAndKeepsTheAnswer() {
        signIn();
        hold(QStringLiteral("alert:al_1042"));
        analyse();
        const QString headline = m_ai->headline();
        // A 503 whose body carries a message: the message becomes errorMessage, and the earlier
        // answer's headline stays.
        addFault(QJsonObject{{"path", kInvestigate},
                             {"status", 503},
                             {"body", QJsonObject{{"message", "Assistant is busy"}}}});
        m_ai->runAnalysis();
        waitAi();
        QCOMPARE(m_ai->errorMessage(), QStringLiteral("Assistant is busy"));
        QCOMPARE(m_ai->headline(), headline);
        // clear() drops both the answer and the error.
        m_ai->clear();
        QVERIFY(!m_ai->hasAnswer());
        QCOMPARE(m_ai->errorMessage(), QString());
    }

    // ------------------------------------------------------------ approval queue

    void queueApprovesAndRejects() {
        signIn();
        // The queue loads when it is constructed, and loading() turns false once that first fetch
        // is done.
        AiApprovalQueueController queue;
        QTRY_VERIFY_WITH_TIMEOUT(!queue.loading(), 10000);
        QCOMPARE(queue.actions()->count(), 3);
        QCOMPARE(queue.summaryOf(QStringLiteral("apr_501")),
                 QStringLiteral("restart deployment · prod-eu-1/checkout/checkout-api"));
        QCOMPARE(queue.summaryOf(QStringLiteral("apr_503")),
                 QStringLiteral("delete pod · prod-us-1/orders/orders-service-7c9f8-xk2pq"));
        clearLog();
        queue.decide(QStringLiteral("apr_501"), true);
        // busyId names the action synchronously, while its request is still in flight.
        QCOMPARE(queue.busyId(), QStringLiteral("apr_501"));
        QTRY_VERIFY_WITH_TIMEOUT(queue.busyId().isEmpty(), 10000);
        QCOMPARE(queue.note(), QStringLiteral("Action approved and queued."));
        // Each successful decision removes its row, so the count goes from 3 to 2, and to 1 after
        // the rejection.
        QCOMPARE(queue.actions()->count(), 2);
        QCOMPARE(requestsTo(m_sandbox->requestLog(), "POST", "/v1/ai/approve-actions/apr_501/approve").size(),
                 1);

        queue.decide(QStringLiteral("apr_502"), false);
        QTRY_VERIFY_WITH_TIMEOUT(queue.busyId().isEmpty(), 10000);
        QCOMPARE(queue.note(), QStringLiteral("Action rejected."));
        QCOMPARE(queue.actions()->count(), 1);

        // Decided elsewhere meanwhile: the service's message, the row stays.
        addFault(QJsonObject{{"path", "/v1/ai/approve-actions/apr_503/approve"},
                             {"status", 409},
                             {"body", QJsonObject{{"message", "Action apr_503 was already rejected"}}}});
        queue.decide(QStringLiteral("apr_503"), true);
        QTRY_VERIFY_WITH_TIMEOUT(queue.busyId().isEmpty(), 10000);
        QCOMPARE(queue.note(), QStringLiteral("Action apr_503 was already rejected"));
        QCOMPARE(queue.actions()->count(), 1);
    }

    void queueReadOnlyDecidesNothing() {
        signIn("viewer@acme.example");
        AiApprovalQueueController queue;
        QTRY_VERIFY_WITH_TIMEOUT(!queue.loading(), 10000);
        QCOMPARE(queue.actions()->count(), 3);
        clearLog();
        queue.decide(QStringLiteral("apr_501"), true);
        queue.decide(QStringLiteral("apr_502"), false);
        QTest::qWait(200);
        // The empty allowed path makes every logged write count, so neither decision may send
        // anything.
        QCOMPARE(writesOtherThan(m_sandbox->requestLog(), QString()), 0);
        QCOMPARE(queue.actions()->count(), 3);
    }

    void queueFollowsTheWorkspace() {
        signIn();
        AiApprovalQueueController queue;
        QTRY_VERIFY_WITH_TIMEOUT(!queue.loading(), 10000);
        QCOMPARE(queue.actions()->count(), 3);
        // Switching the workspace reloads the queue. Loading is awaited again after the root is
        // idle, and apr_501, which belongs to the first workspace, must be gone.
        m_root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        waitIdle();
        QTRY_VERIFY_WITH_TIMEOUT(!queue.loading(), 10000);
        QVERIFY(queue.actions()->indexOfKey(QStringLiteral("apr_501")) < 0);
    }
};

TOLLVANE_TEST_MAIN(TestTriageController)
#include "tst_triage_controller.moc"
