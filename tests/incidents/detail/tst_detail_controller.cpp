// The incident detail controller against the in-process sandbox through a real application root:
// the actions and their refresh, failures, the context lists, task rollback, role replacement, the
// handoff, the two guards that keep one incident's input and answers away from another, one action
// at a time, signals that follow only what changed, and nothing to act on after a workspace switch
// or once the incident left the feed.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <app_context.h>
#include <incident_detail_controller.h>
#include <secure_store.h>
#include <stored_session.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace tollvane;
using core::AppContext;
using incidents::IncidentDetailController;
using sandbox_fixture::bodyOf;
using sandbox_fixture::indexOfRequest;
using sandbox_fixture::requestsTo;
using sandbox_fixture::SandboxFixture;
using sandbox_fixture::writes;

namespace {

// Every signal of the controller and of its list models, counted by name ("tasks.modelReset").
class SignalLog {
public:
    // The controller's own signals get no prefix. Each model found among its properties gets the
    // property name and a dot as a prefix.
    explicit SignalLog(IncidentDetailController* controller) {
        watch(controller, QString());
        const QMetaObject* meta = controller->metaObject();
        // Starting at propertyOffset skips properties inherited from base classes, such as
        // objectName.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            // qobject_cast yields null for properties that are not DetailListModel or hold no
            // object, so those are skipped.
            if (auto* model =
                    qobject_cast<incidents::DetailListModel*>(property.read(controller).value<QObject*>())) {
                watch(model, QString::fromLatin1(property.name()) + QLatin1Char('.'));
                ++m_models;
            }
        }
    }

    // The number of list models found. The typing check expects eight, which proves every list is
    // being watched.
    int models() const { return m_models; }

    // "name xN" for every signal that fired.
    QStringList fired() const {
        // Entries keep the order of registration: controller signals first, then each model's.
        QStringList out;
        // Only signals that fired are listed, in the form "noteTextChanged x11".
        for (const auto& [name, spy] : m_spies)
            if (!spy->isEmpty())
                out.append(QStringLiteral("%1 x%2").arg(name).arg(spy->size()));
        return out;
    }

private:
    // The loop begins after QObject's own methods, so destroyed and objectNameChanged are never
    // spied. Signals of QAbstractItemModel, such as modelReset and dataChanged, are still
    // included.
    void watch(QObject* object, const QString& prefix) {
        const QMetaObject* meta = object->metaObject();
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal)
                m_spies.emplace_back(prefix + QString::fromLatin1(method.name()),
                                     std::make_unique<QSignalSpy>(object, method));
        }
    }

    // Spies are held by unique_ptr because QSignalSpy is a QObject and cannot be moved when the
    // vector grows.
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> m_spies;
    int m_models = 0;
};

} // namespace

// Drives IncidentDetailController through a real AppContext signed in against the sandbox. Faults
// and the request log of the sandbox are used to check what was or was not sent.
class TestDetailController : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // The in-memory stores are recreated in init() for every test, so no stored session carries
    // over from one test to the next.
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<AppContext> m_root;
    std::unique_ptr<IncidentDetailController> m_ctrl;

    // The order matters. The root is built on fresh stores and installed as the global instance,
    // started, signed in and left to go idle. Only then is the controller created, and it takes no
    // arguments.
    void signIn(const char* email = sandbox_fixture::kResponder) {
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        // The default responder reuses the fixture's existing token. Any other email gets a
        // freshly issued session.
        const QString token = QString(email) == sandbox_fixture::kResponder ? m_sandbox->token()
                                                                            : m_sandbox->issueSession(email);
        awaitTask(m_root->completeSignIn(token, QString::fromUtf8(email)));
        waitIdle();
        m_ctrl = std::make_unique<IncidentDetailController>();
    }

    // The double negation turns idle() into a bool for the macro. Waits are bounded at 15 s.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000); }

    // The current feed is searched first. Then a listing with status "all" finds incidents the
    // feed's filter hides, such as resolved ones. qFatal aborts the whole run when the key exists
    // nowhere.
    client::IncidentSummary summaryOf(const QString& key) {
        for (const auto& incident : m_root->feed()->incidents())
            if (incident.key() == key)
                return incident;
        client::ListIncidentsOptions options;
        options.status = QStringLiteral("all");
        const client::IncidentFeed feed = awaitTask(m_root->client().listIncidents(options));
        for (const auto& incident : feed.incidents)
            if (incident.key() == key)
                return incident;
        qFatal("no incident %s", qPrintable(key));
    }

    // Makes `key` the held detail and waits until the controller follows it and its context settled.
    void hold(const QString& key, bool withExtras = true) {
        // Selection is awaited. The following check shows the controller has switched to the new
        // key by the time select() completes.
        awaitTask(m_root->selection()->select(summaryOf(key)));
        QCOMPARE(m_ctrl->incidentKey(), key);
        // Declared incidents load their tasks and roles separately, so the wait lasts until one of
        // those lists fills. Passing withExtras false skips this wait for incidents that may have
        // neither.
        if (withExtras && key.startsWith(QLatin1String("declared:")))
            QTRY_VERIFY_WITH_TIMEOUT(!m_ctrl->taskList().isEmpty() || !m_ctrl->roleList().isEmpty(), 10000);
        QTest::qWait(100);
    }

    // Holds inc_3012 and waits until every context list has landed.
    void holdSettledDeclared() {
        // The counts of three linked and two similar incidents are the sandbox data for inc_3012.
        // The merge-candidate model must match its backing list.
        hold(QStringLiteral("declared:inc_3012"));
        QTRY_VERIFY(m_ctrl->recentChanges()->count() > 0);
        QTRY_COMPARE(m_ctrl->linkedIncidents()->count(), 3);
        QTRY_COMPARE(m_ctrl->similarIncidents()->count(), 2);
        QTRY_COMPARE(m_ctrl->mergeCandidates()->count(),
                     static_cast<int>(m_ctrl->mergeCandidateList().size()));
    }

    // Clearing the log lets later assertions count only requests made after this point.
    void clearLog() { m_sandbox->control("DELETE", "/__sandbox/requests"); }
    // A fault rule matches by path and can set status, body and delayMs. The delay is what keeps
    // an action in flight long enough to act during it.
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }
    // An empty busyAction means no action is running.
    void waitForAction() { QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->busyAction().isEmpty(), 15000); }

