// The home dashboard's controller against a real application root and the in-process sandbox:
// it follows the feed, its actions select before they navigate, the read-only role cannot
// declare, and the pull-to-refresh flag ends on failure too.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <app_context.h>
#include <home_controller.h>
#include <key_value_store.h>
#include <secure_store.h>
#include <stored_session.h>

#include <QSignalSpy>
#include <QTest>

using namespace tollvane;
using incidents::home::HomeController;
using sandbox_fixture::SandboxFixture;

// Each slot builds its own root through signIn. The stores are created fresh in init after the
// session memory is cleared, so no session carries over between slots.
class TestHomeRoot : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // The stores are declared before m_root. Members are destroyed in reverse order, so the root,
    // which holds raw pointers to these stores, goes first.
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<core::AppContext> m_root;

    // `!!` turns whatever idle() returns into a bool. The wait lasts up to 15 s.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000); }

    // The responder reuses the token from resetAndSignIn, while any other email gets a session
    // issued for it. Navigation is marked ready only after sign-in has completed and the root is
    // idle.
    void signIn(const char* email = sandbox_fixture::kResponder) {
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<core::AppContext>(options);
        awaitTask(m_root->start());
        const QString token = QString::fromUtf8(email) == QLatin1String(sandbox_fixture::kResponder)
                                  ? m_sandbox->token()
                                  : m_sandbox->issueSession(email);
        awaitTask(m_root->completeSignIn(token, QString::fromUtf8(email)));
        waitIdle();
        m_root->navigation()->setReady(true);
    }

    // Takes the first incident in feed order whose status is exactly "firing", or an empty string
    // if there is none.
    QString firstFiringKey() const {
        for (const auto& incident : m_root->feed()->incidents()) {
            if (incident.status == QLatin1String("firing"))
                return incident.key();
        }
        return {};
    }

