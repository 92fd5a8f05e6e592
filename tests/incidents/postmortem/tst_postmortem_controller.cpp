// The runbook and postmortem controllers against the in-process sandbox through a real application
// root: the runbook's posted note, its fixed failure text and its reset on another incident; the
// postmortem's draft, edit, save, publish and share, the published one, edits that are never lost
// (a new draft asks first and the editors follow it; unsaved edits stay with their incident), late
// answers for an incident no longer held, a failed load, and a read-only role that sends nothing.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <app_context.h>
#include <postmortem_controller.h>
#include <runbook_controller.h>
#include <secure_store.h>
#include <stored_session.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace tollvane;
using core::AppContext;
using incidents::postmortem::PostmortemController;
using incidents::postmortem::RunbookController;
using sandbox_fixture::bodyOf;
using sandbox_fixture::requestsTo;
using sandbox_fixture::SandboxFixture;
using sandbox_fixture::writes;

namespace {

// Base path of incident inc_3008's postmortem: the load GET and the save PUT use it bare, and
// draft POSTs append "/draft".
const QString kDraftPath = QStringLiteral("/v1/ai/postmortems/incident/inc_3008");

} // namespace

class TestPostmortemController : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // In-memory stores handed to the root; init replaces them before every test, so no earlier
    // session's tokens or values are read back.
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    // Owned here and installed as the global AppContext in signIn; cleanup removes the global
    // before destroying it.
    std::unique_ptr<AppContext> m_root;
    // Both controllers are built only after sign-in has settled, and cleanup destroys them before
    // the root.
    std::unique_ptr<PostmortemController> m_pm;
    std::unique_ptr<RunbookController> m_runbook;

    // Builds a root against the sandbox with the in-memory stores, starts it, signs in as the
    // given email and waits for idle, then creates the controllers.
    void signIn(const char* email = sandbox_fixture::kResponder) {
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        // The default responder reuses the token from the sandbox's resetAndSignIn in init; any
        // other email (the viewer role) gets a freshly issued session.
        const QString token = QString(email) == sandbox_fixture::kResponder ? m_sandbox->token()
                                                                            : m_sandbox->issueSession(email);
        awaitTask(m_root->completeSignIn(token, QString::fromUtf8(email)));
        waitIdle();
        m_pm = std::make_unique<PostmortemController>();
        m_runbook = std::make_unique<RunbookController>();
    }

    // The double negation turns idle() into a bool for the macro; gives up after 15 s.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000); }
    // Empties the sandbox request log, so later requestsTo and writes only see requests made after
    // this point.
    void clearLog() { m_sandbox->control("DELETE", "/__sandbox/requests"); }
    // Rule keys used below: path, method, status, times, body and delayMs; cleanup deletes every
    // rule after each test.
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }

    // Lists every incident (status "all") and returns the one whose key matches.
    client::IncidentSummary summaryOf(const QString& key) {
        client::ListIncidentsOptions options;
        options.status = QStringLiteral("all");
        const client::IncidentFeed feed = awaitTask(m_root->client().listIncidents(options));
        for (const auto& incident : feed.incidents)
            if (incident.key() == key)
                return incident;
        // Aborts the whole run when the key is absent, so the function never ends without a
        // return.
        qFatal("no incident %s", qPrintable(key));
    }

    // Holds the incident and waits until the postmortem screen has loaded it.
    void hold(const QString& key) {
        // The key is checked as soon as select's task completes; only the load itself is waited
        // for.
        awaitTask(m_root->selection()->select(summaryOf(key)));
        QCOMPARE(m_pm->incidentKey(), key);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pm->loading(), 10000);
    }
    // busyAction names the running action ("draft" during a draft) and is empty when none runs.
    void waitPm() { QTRY_VERIFY_WITH_TIMEOUT(m_pm->busyAction().isEmpty(), 15000); }
    void waitRunbook() { QTRY_VERIFY_WITH_TIMEOUT(!m_runbook->posting(), 15000); }