private slots:
    // One sandbox serves the whole test case, and init() resets it before each test.
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    // Session memory is cleared and new stores are made, so the sign-in in each test starts from
    // nothing.
    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
    }

    // The controller goes before the root, and the root is left idle so no request is still
    // pending when it is destroyed. The global instance is cleared before the root is freed, and
    // faults are removed so they cannot leak into the next test.
    void cleanup() {
        m_ctrl.reset();
        if (m_root)
            waitIdle();
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    void acknowledgeSendsTheNoteAndRefetchesTheDetail() {
        signIn();
        hold(QStringLiteral("alert:al_1042"));
        QVERIFY(m_ctrl->can().value("acknowledge").toBool());
        clearLog();
        // The padded note is sent trimmed, as the body check below shows.
        m_ctrl->setNoteText(QStringLiteral("  Rolling back the deploy  "));
        m_ctrl->acknowledge();
        // busyAction is set at once, before any answer, to the short key "ack" rather than the
        // method name.
        QCOMPARE(m_ctrl->busyAction(), QStringLiteral("ack"));
        waitForAction();
        QCOMPARE(m_ctrl->successMessage(), QStringLiteral("Incident acknowledged."));
        QCOMPARE(m_ctrl->errorMessage(), QString());
        // The note is cleared only on success; the failure case keeps it.
        QCOMPARE(m_ctrl->noteText(), QString());

        const QJsonArray log = m_sandbox->requestLog();
        // indexOfRequest gives -1 when nothing matches. The later lookups search from this index
        // on, so they must land after the acknowledgement.
        const int ack = indexOfRequest(log, "POST", "/v1/mobile/incidents/alert/al_1042/acknowledge");
        QVERIFY(ack >= 0);
        QCOMPARE(bodyOf(log.at(ack).toObject()), (QJsonObject{{"note", "Rolling back the deploy"}}));
        // The refresh, then the detail fetched again after the answer.
        QVERIFY(indexOfRequest(log, "GET", "/v1/mobile/home", ack) > ack);
        // After the answer, the detail itself is fetched again and not only the home feed, so
        // status and capabilities reflect the change.
        QVERIFY(indexOfRequest(log, "GET", "/v1/mobile/incidents/alert/al_1042", ack) > ack);
        QCOMPARE(m_ctrl->detail()->incident.status, QStringLiteral("acknowledged"));
        QVERIFY(!m_ctrl->can().value("acknowledge").toBool());
    }

    // The service's message is shown, the busy key is cleared and nothing is refreshed.
    void failedActionShowsTheServiceMessageWithoutRefresh() {
        signIn();
        hold(QStringLiteral("alert:al_1042"));
        // A 409 whose body carries a message. That message, not a generic one, becomes
        // errorMessage.
        addFault(QJsonObject{{"path", "/v1/mobile/incidents/alert/al_1042/snooze"},
                             {"status", 409},
                             {"body", QJsonObject{{"message", "Snooze window already set"}}}});
        clearLog();
        // A typed note must survive a failed action so it can be retried.
        m_ctrl->setNoteText(QStringLiteral("kept"));
        m_ctrl->snooze();
        QCOMPARE(m_ctrl->busyAction(), QStringLiteral("snooze"));
        waitForAction();
        QCOMPARE(m_ctrl->errorMessage(), QStringLiteral("Snooze window already set"));
        QCOMPARE(m_ctrl->successMessage(), QString());
        QCOMPARE(m_ctrl->noteText(), QStringLiteral("kept"));
        QTest::qWait(200);
        const QJsonArray log = m_sandbox->requestLog();
        // Exactly one request was made, the snooze. A failure triggers neither a refresh nor a
        // refetch.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.at(0).toObject().value("path").toString(),
                 QStringLiteral("/v1/mobile/incidents/alert/al_1042/snooze"));

        // The next action clears the old failure before it runs.
        m_ctrl->escalate();
        // The old error is cleared synchronously when the next action starts, before it has any
        // answer.
        QCOMPARE(m_ctrl->errorMessage(), QString());
        waitForAction();
        QCOMPARE(m_ctrl->successMessage(), QStringLiteral("Escalated to next responder level."));
        const auto escalations =
            requestsTo(m_sandbox->requestLog(), "POST", "/v1/mobile/incidents/alert/al_1042/escalate");
        QCOMPARE(escalations.size(), 1);
        // Escalation sends a fixed reason, since no reason is typed anywhere.
        QCOMPARE(bodyOf(escalations.constFirst()).value("reason").toString(),
                 QStringLiteral("Manually escalated from Tollvane mobile"));
    }

    // These are the sandbox counts for inc_3012: three roles, four tasks, three linked and two
    // similar incidents.
    void declaredContextAndCapabilities() {
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        QTRY_VERIFY(!m_ctrl->recentChangeList().isEmpty());
        QTRY_COMPARE(m_ctrl->linkedIncidents()->count(), 3);
        QTRY_COMPARE(m_ctrl->similarIncidents()->count(), 2);
        QCOMPARE(m_ctrl->roleList().size(), 3);
        QCOMPARE(m_ctrl->taskList().size(), 4);
        // Recent changes hold at most six entries, sorted newest first, so each atMs is at least
        // the next one.
        QVERIFY(m_ctrl->recentChangeList().size() <= 6);
        for (qsizetype i = 1; i < m_ctrl->recentChangeList().size(); ++i)
            QVERIFY(m_ctrl->recentChangeList().at(i - 1).atMs >= m_ctrl->recentChangeList().at(i).atMs);
        // A linked row's subtitle starts with the relation, with " · " before the rest.
        QCOMPARE(m_ctrl->linkedIncidents()->row(0).value("subtitle").toString().section(" · ", 0, 0),
                 QStringLiteral("caused by"));
        QCOMPARE(m_ctrl->bridgeMode(), QStringLiteral("join"));
        // The label carries both counts, for example four tasks and three roles here.
        QCOMPARE(m_ctrl->tasksRolesLabel(), QStringLiteral("Tasks & Roles (4 tasks · 3 roles)"));
        const QVariantMap can = m_ctrl->can();
        for (const char* name : {"resolve", "addNote", "snooze", "escalate", "reassign", "changeSeverity",
                                 "responsePlay", "stages", "merge", "comms", "stickyBar"})
            QVERIFY2(can.value(name).toBool(), name);
    }

    // An incident of the workspace itself with no environment: recent changes of production,
    // asked without a service.
    void workspaceIncidentAsksForProductionWithoutService() {
        // The log is cleared before holding, so the context requests made for this incident are
        // the ones counted.
        signIn();
        clearLog();
        // withExtras is false because this incident need not have tasks or roles to wait for.
        hold(QStringLiteral("declared:inc_3005"), false);
        // The change-events request arrives last, so once it is logged both context queries can be
        // inspected.
        QTRY_VERIFY(!requestsTo(m_sandbox->requestLog(), "GET", "/v1/change-events").isEmpty());
        const QJsonArray log = m_sandbox->requestLog();
        const auto recent = requestsTo(log, "GET", "/v1/insights/incident-timeline");
        const auto events = requestsTo(log, "GET", "/v1/change-events");
        QCOMPARE(recent.size(), 1);
        QCOMPARE(events.size(), 1);
        // Both queries ask for production over 1440 minutes, which is 24 hours, and neither
        // carries a service parameter.
        for (const auto& entry : {recent.constFirst(), events.constFirst()}) {
            const QUrlQuery query(entry.value("query").toString());
            QCOMPARE(query.queryItemValue("env"), QStringLiteral("production"));
            QCOMPARE(query.queryItemValue("minutes"), QStringLiteral("1440"));
            QVERIFY2(!query.hasQueryItem("service"), qPrintable(entry.value("query").toString()));
        }
        // Resolved declared: no snooze, escalate or resolve, but reassign, comms and notes.
        const QVariantMap can = m_ctrl->can();
        QVERIFY(!can.value("snooze").toBool() && !can.value("escalate").toBool() &&
                !can.value("resolve").toBool());
        QVERIFY(can.value("reassign").toBool() && can.value("comms").toBool() &&
                can.value("addNote").toBool());
        // This incident has no bridge to join, so the offer is to start one.
        QCOMPARE(m_ctrl->bridgeMode(), QStringLiteral("start"));
    }

    void rejectedTaskToggleFlipsBack() {
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        // The 300 ms delay keeps the answer back long enough to see the optimistic tick before the
        // 500 arrives.
        addFault(QJsonObject{
            {"path", "/v1/incident-ops/incidents/inc_3012/tasks/task_3"}, {"status", 500}, {"delayMs", 300}});
        // An unknown id also yields false, so it reads as not done.
        const auto doneOf = [this](const QString& id) {
            for (const auto& task : m_ctrl->taskList())
                if (task.id == id)
                    return task.done;
            return false;
        };
        QVERIFY(!doneOf("task_3"));
        // Ticks update the row in place: the list is never rebuilt under the pointer.
        QSignalSpy rebuilt(m_ctrl->tasks(), &QAbstractItemModel::modelReset);
        // One spy counts in-place row updates and the other counts full rebuilds, to prove ticks
        // never reset the model.
        QSignalSpy rowChanged(m_ctrl->tasks(), &QAbstractItemModel::dataChanged);
        m_ctrl->toggleTask(QStringLiteral("task_3"));
        // The tick shows before the server answers.
        QVERIFY(doneOf("task_3")); // at once, before the answer
        QTRY_VERIFY_WITH_TIMEOUT(
            !requestsTo(m_sandbox->requestLog(), "PATCH", "/v1/incident-ops/incidents/inc_3012/tasks/task_3")
                 .isEmpty(),
            5000);
        // A rejected toggle reverts the row, and no error message is shown for it.
        QTRY_VERIFY(!doneOf("task_3"));
        QCOMPARE(m_ctrl->errorMessage(), QString());

        // Accepted: the new state stays.
        m_sandbox->control("DELETE", "/__sandbox/faults");
        // Faults are removed, so this toggle is accepted and stays.
        m_ctrl->toggleTask(QStringLiteral("task_4"));
        QTest::qWait(500);
        QVERIFY(doneOf("task_4"));
        // Three row changes: task_3 ticked, task_3 reverted, task_4 ticked.
        QCOMPARE(rowChanged.size(), 3);
        QCOMPARE(rebuilt.size(), 0);
    }

    void sameRoleTwiceKeepsOnePillWithTheSecondAssignee() {
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        const int before = static_cast<int>(m_ctrl->roleList().size());
        m_ctrl->setRoleName(QStringLiteral("Liaison"));
        // An email without an at sign cannot be assigned.
        m_ctrl->setRoleEmail(QStringLiteral("marco.bianchi.acme.example"));
        QVERIFY(!m_ctrl->canAssignRole());
        // A refused assignment starts no action, so busyAction stays empty.
        m_ctrl->assignRole(); // refused: no at sign
        QCOMPARE(m_ctrl->busyAction(), QString());
        // The same role is assigned twice to different people. The padded name and email show both
        // are trimmed.
        for (const char* email : {"Marco.Bianchi@acme.example", " sam.ortiz@acme.example "}) {
            m_ctrl->setRoleName(QStringLiteral(" Liaison "));
            m_ctrl->setRoleEmail(QString::fromUtf8(email));
            QVERIFY(m_ctrl->canAssignRole());
            m_ctrl->assignRole();
            waitForAction();
            QCOMPARE(m_ctrl->successMessage(), QStringLiteral("Incident role assigned."));
            // The role name is cleared after each success, ready for the next entry.
            QCOMPARE(m_ctrl->roleName(), QString());
        }
        // Two assignments added only one pill, and it holds the second assignee.
        QCOMPARE(m_ctrl->roleList().size(), before + 1);
        QCOMPARE(m_ctrl->roleList().constLast().roleName, QStringLiteral("Liaison"));
        QCOMPARE(m_ctrl->roleList().constLast().assigneeEmail, QStringLiteral("sam.ortiz@acme.example"));
        const auto posts =
            requestsTo(m_sandbox->requestLog(), "POST", "/v1/incident-ops/incidents/inc_3012/roles");
        // The first email was sent lower-cased.
        QCOMPARE(bodyOf(posts.constFirst()).value("assigneeEmail").toString(),
                 QStringLiteral("marco.bianchi@acme.example"));
    }

    void statusPageCommsTexts() {
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        // The comms panel is opened first, where the channel and message are set.
        m_ctrl->togglePanel(QStringLiteral("comms"));
        m_ctrl->setCommsChannel(QStringLiteral("status_page"));
        // The submit label follows the chosen channel.
        QCOMPARE(m_ctrl->commsSubmitLabel(), QStringLiteral("Publish to status page"));
        m_ctrl->setCommsMessage(QStringLiteral("  Payments recovering  "));
        m_ctrl->submitComms();
        waitForAction();
        QCOMPARE(m_ctrl->successMessage(), QStringLiteral("Published to status page & subscribers."));
        // Success closes the panel and clears the message; the posted message is trimmed.
        QCOMPARE(m_ctrl->openPanel(), QString());
        QCOMPARE(m_ctrl->commsMessage(), QString());
        const auto posts =
            requestsTo(m_sandbox->requestLog(), "POST", "/v1/declared-incidents/inc_3012/comms");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(bodyOf(posts.constFirst()).value("channel").toString(), QStringLiteral("status_page"));
        QCOMPARE(bodyOf(posts.constFirst()).value("message").toString(),
                 QStringLiteral("Payments recovering"));
    }

    void responsePlaysLoadOnFirstOpening() {
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        clearLog();
        m_ctrl->togglePanel(QStringLiteral("play"));
        // The loading flag is set as soon as the panel first opens.
        QVERIFY(m_ctrl->templatesLoading());
        QTRY_VERIFY(!m_ctrl->templatesLoading());
        QCOMPARE(m_ctrl->templates()->count(), 3);
        // A template's subtitle is its severity and task count.
        QCOMPARE(m_ctrl->templates()->row(0).value("subtitle").toString(), QStringLiteral("P1 · 5 tasks"));
        // Closing and reopening reuses the loaded templates, so only one GET is made.
        m_ctrl->togglePanel(QStringLiteral("play"));
        m_ctrl->togglePanel(QStringLiteral("play"));
        QCOMPARE(requestsTo(m_sandbox->requestLog(), "GET", "/v1/incident-ops/templates").size(), 1);
        m_ctrl->applyPlay(QStringLiteral("tpl_degraded"));
        waitForAction();
        // The success message puts the play's name in curly quotes.
        QCOMPARE(m_ctrl->successMessage(),
                 QString::fromUtf8("Applied response play \u201CPartial degradation\u201D."));
        QCOMPARE(m_ctrl->openPanel(), QString());
    }

    void handoffCopiesTextWithTheShortLink() {
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        // handoffTextTask builds the text without copying it. It starts with the incident title
        // and ends with a console line.
        const QString text = awaitTask(m_ctrl->handoffTextTask());
        QVERIFY(text.startsWith(QStringLiteral("EU card payments failing at checkout")));
        // The console line uses a short link from the sandbox's /s/ path.
        const QString consoleLine = text.section(QLatin1Char('\n'), -1);
        QVERIFY2(consoleLine.startsWith(QStringLiteral("Console: ") + m_sandbox->baseUrl() +
                                        QStringLiteral("/s/")),
                 qPrintable(consoleLine));

        // The short link refused: the console URL itself.
        addFault(QJsonObject{{"path", "/v1/short-links"}, {"status", 500}});
        // When the short-link service fails, the console line falls back to the incident's own
        // console URL.
        const QString fallback = awaitTask(m_ctrl->handoffTextTask());
        QCOMPARE(fallback.section(QLatin1Char('\n'), -1),
                 QStringLiteral("Console: ") + *m_ctrl->detail()->incident.consoleUrl);

        // handoff() copies the same text to the clipboard. The fault is still active, so the
        // clipboard holds the fallback version.
        m_ctrl->handoff();
        QTRY_COMPARE(m_ctrl->successMessage(), QStringLiteral("Handoff copied to the clipboard."));
        QCOMPARE(QGuiApplication::clipboard()->text(), fallback);
    }

    void readOnlyRoleActsOnNothing() {
        signIn("viewer@acme.example");
        QVERIFY(m_root->session()->readOnly());
        hold(QStringLiteral("alert:al_1042"));
        const QVariantMap can = m_ctrl->can();
        for (const char* name : {"acknowledge", "resolve", "addNote", "snooze", "escalate", "stickyBar"})
            QVERIFY2(!can.value(name).toBool(), name);
        clearLog();
        m_ctrl->acknowledge();
        m_ctrl->snooze();
        m_ctrl->escalate();
        QCOMPARE(m_ctrl->busyAction(), QString());
        QTest::qWait(200);
        QCOMPARE(m_sandbox->requestLog().size(), 0);

        // A declared incident without a bridge: starting one changes the incident too.
        hold(QStringLiteral("declared:inc_3011"));
        QCOMPARE(m_ctrl->bridgeMode(), QStringLiteral("start"));
        clearLog();
        // The first offered bridge provider is tried. Starting a bridge changes the incident, so a
        // read-only role sends nothing here either.
        m_ctrl->startBridge(m_ctrl->bridgeProviderList().constFirst().toMap().value("id").toString());
        QCOMPARE(m_ctrl->busyAction(), QString());
        QTest::qWait(200);
        QCOMPARE(m_sandbox->requestLog().size(), 0);
    }

    // The screen closes while an action is in flight: nothing touches it afterwards, and the host
    // still refreshes the incident the action changed.
    void closingTheScreenMidActionStillRefreshes() {
        signIn();
        hold(QStringLiteral("alert:al_1042"));
        // The 500 ms delay keeps the snooze in flight while the controller is destroyed.
        addFault(QJsonObject{{"path", "/v1/mobile/incidents/alert/al_1042/snooze"}, {"delayMs", 500}});
        QSignalSpy refreshed(m_root->refresh(), &core::WorkspaceRefresh::refreshFinished);
        m_ctrl->snooze();
        clearLog();
        // The controller is deleted with the request pending, so the answer must not touch it.
        m_ctrl.reset();
        // The detail is still fetched again after the answer, even with no controller alive.
        QTRY_VERIFY_WITH_TIMEOUT(
            !requestsTo(m_sandbox->requestLog(), "GET", "/v1/mobile/incidents/alert/al_1042").isEmpty(),
            10000);
        QVERIFY(!refreshed.isEmpty());
        // The new snooze shows in the selection's detail, which the root owns, not in any
        // controller.
        QVERIFY(m_root->selection()->selectedDetail()->incident.snoozedUntil.has_value());
    }

    // Another incident becomes the held detail while the screen stays: the note, the open panel,
    // its inputs and the messages of the first incident are gone, so nothing typed for one
    // incident can be sent for the other.
    void anotherIncidentResetsTheScreenState() {
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        // A failing escalation leaves an error message that must not follow the screen to another
        // incident.
        addFault(QJsonObject{{"path", "/v1/mobile/incidents/declared/inc_3012/escalate"}, {"status", 500}});
        m_ctrl->escalate();
        waitForAction();
        QVERIFY(!m_ctrl->errorMessage().isEmpty());
        m_ctrl->setNoteText(QStringLiteral("Rolled back payments-gateway"));
        m_ctrl->togglePanel(QStringLiteral("reassign"));
        m_ctrl->setCommanderEmail(QStringLiteral("dana.kim@acme.example"));
        m_ctrl->setCommsMessage(QStringLiteral("draft"));
        m_ctrl->setRoleName(QStringLiteral("Scribe"));

        hold(QStringLiteral("declared:inc_3011"));
        QCOMPARE(m_ctrl->noteText(), QString());
        QCOMPARE(m_ctrl->openPanel(), QString());
        QCOMPARE(m_ctrl->commanderEmail(), QString());
        QCOMPARE(m_ctrl->commsMessage(), QString());
        QCOMPARE(m_ctrl->roleName(), QString());
        QCOMPARE(m_ctrl->errorMessage(), QString());
        // The task list is the new incident's own, starting with task_5.
        QCOMPARE(m_ctrl->taskList().constFirst().id, QStringLiteral("task_5")); // the new incident's own

        clearLog();
        // Both calls find empty inputs after the switch, so nothing is sent.
        m_ctrl->postNote(); // nothing left to post
        m_ctrl->submitReassign();
        QTest::qWait(200);
        QCOMPARE(m_sandbox->requestLog().size(), 0);
    }

    // An answer that arrives after the held incident changed shows nothing on the other incident
    // and does not fetch the first one's detail again.
    void lateAnswerStaysWithItsIncident() {
        signIn();
        hold(QStringLiteral("declared:inc_3012"));
        // The 800 ms delay lets the held incident change before the snooze answers.
        addFault(QJsonObject{{"path", "/v1/mobile/incidents/declared/inc_3012/snooze"}, {"delayMs", 800}});
        QSignalSpy refreshed(m_root->refresh(), &core::WorkspaceRefresh::refreshFinished);
        m_ctrl->snooze();
        QCOMPARE(m_ctrl->busyAction(), QStringLiteral("snooze"));
        hold(QStringLiteral("declared:inc_3011"));
        // busyAction is cleared on the switch; the pending snooze belongs to the other incident.
        QCOMPARE(m_ctrl->busyAction(), QString()); // the other incident's work is not shown here
        clearLog();
        m_ctrl->setNoteText(QStringLiteral("note for 3011"));
        // The old snooze finished and triggered its refresh. No message reaches this incident, and
        // the note typed for it survives.
        QTRY_VERIFY_WITH_TIMEOUT(!refreshed.isEmpty(), 10000); // the snooze answered and its refresh ran
        QTest::qWait(300);
        QCOMPARE(m_ctrl->successMessage(), QString());
        QCOMPARE(m_ctrl->errorMessage(), QString());
        QCOMPARE(m_ctrl->noteText(), QStringLiteral("note for 3011"));
        QCOMPARE(m_ctrl->incidentKey(), QStringLiteral("declared:inc_3011"));
        const QJsonArray log = m_sandbox->requestLog();
        // Neither detail is refetched. The answer about inc_3012 does not fetch it, because it is
        // no longer held.
        QCOMPARE(requestsTo(log, "GET", "/v1/mobile/incidents/declared/inc_3012").size(), 0);
        QCOMPARE(requestsTo(log, "GET", "/v1/mobile/incidents/declared/inc_3011").size(), 0);
    }

    // Typing in a field notifies that field and nothing else: no list, capability or message
    // signal, so a keystroke rebuilds nothing else on the screen.
    void typingNotifiesOnlyItsField_data() {
        // Each row names a text property bound to an input. Its notify signal is expected to be
        // named after the property plus "Changed".
        QTest::addColumn<QByteArray>("property");
        QTest::newRow("note") << QByteArray("noteText");
        QTest::newRow("commander") << QByteArray("commanderEmail");
        QTest::newRow("comms message") << QByteArray("commsMessage");
        QTest::newRow("new task") << QByteArray("newTaskTitle");
        QTest::newRow("role name") << QByteArray("roleName");
        QTest::newRow("role email") << QByteArray("roleEmail");
    }
    void typingNotifiesOnlyItsField() {
        QFETCH(QByteArray, property);
        signIn();
        holdSettledDeclared();
        const QString text = QStringLiteral("Rolled back");
        SignalLog log(m_ctrl.get());
        // Eight list models are found on the controller, so any reset or row signal would be
        // caught.
        QCOMPARE(log.models(), 8); // every list is watched
        // One character is typed at a time, 11 setProperty calls for "Rolled back". Each call must
        // succeed.
        for (qsizetype i = 1; i <= text.size(); ++i)
            QVERIFY(m_ctrl->setProperty(property.constData(), text.left(i)));
        QCOMPARE(m_ctrl->property(property.constData()).toString(), text);
        // Exactly one signal name fired, once per keystroke, for example noteTextChanged x11.
        QCOMPARE(
            log.fired(),
            QStringList{QStringLiteral("%1Changed x%2").arg(QString::fromLatin1(property)).arg(text.size())});
    }

    // A refresh and a fetch of the held detail that bring nothing new change nothing on the screen:
    // no list is reset, no group is notified.
    void unchangedRefreshLeavesTheScreenAlone() {
        signIn();
        holdSettledDeclared();
        SignalLog log(m_ctrl.get());
        awaitTask(m_root->refresh()->refresh());
        // The held incident is refetched on top of the full refresh. Both return data identical to
        // what is shown.
        awaitTask(m_root->selection()->refetch(QStringLiteral("declared"), QStringLiteral("inc_3012")));
        waitIdle();
        // Identical data causes no model reset, row change or property notification.
        QCOMPARE(log.fired(), QStringList());
    }

    // A second press while an action runs sends nothing: one escalation, one snooze, and no
    // acknowledgement squeezed in behind an escalation.
    void secondPressWhileRunningIsIgnored_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QString>("path");
        const QString base = QStringLiteral("/v1/mobile/incidents/alert/al_1042/");
        QTest::newRow("escalate twice")
            << QByteArray("escalate") << QByteArray("escalate") << base + "escalate";
        QTest::newRow("snooze twice") << QByteArray("snooze") << QByteArray("snooze") << base + "snooze";
        QTest::newRow("acknowledge while escalating")
            << QByteArray("escalate") << QByteArray("acknowledge") << base + "escalate";
    }
    void secondPressWhileRunningIsIgnored() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QString, path);
        signIn();
        hold(QStringLiteral("alert:al_1042"));
        // Only the first action's path is delayed, so it is still running when the second call
        // arrives.
        addFault(QJsonObject{{"path", path}, {"delayMs", 400}});
        clearLog();
        // Actions are called by name through the meta-object, so each row can choose them.
        QVERIFY(QMetaObject::invokeMethod(m_ctrl.get(), first.constData()));
        const QString busy = m_ctrl->busyAction();
        QVERIFY(!busy.isEmpty());
        QVERIFY(QMetaObject::invokeMethod(m_ctrl.get(), second.constData()));
        // The second call leaves the running action's key unchanged.
        QCOMPARE(m_ctrl->busyAction(), busy);
        waitForAction();
        QVERIFY2(m_ctrl->errorMessage().isEmpty(), qPrintable(m_ctrl->errorMessage()));
        QTest::qWait(200);
        // Exactly one write reached the sandbox, on the first action's path.
        const auto sent = writes(m_sandbox->requestLog());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.constFirst().value("path").toString(), path);
    }

    // Another workspace: the incident held in the split pane belonged to the previous one. The
    // context clears the selection, and the screen has nothing left to act on.
    void workspaceSwitchLeavesNothingToActOn_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("capability");
        QTest::newRow("alert") << QStringLiteral("alert:al_1042") << QStringLiteral("acknowledge");
        QTest::newRow("declared") << QStringLiteral("declared:inc_3012") << QStringLiteral("resolve");
    }
    void workspaceSwitchLeavesNothingToActOn() {
        QFETCH(QString, key);
        QFETCH(QString, capability);
        signIn();
        hold(key);
        QVERIFY(m_ctrl->can().value(capability).toBool());
        m_ctrl->setNoteText(QStringLiteral("typed for the previous workspace"));

        // Switching the organisation clears the selection held from the previous one.
        m_root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        QCOMPARE(m_root->session()->selectedOrgId(), QStringLiteral("org_acme_staging"));
        waitIdle();
        // No detail is held, every capability is off and the task list is empty.
        QVERIFY(!m_ctrl->hasDetail());
        QCOMPARE(m_ctrl->noteText(), QString());
        const QVariantMap can = m_ctrl->can();
        for (auto it = can.cbegin(); it != can.cend(); ++it)
            QVERIFY2(!it.value().toBool(), qPrintable(it.key()));
        QCOMPARE(m_ctrl->taskList().size(), 0);

        clearLog();
        // Actions are tried with an empty note and then with a note typed after the switch. None
        // sends a request.
        m_ctrl->acknowledge();
        m_ctrl->resolve();
        m_ctrl->setNoteText(QStringLiteral("typed after the switch"));
        m_ctrl->acknowledge();
        m_ctrl->resolve();
        QCOMPARE(m_ctrl->busyAction(), QString());
        QTest::qWait(200);
        QCOMPARE(m_sandbox->requestLog().size(), 0);
    }

    // The held incident left the feed: it stays shown, but nothing acts on it any more and its
    // open panel closes.
    void incidentThatLeftTheFeedOffersNoAction() {
        signIn();
        holdSettledDeclared();
        m_ctrl->togglePanel(QStringLiteral("reassign"));
        // The spy checks that heldGone is signalled exactly once.
        QSignalSpy gone(m_ctrl.get(), &IncidentDetailController::heldGoneChanged);
        // The "uptime" kind filter drops the declared incident from the feed while it stays
        // selected.
        m_root->feed()->setKindFilter(QStringLiteral("uptime"));
        waitIdle();
        QVERIFY(m_root->selection()->heldGone());
        QVERIFY(m_ctrl->heldGone());
        QCOMPARE(gone.size(), 1);
        // The detail stays shown, but its open panel is closed.
        QVERIFY(m_ctrl->hasDetail());
        QCOMPARE(m_ctrl->openPanel(), QString());
        const QVariantMap can = m_ctrl->can();
        for (auto it = can.cbegin(); it != can.cend(); ++it) {
            // Only the ways to read on stay.
            const bool reading =
                it.key() == QLatin1String("postmortem") || it.key() == QLatin1String("runbook");
            QVERIFY2(reading || !it.value().toBool(), qPrintable(it.key()));
        }

        clearLog();
        // The inputs are filled first, so each refusal comes from the incident having left the
        // feed, not from empty fields.
        m_ctrl->setNoteText(QStringLiteral("too late"));
        m_ctrl->setNewTaskTitle(QStringLiteral("too late"));
        m_ctrl->setCommanderEmail(QStringLiteral("dana.kim@acme.example"));
        m_ctrl->postNote();
        m_ctrl->resolve();
        m_ctrl->escalate();
        m_ctrl->snooze();
        m_ctrl->submitReassign();
        m_ctrl->markMitigated();
        m_ctrl->addTask();
        m_ctrl->toggleTask(m_ctrl->taskList().constFirst().id);
        m_ctrl->startBridge(QStringLiteral("jitsi"));
        QCOMPARE(m_ctrl->busyAction(), QString());
        QTest::qWait(200);
        // None of the calls produced a write.
        QCOMPARE(writes(m_sandbox->requestLog()).size(), 0);
    }
};

TOLLVANE_TEST_MAIN(TestDetailController)
#include "tst_detail_controller.moc"