private slots:
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    void init() {
        core::clearSessionMemory();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
        m_sandbox->resetAndSignIn();
    }

    // Only a root that was built is waited on, so its pending work finishes before it is
    // destroyed.
    void cleanup() {
        if (m_root)
            waitIdle();
        m_root.reset();
    }

    // The incident is selected and its detail held before the Observe tab shows AI triage.
    void aiTriageSelectsThePriorityIncidentFirst() {
        signIn();
        HomeController home(m_root.get(), nullptr);
        const QString key = firstFiringKey();
        QVERIFY(!key.isEmpty());
        // QTRY, because the controller's priority key settles only after it has read the feed.
        QTRY_COMPARE(home.priorityKey(), key);

        QString heldWhenFocused;
        connect(m_root->navigation(), &core::NavigationModel::currentTabChanged, this, [&] {
            const auto& detail = m_root->selection()->selectedDetail();
            heldWhenFocused = detail ? detail->incident.key() : QStringLiteral("<none>");
        });
        QVERIFY(awaitTask(home.aiTriageTask()));
        QCOMPARE(heldWhenFocused, key);
        QCOMPARE(m_root->selection()->selectedIncident()->key(), key);
        QCOMPARE(m_root->navigation()->currentTab(), QStringLiteral("Observe"));
        QCOMPARE(m_root->navigation()->currentRoute("Observe"), QStringLiteral("AiTriage"));
    }

    // One navigation at a time: a second press while the detail loads opens nothing, and the
    // dashboard going meanwhile stops nothing of the first.
    void secondOpenWhileTheDetailLoadsIsIgnored() {
        signIn();
        auto home = std::make_unique<HomeController>(m_root.get(), nullptr);
        QTRY_VERIFY(home->hasPriorityIncident());
        const QString key = home->priorityKey();
        // The id is the part after the colon, so a key "alert:al_9" gives "al_9".
        const QString id = key.section(':', 1);
        // Delays the first detail fetch for this id by 300 ms, so the later presses arrive while
        // the first one is still loading.
        m_sandbox->control(
            "POST", "/__sandbox/faults",
            QJsonObject{{"path", "/v1/mobile/incidents/*/" + id}, {"delayMs", 300}, {"times", 1}});
        m_sandbox->control("DELETE", "/__sandbox/requests");
        // Three presses back to back, then the controller is destroyed. Only the first press may
        // navigate, and it must still complete.
        home->openPriority(QStringLiteral("Incidents"), QStringLiteral("Detail"));
        home->openPriority(QStringLiteral("Observe"), QStringLiteral("Metrics"));
        home->openTopIncident();
        home.reset();
        QTRY_COMPARE_WITH_TIMEOUT(m_root->navigation()->currentRoute("Incidents"), QStringLiteral("Detail"),
                                  10000);
        QCOMPARE(m_root->navigation()->currentTab(), QStringLiteral("Incidents"));
        QCOMPARE(m_root->selection()->selectedIncident()->key(), key);
        int detailFetches = 0;
        for (const QJsonValue& entry : m_sandbox->requestLog())
            detailFetches += entry.toObject().value("path").toString().endsWith("/" + id);
        QCOMPARE(detailFetches, 1);
    }

    void aiTriageWithoutIncidentsOpensDirectly() {
        // The empty seed keeps the sessions, so the sandbox's existing token stays valid.
        m_sandbox->control("POST", "/__sandbox/reset",
                           QJsonObject{{"seed", "empty"}, {"keepSessions", true}});
        signIn();
        HomeController home(m_root.get(), nullptr);
        QVERIFY(m_root->feed()->incidents().isEmpty());
        QVERIFY(!home.hasPriorityIncident());
        QVERIFY(awaitTask(home.aiTriageTask()));
        // With no incident in the feed, AI triage opens without selecting anything.
        QVERIFY(!m_root->selection()->selectedIncident());
        QCOMPARE(m_root->navigation()->currentRoute("Observe"), QStringLiteral("AiTriage"));
        // With nothing firing, the Firing tile and the incidents row open the inbox.
        QVERIFY(awaitTask(home.openTopIncidentTask()));
        QCOMPARE(m_root->navigation()->currentTab(), QStringLiteral("Incidents"));
        QCOMPARE(m_root->navigation()->currentRoute("Incidents"), QStringLiteral("Inbox"));
    }

    // A feed of resolved incidents only: the latest one is shown, the Firing tile opens the inbox.
    void resolvedOnlyFeedShowsTheLatestAndOpensTheInbox() {
        signIn();
        HomeController home(m_root.get(), nullptr);
        // With a resolved-only feed, the priority is the feed's first incident, and opening the
        // top incident falls back to the inbox with nothing selected.
        m_root->feed()->setStatusFilter(QStringLiteral("resolved"));
        waitIdle();
        QVERIFY(!m_root->feed()->incidents().isEmpty());
        for (const auto& incident : m_root->feed()->incidents())
            QCOMPARE(incident.status, QStringLiteral("resolved"));
        QTRY_COMPARE(home.priorityKey(), m_root->feed()->incidents().constFirst().key());
        QCOMPARE(home.prioritySectionTitle(), QStringLiteral("Latest incident"));
        QVERIFY(home.priorityMeta().contains(QStringLiteral(" · RESOLVED · ")));
        QVERIFY(awaitTask(home.openTopIncidentTask()));
        QVERIFY(!m_root->selection()->selectedIncident());
        QCOMPARE(m_root->navigation()->currentRoute("Incidents"), QStringLiteral("Inbox"));
    }

    // A new firing incident reaches the counters, the attention row and the top incident.
    void followsTheFeedAndOpensTheTopIncident() {
        signIn();
        HomeController home(m_root.get(), nullptr);
        QTRY_COMPARE(home.firingCount(), m_root->feed()->counts().firing);
        const int before = home.actionable();
        QVERIFY(before > 0);
        QCOMPARE(home.headline(), QStringLiteral("%1 need you now").arg(before));

        // Adds a firing alert on the sandbox. Only the explicit refresh brings it into the feed.
        m_sandbox->control(
            "POST", "/__sandbox/incidents",
            QJsonObject{{"id", "al_home_1"}, {"title", "Home test alert"}, {"status", "firing"}});
        awaitTask(m_root->refresh()->refresh());
        QTRY_COMPARE(home.actionable(), before + 1);
        QCOMPARE(home.headline(), QStringLiteral("%1 need you now").arg(before + 1));
        // The row is found by its id because its position depends on which other attention items
        // are present.
        const int row = [&] {
            for (int i = 0; i < home.attention()->count(); ++i) {
                if (home.attention()->items().at(i).id == QLatin1String("incidents"))
                    return i;
            }
            return -1;
        }();
        QVERIFY(row >= 0);
        QCOMPARE(home.attention()->items().at(row).title,
                 QStringLiteral("%1 incidents need attention").arg(before + 1));

        const QString key = firstFiringKey();
        QVERIFY(awaitTask(home.openTopIncidentTask()));
        // The opened incident is the first firing one in feed order.
        QCOMPARE(m_root->selection()->selectedDetail()->incident.key(), key);
        QCOMPARE(m_root->navigation()->currentTab(), QStringLiteral("Incidents"));
        QCOMPARE(m_root->navigation()->currentRoute("Incidents"), QStringLiteral("Detail"));
    }

    void declareFollowsTheRole_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("canDeclare");
        // The row is named owner but uses the default responder email.
        QTest::newRow("owner") << QString(sandbox_fixture::kResponder) << true;
        QTest::newRow("viewer") << QStringLiteral("viewer@acme.example") << false;
    }
    void declareFollowsTheRole() {
        QFETCH(QString, email);
        QFETCH(bool, canDeclare);
        signIn(email.toUtf8().constData());
        HomeController home(m_root.get(), nullptr);
        QCOMPARE(home.canDeclare(), canDeclare);
        // openDeclare reports whether it navigated. When it refuses, the Incidents route stays on
        // Inbox.
        QCOMPARE(home.openDeclare(), canDeclare);
        QCOMPARE(m_root->navigation()->currentRoute("Incidents"),
                 canDeclare ? QStringLiteral("Declare") : QStringLiteral("Inbox"));
    }

    // The flag ends when the refresh fails; the error shows until Retry succeeds.
    void refreshFlagEndsOnFailureAndRetryClearsTheError() {
        signIn();
        HomeController home(m_root.get(), nullptr);
        QSignalSpy errorChanged(&home, &HomeController::workspaceErrorChanged);
        m_sandbox->control("POST", "/__sandbox/faults",
                           QJsonObject{{"path", "/v1/mobile/home"}, {"status", 500}});
        home.refresh();
        // The flag is set synchronously when the pull starts.
        QVERIFY(home.refreshing());
        home.refresh(); // a second pull while one runs starts nothing
        QTRY_VERIFY_WITH_TIMEOUT(!home.refreshing(), 15000);
        // The screen going while its pull runs is no fault either.
        auto gone = std::make_unique<HomeController>(m_root.get(), nullptr);
        gone->refresh();
        gone.reset();
        waitIdle();
        // The error text is the one the sandbox reports for an injected 500. The counts loaded
        // before the failure are kept.
        QCOMPARE(home.workspaceError(), QStringLiteral("Injected fault (HTTP 500)"));
        QVERIFY(!errorChanged.isEmpty());
        QVERIFY(home.firingCount() > 0); // the last good data stays

        m_sandbox->control("DELETE", "/__sandbox/faults");
        // With the fault removed, retry runs again and clears the error once it succeeds.
        home.retry();
        QTRY_VERIFY_WITH_TIMEOUT(home.workspaceError().isEmpty(), 15000);
    }
};

TOLLVANE_TEST_MAIN(TestHomeRoot)
#include "tst_home_root.moc"