private slots:
    // One sandbox serves the whole test case; init resets it before each test.
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    // Clears session memory and resets the sandbox before fresh stores are made, so every test
    // starts signed out with an empty store.
    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
    }

    // Controllers go first, then the root is waited idle, unregistered and destroyed; faults are
    // removed last so they cannot reach the next test.
    void cleanup() {
        m_pm.reset();
        m_runbook.reset();
        if (m_root)
            waitIdle();
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    // ------------------------------------------------------------ runbook

    void runbookPostsTheCheckedStepsInOrder() {
        // inc_3012 is a declared incident, so it has a timeline to post to.
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        // The post is offered but stays disabled while nothing is checked.
        QVERIFY(m_runbook->postOffered());
        QVERIFY(!m_runbook->canPost());
        // Positions are zero-based and toggled out of order; 2 of 5 steps gives 40 percent.
        m_runbook->toggle(2);
        m_runbook->toggle(0);
        QCOMPARE(m_runbook->percent(), 40);
        // Cleared before posting, so the log holds only the post and what follows it.
        clearLog();
        m_runbook->post();
        // posting turns true as soon as post() returns.
        QVERIFY(m_runbook->posting());
        waitRunbook();
        QCOMPARE(m_runbook->successMessage(), QStringLiteral("Progress posted to incident timeline."));
        const QJsonArray log = m_sandbox->requestLog();
        const auto notes = requestsTo(log, "POST", "/v1/declared-incidents/inc_3012/notes");
        QCOMPARE(notes.size(), 1);
        // The note lists step 0 before step 2, in checklist order rather than toggle order.
        QCOMPARE(
            bodyOf(notes.constFirst()).value("body").toString(),
            QStringLiteral("Runbook progress (2/5): Acknowledge the incident and notify responders; Check "
                           "distributed traces for upstream latency or 5xx spikes"));
        // The test expects a home-feed GET to follow the post.
        QVERIFY(!requestsTo(log, "GET", "/v1/mobile/home").isEmpty());
    }

    // The server's own message is in the fault body, yet the controller shows only its fixed text.
    void runbookFailureReadsTheFixedText() {
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        addFault(QJsonObject{{"path", "/v1/declared-incidents/inc_3012/notes"},
                             {"status", 500},
                             {"body", QJsonObject{{"message", "timeline store unavailable"}}}});
        m_runbook->toggle(1);
        m_runbook->post();
        waitRunbook();
        QCOMPARE(m_runbook->errorMessage(), QStringLiteral("Could not post progress note."));
        QCOMPARE(m_runbook->successMessage(), QString());
        // The checked step survives the failed post.
        QCOMPARE(m_runbook->done(), 1);
    }

    void runbookResetsForAnotherIncident() {
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        m_runbook->toggle(0);
        m_runbook->toggle(4);
        // A 500 ms delay keeps the post in flight while another incident is selected.
        addFault(QJsonObject{{"path", "/v1/declared-incidents/inc_3012/notes"}, {"delayMs", 500}});
        m_runbook->post();
        hold(QStringLiteral("alert:al_1042"));
        // Switching incidents clears the checks and the posting state at once.
        QCOMPARE(m_runbook->done(), 0);
        QVERIFY(!m_runbook->posting());
        // An alert has no timeline to post to.
        QVERIFY(!m_runbook->postOffered());
        m_runbook->toggle(1);
        QVERIFY(!m_runbook->canPost());
        // The earlier post's answer shows nothing on this incident.
        QTest::qWait(900);
        QCOMPARE(m_runbook->successMessage(), QString());
        QCOMPARE(m_runbook->errorMessage(), QString());
        // The header follows the newly selected incident's detail.
        QCOMPARE(m_runbook->headerTitle(), m_root->selection()->selectedDetail()->incident.title);
    }

    void runbookReadOnlyPostsNothing() {
        // The viewer role is read-only.
        signIn("viewer@acme.example");
        hold(QStringLiteral("declared:inc_3012"));
        QVERIFY(!m_runbook->postOffered());
        m_runbook->toggle(0);
        clearLog();
        // post() neither starts posting nor sends anything; the 200 ms wait gives any stray
        // request time to reach the log.
        m_runbook->post();
        QVERIFY(!m_runbook->posting());
        QTest::qWait(200);
        QCOMPARE(writes(m_sandbox->requestLog()).size(), 0);
    }

    void runbookLinkFollowsTheLinkRules() {
        signIn();
        // inc_3011 carries a runbook link whose URL begins with "http".
        hold(QStringLiteral("declared:inc_3011"));
        QVERIFY(m_runbook->runbookLinkOffered());
        QVERIFY(m_runbook->runbookUrl().startsWith(QLatin1String("http")));
    }

    // ------------------------------------------------------------ postmortem

    void draftEditSavePublish() {
        signIn();
        hold(QStringLiteral("declared:inc_3008"));
        // inc_3008 already has a draft, so the drafter reads "Regenerate AI draft" (the alert case
        // below reads "Draft with AI").
        QVERIFY(m_pm->hasPostmortem());
        QCOMPARE(m_pm->postmortemMap().value("statusText").toString(), QStringLiteral("DRAFT"));
        QCOMPARE(m_pm->stage().value("draftLabel").toString(), QStringLiteral("Regenerate AI draft"));
        QVERIFY(m_pm->stage().value("offerEdit").toBool());

        // A new draft with the chosen template and trimmed notes.
        m_pm->setTemplateName(QStringLiteral("customer_facing"));
        // The padded notes go out trimmed, and the notes field is emptied once the draft succeeds.
        m_pm->setNotes(QStringLiteral("  Partner escalation at 09:10  "));
        clearLog();
        m_pm->draft();
        // busyAction reads "draft" as soon as draft() returns.
        QCOMPARE(m_pm->busyAction(), QStringLiteral("draft"));
        waitPm();
        QCOMPARE(m_pm->errorMessage(), QString());
        auto drafts = requestsTo(m_sandbox->requestLog(), "POST", kDraftPath + "/draft");
        QCOMPARE(drafts.size(), 1);
        QCOMPARE(bodyOf(drafts.constFirst()),
                 (QJsonObject{{"template", "customer_facing"}, {"notes", "Partner escalation at 09:10"}}));
        QCOMPARE(m_pm->notes(), QString());

        // Edit and save: the four texts trimmed, everything else sent back.
        m_pm->startEdit();
        QVERIFY(m_pm->editing());
        // Editors start from the current content.
        QCOMPARE(m_pm->editSummary(), m_pm->currentPostmortem()->content.summary);
        m_pm->setEditSummary(QStringLiteral("  Exports cut at 65,535 rows. "));
        QVERIFY(m_pm->unsavedEdits());
        // Snapshot taken before saving: the expected body is this content with only the summary
        // replaced by its trimmed text.
        const QJsonObject drafted = m_pm->currentPostmortem()->content.toJson();
        clearLog();
        m_pm->save();
        waitPm();
        QCOMPARE(m_pm->errorMessage(), QString());
        QVERIFY(!m_pm->editing());
        const auto puts = requestsTo(m_sandbox->requestLog(), "PUT", kDraftPath);
        QCOMPARE(puts.size(), 1);
        QJsonObject expected = drafted;
        expected.insert("summary", "Exports cut at 65,535 rows.");
        QCOMPARE(bodyOf(puts.constFirst()).value("content").toObject(), expected);
        // The map shows the saved, trimmed summary.
        QCOMPARE(m_pm->postmortemMap().value("summary").toString(),
                 QStringLiteral("Exports cut at 65,535 rows."));

        // Publish: no edit and no publish afterwards, still share and regenerate.
        m_pm->publish();
        waitPm();
        QCOMPARE(m_pm->postmortemMap().value("statusText").toString(), QStringLiteral("PUBLISHED"));
        QCOMPARE(m_pm->postmortemMap().value("statusTone").toString(), QStringLiteral("success"));
        QVERIFY(!m_pm->stage().value("offerEdit").toBool());
        QVERIFY(!m_pm->stage().value("offerPublish").toBool());
        QVERIFY(m_pm->stage().value("offerShare").toBool());
        // Regenerating stays possible after publishing.
        QVERIFY(m_pm->stage().value("canDraft").toBool());

        m_pm->share();
        // share() puts shareText on the clipboard, and that text carries the saved summary.
        QCOMPARE(QGuiApplication::clipboard()->text(), m_pm->shareText());
        QVERIFY(m_pm->shareText().contains(QStringLiteral("Exports cut at 65,535 rows.")));
    }

    void publishedPostmortemIsShownAsPublished() {
        signIn();
        // inc_3005 is already published, with factors, action items and gaps filled in.
        hold(QStringLiteral("declared:inc_3005"));
        QVERIFY(m_pm->hasPostmortem());
        QCOMPARE(m_pm->postmortemMap().value("statusText").toString(), QStringLiteral("PUBLISHED"));
        QVERIFY(!m_pm->stage().value("offerEdit").toBool());
        QVERIFY(!m_pm->stage().value("offerPublish").toBool());
        QVERIFY(m_pm->stage().value("offerShare").toBool());
        QVERIFY(m_pm->factors()->count() > 0);
        QVERIFY(m_pm->actionItems()->count() > 0);
        QVERIFY(!m_pm->postmortemMap().value("gaps").toString().isEmpty());
        // Editing a published postmortem does nothing.
        m_pm->startEdit();
        QVERIFY(!m_pm->editing());
    }

    void regeneratingOverUnsavedEditsAsksFirstAndSavesWhatIsShown() {
        signIn();
        hold(QStringLiteral("declared:inc_3008"));
        m_pm->startEdit();
        m_pm->setEditImpact(QStringLiteral("My careful impact text"));
        // With unsaved editor text, a new draft would replace it.
        QVERIFY(m_pm->draftReplacesEdits());
        clearLog();
        // Without agreement the draft call returns without sending, and busyAction stays empty.
        m_pm->draft(); // not agreed: nothing is sent, the edits stay
        QVERIFY(m_pm->busyAction().isEmpty());
        QCOMPARE(m_pm->editImpact(), QStringLiteral("My careful impact text"));
        QVERIFY(requestsTo(m_sandbox->requestLog(), "POST", kDraftPath + "/draft").isEmpty());

        m_pm->setTemplateName(QStringLiteral("security"));
        // Passing true agrees to the replacement; the template also changes to "security".
        m_pm->draft(true);
        waitPm();
        // The editors now show the new draft: what is on screen is what a save sends.
        QVERIFY(m_pm->editing());
        const auto& regenerated = m_pm->currentPostmortem()->content;
        QCOMPARE(m_pm->editImpact(), regenerated.impact);
        QVERIFY(!m_pm->unsavedEdits());
        m_pm->setEditResolution(QStringLiteral("Rolled back the exporter"));
        // Snapshot of the regenerated content before saving; only the resolution should differ in
        // the sent body.
        const QJsonObject shown = regenerated.toJson();
        clearLog();
        m_pm->save();
        waitPm();
        const auto puts = requestsTo(m_sandbox->requestLog(), "PUT", kDraftPath);
        QCOMPARE(puts.size(), 1);
        const QJsonObject sent = bodyOf(puts.constFirst()).value("content").toObject();
        QCOMPARE(sent.value("impact"), shown.value("impact"));
        QCOMPARE(sent.value("summary"), shown.value("summary"));
        QCOMPARE(sent.value("resolution").toString(), QStringLiteral("Rolled back the exporter"));
    }

    void unsavedEditsStayWithTheirIncident() {
        signIn();
        hold(QStringLiteral("declared:inc_3008"));
        m_pm->startEdit();
        // The half-written summary is unsaved when another incident is selected.
        m_pm->setEditSummary(QStringLiteral("Half-written summary"));
        hold(QStringLiteral("declared:inc_3005"));
        // Leaving the incident ends editing but keeps the edits under inc_3008's key.
        QVERIFY(!m_pm->editing());
        QVERIFY(m_pm->hasKeptEdits(QStringLiteral("declared:inc_3008")));
        QCOMPARE(m_pm->postmortemMap().value("statusText").toString(), QStringLiteral("PUBLISHED"));
        // Nothing of the other incident's edits can be saved onto this one.
        clearLog();
        // save() on inc_3005 sends nothing; 100 ms lets any request reach the log.
        m_pm->save();
        QTest::qWait(100);
        QCOMPARE(writes(m_sandbox->requestLog()).size(), 0);

        hold(QStringLiteral("declared:inc_3008"));
        // Coming back restores edit mode with the kept text, still unsaved.
        QVERIFY(m_pm->editing());
        QCOMPARE(m_pm->editSummary(), QStringLiteral("Half-written summary"));
        QVERIFY(m_pm->unsavedEdits());
        // Discarded: they do not come back.
        m_pm->cancelEdit();
        hold(QStringLiteral("declared:inc_3005"));
        hold(QStringLiteral("declared:inc_3008"));
        QVERIFY(!m_pm->editing());
    }

    void answerForAnIncidentNoLongerHeldIsDropped() {
        signIn();
        hold(QStringLiteral("declared:inc_3008"));
        // 600 ms keeps the draft in flight while inc_3005 is selected.
        addFault(QJsonObject{{"path", kDraftPath + "/draft"}, {"delayMs", 600}});
        m_pm->draft();
        hold(QStringLiteral("declared:inc_3005"));
        // The switch clears the busy state at once.
        QVERIFY(m_pm->busyAction().isEmpty());
        // After 900 ms the late draft answer has arrived, yet inc_3005's published postmortem and
        // empty error remain.
        QTest::qWait(900);
        QCOMPARE(m_pm->incidentKey(), QStringLiteral("declared:inc_3005"));
        QCOMPARE(m_pm->postmortemMap().value("statusText").toString(), QStringLiteral("PUBLISHED"));
        QCOMPARE(m_pm->errorMessage(), QString());
    }

    void failedLoadShowsTheMessageAndRetries() {
        signIn();
        // The fault fails only the first GET of the load ("times" 1), so the reload below
        // succeeds.
        addFault(QJsonObject{{"path", kDraftPath},
                             {"method", "GET"},
                             {"status", 503},
                             {"times", 1},
                             {"body", QJsonObject{{"message", "Postmortems are warming up"}}}});
        hold(QStringLiteral("declared:inc_3008"));
        // Unlike the runbook, a load failure shows the server's message.
        QCOMPARE(m_pm->loadError(), QStringLiteral("Postmortems are warming up"));
        QVERIFY(!m_pm->hasPostmortem());
        m_pm->reload();
        QTRY_VERIFY_WITH_TIMEOUT(!m_pm->loading(), 10000);
        QCOMPARE(m_pm->loadError(), QString());
        QVERIFY(m_pm->hasPostmortem());
    }

    void noPostmortemYetAndFailedDraft() {
        signIn();
        // An alert has no postmortem yet, so the drafter reads "Draft with AI".
        hold(QStringLiteral("alert:al_1042"));
        QVERIFY(!m_pm->hasPostmortem());
        QCOMPARE(m_pm->stage().value("draftLabel").toString(), QStringLiteral("Draft with AI"));
        // An alert's drafts go to the alert_rule path rather than the incident path.
        addFault(QJsonObject{{"path", "/v1/ai/postmortems/alert_rule/al_1042/draft"}, {"status", 502}});
        m_pm->draft();
        waitPm();
        // A fault without a body surfaces the sandbox's status text.
        QCOMPARE(m_pm->errorMessage(), QStringLiteral("Injected fault (HTTP 502)"));
        QVERIFY(!m_pm->hasPostmortem());
    }

    void readOnlyRoleSendsNothing() {
        signIn("viewer@acme.example");
        hold(QStringLiteral("declared:inc_3008"));
        QVERIFY(m_pm->hasPostmortem());
        // The viewer sees the postmortem but gets no drafter card.
        QVERIFY(!m_pm->stage().value("drafter").toBool());
        clearLog();
        // Even an agreed draft, an edit, a save and a publish do nothing: editing stays off and no
        // write reaches the log.
        m_pm->draft(true);
        m_pm->startEdit();
        m_pm->save();
        m_pm->publish();
        QTest::qWait(200);
        QVERIFY(!m_pm->editing());
        QCOMPARE(writes(m_sandbox->requestLog()).size(), 0);
    }
};

// A GUI main, since share() is checked through QGuiApplication's clipboard.
TOLLVANE_TEST_MAIN(TestPostmortemController)
#include "tst_postmortem_controller.moc"
