// The application root against the in-process sandbox: session restore and validation, sign-in,
// the workspace refresh with its fallbacks, sign-out, workspace selection, background return,
// link routing and stale answers. Assertions read the root's state and the sandbox's request log.

#include <test_main.h>

#include "action_runner.h"
#include "app_context.h"
#include "application_badge.h"
#include "inbox_cache.h"
#include "link_trust.h"
#include "stored_session.h"

#include <sandbox_fixture.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace tollvane::core;
using sandbox_fixture::SandboxFixture;
using tollvane::client::IncidentSummary;
using tollvane::core::runDetached;

namespace {

// Keeps every count it is given, in call order, so a test can read the latest count or compare the
// whole sequence.
class RecordingBadge final : public ApplicationBadge {
public:
    QList<int> counts;
    void setBadgeCount(int count) override { counts.append(count); }
};

// Keeps the offline lines the tray would show.
class TooltipBadge final : public ApplicationBadge {
public:
    // Appended on each setOfflineText call. The tests expect an empty line when the offline state
    // clears, so the last entry always reflects the current tooltip.
    QStringList lines;
    void setBadgeCount(int) override {}
    void setOfflineText(const QString& line) override { lines.append(line); }
};

// Returns the path of each logged request in log order; an entry with no path gives an empty
// string.
QStringList paths(const QJsonArray& log) {
    QStringList out;
    for (const auto& entry : log)
        out.append(entry.toObject().value("path").toString());
    return out;
}

// Returns the first entry with exactly this path, or an empty object, whose query then reads as an
// empty string.
QJsonObject entryFor(const QJsonArray& log, const QString& path) {
    for (const auto& entry : log) {
        if (entry.toObject().value("path").toString() == path)
            return entry.toObject();
    }
    return {};
}

// Headers are logged as [name, value] pairs. Names are compared without case and the first match
// wins; an empty string means the header was absent.
QString header(const QJsonObject& entry, const char* name) {
    for (const auto& pair : entry.value("headers").toArray()) {
        if (pair.toArray().at(0).toString().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return pair.toArray().at(1).toString();
    }
    return {};
}

// Returns keys in feed order, so comparisons against a QStringList also check the order.
QStringList incidentKeys(AppContext& root) {
    QStringList keys;
    for (const auto& incident : root.feed()->incidents())
        keys.append(incident.key());
    return keys;
}

// Two rows of different kinds, which the feed is expected to show as "alert:cached_1" and
// "uptime:cached_2".
QJsonArray cachedFeed() {
    QJsonObject a{{"kind", "alert"}, {"id", "cached_1"}, {"title", "Cached one"}, {"status", "firing"}};
    QJsonObject b{{"kind", "uptime"}, {"id", "cached_2"}, {"title", "Cached two"}, {"status", "firing"}};
    return QJsonArray{a, b};
}

} // namespace

class TestAppContext : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // Recreated in init() so no session or cache from an earlier test function carries over.
    std::unique_ptr<MemorySecureStore> m_secure;
    std::unique_ptr<MemoryKeyValueStore> m_keyValue;
    // Start time for the root's clock, in the same units the tests add as milliseconds. Tests
    // advance it by hand, so elapsed time never depends on the real clock.
    qint64 m_clock = 1'700'000'000'000;
    // A member so the badge outlives every root made in a test; init() and signedInRoot() clear
    // its counts.
    RecordingBadge m_badge;

    // The optional baseUrl lets a test point the root at an address other than the sandbox, such
    // as a closed port.
    std::unique_ptr<AppContext> makeRoot(std::optional<QString> baseUrl = std::nullopt) {
        AppContextOptions options;
        options.apiBaseUrl = baseUrl.value_or(m_sandbox->baseUrl());
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        // The lambda reads m_clock at each call, so later changes to m_clock are seen by an
        // existing root.
        options.clock = [this] { return m_clock; };
        auto root = std::make_unique<AppContext>(options);
        root->setBadge(&m_badge);
        return root;
    }

    // A session kept in the secure store (as a previous run left it), not in the memory mirror.
    void storeSession(const QString& token, const QString& orgId = sandbox_fixture::kProdOrg) {
        StoredSession session;
        session.token = token;
        session.email = sandbox_fixture::kResponder;
        session.orgId = orgId;
        // Written straight to the secure store under the session key; the root reads it during
        // start().
        awaitTask(m_secure->setItem(SESSION_STORAGE_KEY, session.toJsonText()));
    }

    // Waits up to 15 s for the root to report no work in flight.
    void waitIdle(AppContext& root) { QTRY_VERIFY_WITH_TIMEOUT(root.idle(), 15000); }

    // The default responder reuses the sandbox's own token; any other email gets a freshly issued
    // session. The push facility is set before start() so the first refresh already uses it.
    std::unique_ptr<AppContext> signedInRoot(const char* email = sandbox_fixture::kResponder,
                                             std::optional<PushFacility> facility = std::nullopt) {
        auto root = makeRoot();
        if (facility)
            root->paging()->setPushFacility(*facility);
        awaitTask(root->start());
        const QString token = QString(email) == sandbox_fixture::kResponder ? m_sandbox->token()
                                                                            : m_sandbox->issueSession(email);
        awaitTask(root->completeSignIn(token, QString::fromUtf8(email)));
        waitIdle(*root);
        // Clears the sign-in traffic and badge counts so later assertions see only what the test
        // itself triggers.
        m_sandbox->control("DELETE", "/__sandbox/requests");
        m_badge.counts.clear();
        return root;
    }

    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }

private slots:
    // One sandbox serves every test function; init() resets it each time.
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    void init() {
        // These free functions reset state kept outside any root, so each test starts as a new
        // process would.
        clearSessionMemory();
        setRuntimeConsoleBaseUrl(std::nullopt);
        m_secure = std::make_unique<MemorySecureStore>();
        m_keyValue = std::make_unique<MemoryKeyValueStore>();
        m_badge.counts.clear();
        m_sandbox->resetAndSignIn();
    }

    // With nothing stored, start() goes from "restoring" to the sign-in view without sending a
    // single request.
    void firstStartMakesNoRequest() {
        auto root = makeRoot();
        QCOMPARE(root->gates()->view(), QStringLiteral("restoring"));
        awaitTask(root->start());
        // Allows time for any late request to reach the sandbox log before the log is counted.
        QTest::qWait(200);
        QCOMPARE(root->gates()->view(), QStringLiteral("signIn"));
        QVERIFY(root->idle());
        QCOMPARE(m_sandbox->requestLog().size(), 0);
    }

    // The service rejects a stored session that it has revoked. Start then signs out fully: it
    // sends logout, clears the cached inbox and the secure-store session, and leaves no session
    // mirrored in memory.
    void revokedStoredSessionSignsOut() {
        const QString token = m_sandbox->issueSession(sandbox_fixture::kResponder);
        m_sandbox->control("POST", "/__sandbox/revoke", QJsonObject{{"token", token}});
        storeSession(token);
        awaitTask(saveInboxCache(cachedFeed(), *m_secure, *m_keyValue));
        auto root = makeRoot();
        QSignalSpy signedOut(root.get(), &AppContext::signedOut);
        awaitTask(root->start());
        // QTRY is needed because the sign-out follows the validation answer rather than the return
        // of start().
        QTRY_COMPARE(signedOut.count(), 1);
        QCOMPARE(root->gates()->view(), QStringLiteral("signIn"));
        QVERIFY(paths(m_sandbox->requestLog()).contains("/v1/auth/logout"));
        QVERIFY(!awaitTask(loadInboxCache(*m_secure, *m_keyValue)).has_value());
        QVERIFY(!awaitTask(m_secure->getItem(SESSION_STORAGE_KEY)).has_value());
        QVERIFY(!peekStoredSession());
    }

    // Every /v1 request is dropped, so the stored session can be neither confirmed nor rejected.
    // The root stays signed in and shows the cache owned by the same responder and workspace,
    // together with a workspace error.
    void storedSessionWithServiceDownShowsTheCache() {
        storeSession(m_sandbox->token());
        awaitTask(saveInboxCache(cachedFeed(), *m_secure, *m_keyValue,
                                 InboxCacheOwner{sandbox_fixture::kResponder, sandbox_fixture::kProdOrg}));
        addFault(QJsonObject{{"path", "/v1/*"}, {"drop", true}});
        auto root = makeRoot();
        awaitTask(root->start());
        waitIdle(*root);
        QCOMPARE(root->gates()->view(), QStringLiteral("shell"));
        QVERIFY(root->session()->signedIn());
        QVERIFY(!root->refresh()->workspaceError().isEmpty());
        QCOMPARE(incidentKeys(*root), QStringList({"alert:cached_1", "uptime:cached_2"}));

        // With faults cleared, one refresh replaces the cached rows with the live feed and clears
        // the error.
        m_sandbox->control("DELETE", "/__sandbox/faults");
        awaitTask(root->refresh()->refresh());
        QCOMPARE(root->refresh()->workspaceError(), QString());
        QVERIFY(incidentKeys(*root).contains("alert:al_1042"));
        QVERIFY(!root->refresh()->lastRefreshedAt().isEmpty());
    }

    void unreachableServiceNamesTheBaseUrl() {
        // Listening and then closing gives a local port with nothing behind it, so each request
        // fails to connect.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        auto root = makeRoot(baseUrl);
        awaitTask(root->start());
        // A made-up token still counts as signed in, because the service never answers to reject
        // it.
        awaitTask(root->completeSignIn(QStringLiteral("token-x"), sandbox_fixture::kResponder));
        waitIdle(*root);
        QVERIFY(root->session()->signedIn());
        QCOMPARE(root->refresh()->workspaceError(),
                 QStringLiteral("Cannot reach Vesperline API at %1. Check your network and try again.")
                     .arg(baseUrl));
    }

    // The requests column is the size of one full refresh. It is 7 when the filters need a
    // separate incidents list, for example status=all, and 6 when the home snapshot already serves
    // as the feed.
    void refreshRequests_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("listQuery"); // "" when the home snapshot is the feed
        QTest::newRow("active, no kind: home is the feed") << "active"
                                                           << "" << 6 << "";
        QTest::newRow("another status") << "all"
                                        << "" << 7 << "status=all&limit=200";
        QTest::newRow("active with a kind") << "active"
                                            << "alert" << 7 << "status=active&kind=alert&limit=200";
    }
    void refreshRequests() {
        QFETCH(QString, status);
        QFETCH(QString, kind);
        QFETCH(int, requests);
        QFETCH(QString, listQuery);
        auto root = makeRoot();
        // Set before start() so the sign-in refresh and the measured refresh both use these
        // filters.
        root->feed()->setStatusFilter(status);
        root->feed()->setKindFilter(kind);
        awaitTask(root->start());
        awaitTask(root->completeSignIn(m_sandbox->token(), sandbox_fixture::kResponder));
        waitIdle(*root);
        // Clears the sign-in traffic so only the refresh below is counted.
        m_sandbox->control("DELETE", "/__sandbox/requests");

        awaitTask(root->refresh()->refresh());
        const QJsonArray log = m_sandbox->requestLog();
        QCOMPARE(log.size(), requests);
        const QJsonObject list = entryFor(log, "/v1/mobile/incidents");
        QCOMPARE(list.value("query").toString(), listQuery);
        QCOMPARE(paths(log).count("/v1/mobile/home"), 1);
        // Every request of the refresh carries the selected workspace in X-Vesperline-Org.
        for (const auto& entry : log)
            QCOMPARE(header(entry.toObject(), "X-Vesperline-Org"), QString(sandbox_fixture::kProdOrg));
        QVERIFY(root->refresh()->workspaceError().isEmpty());
        QVERIFY(root->feed()->actionableCount() > 0);
        // value() falls back to actionableCount when no count was recorded (index -1). Otherwise
        // the last badge count must equal the feed's actionable count.
        QCOMPARE(m_badge.counts.value(m_badge.counts.size() - 1, root->feed()->actionableCount()),
                 root->feed()->actionableCount());
    }

    void failedListsFallBackAndFeedFailureKeepsData() {
        auto root = signedInRoot();
        const QStringList before = incidentKeys(*root);
        QVERIFY(!root->paging()->devices().isEmpty());
        const QJsonObject schedule = root->onCall()->schedule().toJson();
        // Makes sure the workspace has a schedule of its own, so equality after the failed read
        // proves it was kept rather than reset.
        QVERIFY(schedule != tollvane::client::DEFAULT_ON_CALL_SCHEDULE.toJson());
        // times 1 makes each of these reads fail only once.
        addFault(QJsonObject{{"path", "/v1/mobile/devices*"}, {"status", 500}, {"times", 1}});
        addFault(QJsonObject{{"path", "/v1/on-call/schedule"}, {"status", 500}, {"times", 1}});
        awaitTask(root->refresh()->refresh());
        // A failed device list leaves no devices shown, and neither failed side list sets the
        // workspace error.
        QVERIFY(root->paging()->devices().isEmpty());
        // The schedule's failed read keeps the workspace's rotation, never the default in its place.
        QCOMPARE(root->onCall()->schedule().toJson(), schedule);
        QCOMPARE(root->refresh()->workspaceError(), QString());

        // A failed home snapshot sets the error, but the rows from the last good refresh stay.
        addFault(QJsonObject{{"path", "/v1/mobile/home"}, {"status", 503}, {"times", 1}});
        awaitTask(root->refresh()->refresh());
        QCOMPARE(root->refresh()->workspaceError(), QStringLiteral("Injected fault (HTTP 503)"));
        QCOMPARE(incidentKeys(*root), before); // the cache saved by the last success
    }

    // Offline is a feed refresh that got no usable answer at all; a service that answered with an
    // error is reachable. Either way the rows stay; the first good refresh clears both.
    void offlineFollowsTheFeedsLastRefresh_data() {
        // The offline column is true when no usable answer came back at all (dropped, truncated or
        // unreadable). It is false when the service answered with an error status, even with an
        // HTML body.
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<bool>("offline");
        QTest::newRow("connection dropped") << QJsonObject{{"drop", true}} << true;
        QTest::newRow("answer cut short") << QJsonObject{{"truncate", true}} << true;
        QTest::newRow("answer not readable") << QJsonObject{{"malformed", true}} << true;
        QTest::newRow("server error answered") << QJsonObject{{"status", 503}} << false;
        QTest::newRow("HTML error page")
            << QJsonObject{{"status", 500}, {"body", "<html>down</html>"}} << false;
    }
    void offlineFollowsTheFeedsLastRefresh() {
        QFETCH(QJsonObject, fault);
        QFETCH(bool, offline);
        // Declared before root, so it is destroyed after the root that holds a pointer to it.
        TooltipBadge badge; // outlives the root
        auto root = signedInRoot();
        root->setBadge(&badge);
        // A reference, so it sees the lines added after this point.
        const QStringList& tooltips = badge.lines;
        const QStringList before = incidentKeys(*root);
        // Captured before the failure, because the offline text quotes the time of the last good
        // refresh.
        const QString refreshedAt = root->refresh()->lastRefreshedAt();
        QVERIFY(!root->refresh()->offline());

        fault.insert("path", "/v1/mobile/home");
        addFault(fault);
        awaitTask(root->refresh()->refresh());
        QVERIFY(!root->refresh()->workspaceError().isEmpty());
        QCOMPARE(incidentKeys(*root), before);
        QCOMPARE(root->refresh()->offline(), offline);
        if (offline) {
            QCOMPARE(root->refresh()->offlineText(),
                     QStringLiteral("Offline — showing incidents as of %1. Retrying…").arg(refreshedAt));
            QCOMPARE(tooltips.last(), root->refresh()->offlineText());
        } else {
            QCOMPARE(root->refresh()->offlineText(), QString());
        }

        m_sandbox->control("DELETE", "/__sandbox/faults");
        awaitTask(root->refresh()->refresh());
        QVERIFY(!root->refresh()->offline());
        QCOMPARE(root->refresh()->offlineText(), QString());
        // Recovering pushes an empty tooltip line, so the tray stops showing the offline text.
        QCOMPARE(tooltips.last(), QString());
    }

    // A 401 on the feed alone does not sign out. The root asks /v1/me, which still accepts the
    // session, so no logout is sent and no workspace error remains.
    void feedUnauthorizedWhileSessionValid() {
        auto root = signedInRoot();
        QSignalSpy signedOut(root.get(), &AppContext::signedOut);
        addFault(QJsonObject{{"path", "/v1/mobile/home"}, {"status", 401}, {"times", 1}});
        awaitTask(root->refresh()->refresh());
        QTRY_VERIFY(paths(m_sandbox->requestLog()).contains("/v1/me"));
        // Leaves time for any sign-out that wrongly followed the check to show up.
        QTest::qWait(200);
        QVERIFY(root->session()->signedIn());
        QCOMPARE(signedOut.count(), 0);
        QCOMPARE(root->refresh()->workspaceError(), QString());
        QVERIFY(!paths(m_sandbox->requestLog()).contains("/v1/auth/logout"));
    }

    // With the service demanding 1.2.0, sign-in ends on the upgrade view with the version in the
    // message, and the session is kept.
    void minVersionForcesTheUpgrade() {
        m_sandbox->control("POST", "/__sandbox/config", QJsonObject{{"minVersion", "1.2.0"}});
        auto root = makeRoot();
        awaitTask(root->start());
        awaitTask(root->completeSignIn(m_sandbox->token(), sandbox_fixture::kResponder));
        QCOMPARE(root->gates()->view(), QStringLiteral("upgrade"));
        QCOMPARE(root->gates()->upgradeMessage(), QStringLiteral("Please update to version 1.2.0 or later."));
        QVERIFY(root->session()->signedIn());
    }

    // The first membership, owned here, becomes the selected workspace, and its id is saved with
    // the stored session.
    void signInResolvesTheFirstWorkspaceAndSaves() {
        auto root = signedInRoot();
        QCOMPARE(root->session()->selectedOrgId(), QString(sandbox_fixture::kProdOrg));
        QCOMPARE(root->session()->userRole(), QStringLiteral("owner"));
        QCOMPARE(root->gates()->view(), QStringLiteral("shell"));
        const auto stored = StoredSession::fromJsonText(*awaitTask(m_secure->getItem(SESSION_STORAGE_KEY)));
        QVERIFY(stored);
        QCOMPARE(stored->orgId.value_or(QString()), QString(sandbox_fixture::kProdOrg));
    }

    // An account with no workspace goes to onboarding. Afterwards it holds the read role, and its
    // workspace name is the "Select workspace" prompt.
    void newAccountGoesToOnboarding() {
        auto root = makeRoot();
        awaitTask(root->start());
        awaitTask(
            root->completeSignIn(m_sandbox->issueSession("newbie@acme.example"), "newbie@acme.example"));
        QCOMPARE(root->gates()->view(), QStringLiteral("onboarding"));
        root->gates()->finishOnboarding();
        QCOMPARE(root->gates()->view(), QStringLiteral("shell"));
        QCOMPARE(root->session()->userRole(), QStringLiteral("read"));
        QCOMPARE(root->session()->selectedOrgName(), QStringLiteral("Select workspace"));
    }

    void workspaceSelection() {
        auto root = signedInRoot();
        awaitTask(saveInboxCache(cachedFeed(), *m_secure, *m_keyValue));
        // An id that is not among the memberships is ignored: the selection and role are kept,
        // nothing is sent and the cache stays.
        root->setSelectedOrgId(QStringLiteral("org_unknown"));
        // Gives any wrongly queued work a chance to run before checking that none did.
        QTest::qWait(100);
        QCOMPARE(root->session()->selectedOrgId(), QString(sandbox_fixture::kProdOrg));
        QCOMPARE(root->session()->userRole(), QStringLiteral("owner"));
        QVERIFY(root->idle());
        QCOMPARE(m_sandbox->requestLog().size(), 0);
        QVERIFY(awaitTask(loadInboxCache(*m_secure, *m_keyValue)).has_value());

        // A known workspace switches at once, with the role of that membership. Its refresh
        // carries the new org header, and the stored session is updated.
        root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        QCOMPARE(root->session()->selectedOrgId(), QStringLiteral("org_acme_staging"));
        QCOMPARE(root->session()->userRole(), QStringLiteral("responder"));
        QVERIFY(root->session()->readOnly() == false);
        waitIdle(*root);
        QVERIFY(incidentKeys(*root).contains("alert:al_500"));
        QCOMPARE(header(entryFor(m_sandbox->requestLog(), "/v1/mobile/home"), "X-Vesperline-Org"),
                 QStringLiteral("org_acme_staging"));
        QCOMPARE(peekStoredSession()->orgId.value_or(QString()), QStringLiteral("org_acme_staging"));
    }

    void signOutWithServiceDown() {
        auto root = signedInRoot();
        // Sign-out has to finish locally even though the logout request is dropped.
        addFault(QJsonObject{{"path", "/v1/*"}, {"drop", true}});
        awaitTask(root->signOut());
        QCOMPARE(root->gates()->view(), QStringLiteral("signIn"));
        QVERIFY(!root->session()->signedIn());
        QVERIFY(!root->client().hasSession());
        QVERIFY(!peekStoredSession());
        // Exactly one badge update, to zero, after the counts were cleared at sign-in.
        QCOMPARE(m_badge.counts, QList<int>{0});
        // Nothing runs any more: no timer, no refresh.
        root->refresh()->refreshNow();
        QVERIFY(root->idle());
    }

    // awayMs is how long the app stays in the background. Only more than five minutes triggers a
    // /v1/me check: 360000 ms gives 1, exactly 300000 ms gives 0.
    void returnFromBackground_data() {
        QTest::addColumn<qint64>("awayMs");
        QTest::addColumn<int>("validations");
        QTest::newRow("six minutes") << qint64(6 * 60 * 1000) << 1;
        QTest::newRow("exactly five minutes") << qint64(300000) << 0;
        QTest::newRow("one minute") << qint64(60 * 1000) << 0;
    }
    void returnFromBackground() {
        QFETCH(qint64, awayMs);
        QFETCH(int, validations);
        auto root = signedInRoot();
        // The background state turns the privacy overlay on, and returning to active turns it off.
        root->setApplicationState(AppState::Background);
        QVERIFY(root->gates()->privacyOverlay());
        // A second background report must not move the start of the absence, or the elapsed time
        // would be measured from the later report.
        root->setApplicationState(AppState::Background); // repeated reports keep the first moment
        m_clock += awayMs;
        root->setApplicationState(AppState::Active);
        QVERIFY(!root->gates()->privacyOverlay());
        waitIdle(*root);
        QTest::qWait(200);
        const QStringList log = paths(m_sandbox->requestLog());
        // Every return refreshes the home snapshot exactly once, whatever the time away.
        QCOMPARE(log.count("/v1/mobile/home"), 1);
        QCOMPARE(log.count("/v1/me"), validations);
        QVERIFY(root->session()->signedIn());
    }

    // A link to an incident not in the feed parks. The earlier selection is dropped, the requested
    // route is shown at once, and after one refresh without the incident the view falls back to
    // the inbox with a notice.
    void incidentLinkWaitsForItsIncident() {
        auto root = signedInRoot();
        root->navigation()->setReady(true);
        awaitTask(root->selection()->select(root->feed()->incidents().at(0)));
        root->links()->handleIncomingLink(QStringLiteral("vesperline://incidents/alert/al_9001/logs"));
        QCOMPARE(root->links()->pendingDeepLink().value_or(LinkRouter::PendingDeepLink{}).id,
                 QStringLiteral("al_9001"));
        // The incident shown before never stands for the awaited one.
        QVERIFY(!root->selection()->selectedIncident());
        QVERIFY(!root->selection()->selectedDetail());
        QCOMPARE(root->links()->waitingText(), QString::fromUtf8("Waiting for alert incident al_9001\u2026"));
        QCOMPARE(root->navigation()->currentRoute("Incidents"), QStringLiteral("Logs"));
        // One refresh without it: back to the inbox with a notice; the link stays parked.
        QTRY_COMPARE(root->navigation()->currentRoute("Incidents"), QStringLiteral("Inbox"));
        QVERIFY(root->links()->notice().contains(QStringLiteral("al_9001")));
        waitIdle(*root);
        // The parked link caused exactly one refresh; the link stays parked afterwards.
        QCOMPARE(paths(m_sandbox->requestLog()).count("/v1/mobile/home"), 1);
        QVERIFY(root->links()->pendingDeepLink().has_value());

        // Once the sandbox has the incident, the next refresh resolves the parked link: it selects
        // the incident, loads its detail, opens the Logs route and clears the notice.
        m_sandbox->control("POST", "/__sandbox/incidents",
                           QJsonObject{{"id", "al_9001"}, {"title", "New page"}});
        awaitTask(root->refresh()->refresh());
        QTRY_VERIFY(!root->links()->pendingDeepLink().has_value());
        QCOMPARE(root->selection()->selectedIncident()->key(), QStringLiteral("alert:al_9001"));
        QVERIFY(root->selection()->selectedDetail().has_value());
        QCOMPARE(root->selection()->selectedDetail()->incident.key(), QStringLiteral("alert:al_9001"));
        QCOMPARE(root->navigation()->currentTab(), QStringLiteral("Incidents"));
        QCOMPARE(root->navigation()->currentRoute("Incidents"), QStringLiteral("Logs"));
        QCOMPARE(root->links()->notice(), QString());
    }

    void linkRouting_data() {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("route");
        // An empty selected value means no incident may be selected after the link.
        QTest::addColumn<QString>("selected"); // key, "" for none
        // %2F and %20 are decoded, so the key holds "disk/var node 3".
        QTest::newRow("known incident, escaped id") << "vesperline://incidents/alert/disk%2Fvar%20node%203"
                                                    << "Incidents"
                                                    << "Detail"
                                                    << "alert:disk/var node 3";
        QTest::newRow("observe logs with env") << "vesperline://observe/logs?env=%20prod%20"
                                               << "Observe"
                                               << "Logs"
                                               << "";
        // An unknown first segment and the auth link both leave the Home tab in place and park
        // nothing.
        QTest::newRow("unknown first word") << "vesperline://billing/x"
                                            << "Home"
                                            << ""
                                            << "";
        QTest::newRow("sign-in link left alone") << "vesperline://auth/sso"
                                                 << "Home"
                                                 << ""
                                                 << "";
    }
    void linkRouting() {
        QFETCH(QString, link);
        QFETCH(QString, tab);
        QFETCH(QString, route);
        QFETCH(QString, selected);
        auto root = signedInRoot();
        // With status "all" the feed includes the alert whose id needed decoding.
        root->feed()->setStatusFilter(QStringLiteral("all")); // the escaped-id alert is resolved
        waitIdle(*root);
        root->navigation()->setReady(true);
        root->links()->handleIncomingLink(link);
        QCOMPARE(root->navigation()->currentTab(), tab);
        // A route is only checked for rows that name one.
        if (!route.isEmpty())
            QCOMPARE(root->navigation()->currentRoute(tab), route);
        waitIdle(*root);
        if (selected.isEmpty()) {
            QVERIFY(!root->selection()->selectedIncident());
        } else {
            QTRY_VERIFY(root->selection()->selectedDetail().has_value());
            QCOMPARE(root->selection()->selectedDetail()->incident.key(), selected);
        }
        QVERIFY(!root->links()->pendingDeepLink());
    }

    // While the app is locked, an incident link is parked without navigating and starts no work.
    void lockedIncidentLinkIsParked() {
        auto root = signedInRoot();
        root->navigation()->setReady(true);
        root->gates()->setAppLocked(true);
        root->links()->handleIncomingLink(QStringLiteral("vesperline://incidents/alert/al_1042"));
        QVERIFY(root->links()->pendingDeepLink().has_value());
        QCOMPARE(root->navigation()->currentTab(), QStringLiteral("Home"));
        QVERIFY(root->idle());
    }

    void slowRefreshForOldWorkspaceIsDropped() {
        auto root = signedInRoot();
        // Delays only the next home request, so the refresh for the first workspace is still in
        // flight when the selection changes.
        addFault(QJsonObject{{"path", "/v1/mobile/home"}, {"delayMs", 1500}, {"times", 1}});
        QSignalSpy finished(root->refresh(), &WorkspaceRefresh::refreshFinished);
        root->refresh()->refreshNow(); // for Acme Production, slow
        QTest::qWait(100);
        root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        // Both refreshes must finish; the slow one for the old workspace must not overwrite the
        // staging rows.
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 2 && root->idle(), 10000);
        const QStringList keys = incidentKeys(*root);
        QVERIFY(keys.contains("alert:al_500"));
        QVERIFY(!keys.contains("alert:al_1042"));
    }

    void refreshAfterSignOutIsDropped() {
        auto root = signedInRoot();
        // The answer was on its way before the sign-out revoked the session.
        const QJsonObject late{{"kind", "alert"}, {"id", "al_late"}, {"title", "Late"}, {"status", "firing"}};
        const QJsonObject body{{"incidents", QJsonArray{late}}, {"counts", QJsonObject{{"firing", 1}}}};
        addFault(QJsonObject{
            {"path", "/v1/mobile/home"}, {"delayMs", 1000}, {"status", 200}, {"body", body}, {"times", 1}});
        root->refresh()->refreshNow();
        awaitTask(root->signOut());
        QTRY_VERIFY_WITH_TIMEOUT(root->idle(), 10000);
        // The late answer is neither shown nor cached.
        QVERIFY(!incidentKeys(*root).contains("alert:al_late"));
        QVERIFY(!awaitTask(loadInboxCache(*m_secure, *m_keyValue)).has_value());
    }

    void detailOfAnEarlierSelectionIsDropped() {
        auto root = signedInRoot();
        const auto first = root->feed()->incidents().at(0);
        const auto second = root->feed()->incidents().at(1);
        // Delays the first incident's detail so that the second selection completes before it.
        addFault(QJsonObject{
            {"path", "/v1/mobile/incidents/" + first.kind + "/*"}, {"delayMs", 800}, {"times", 1}});
        root->selection()->selectKey(first.key());
        QTest::qWait(50);
        awaitTask(root->selection()->select(second));
        // Waits past the 800 ms delay so the stale answer has arrived and been discarded.
        QTest::qWait(1200);
        QCOMPARE(root->selection()->selectedIncident()->key(), second.key());
        QCOMPARE(root->selection()->selectedDetail()->incident.key(), second.key());
    }

    void openIncidentNavigatesOnceTheDetailIsHeld() {
        auto root = signedInRoot();
        const auto first = root->feed()->incidents().at(0);
        const auto second = root->feed()->incidents().at(1);
        root->navigation()->setReady(true); // the signed-in shell is showing
        // open() returns false for a key that is not in the feed and does not navigate.
        QVERIFY(
            !awaitTask(root->selection()->open(QStringLiteral("alert:not-in-feed"), "Incidents", "Detail")));
        QCOMPARE(root->navigation()->currentTab(), QStringLiteral("Home"));

        // A known key returns true only after its detail is held, and it then lands on the given
        // tab and route.
        QVERIFY(awaitTask(root->selection()->open(first.key(), "Observe", "AiTriage")));
        QCOMPARE(root->selection()->selectedDetail()->incident.key(), first.key());
        QCOMPARE(root->navigation()->currentTab(), QStringLiteral("Observe"));
        QCOMPARE(root->navigation()->currentRoute("Observe"), QStringLiteral("AiTriage"));

        // Another incident chosen while the first one's detail loads: the first opening goes nowhere.
        root->navigation()->selectTab("Home");
        addFault(QJsonObject{
            {"path", "/v1/mobile/incidents/" + first.kind + "/*"}, {"delayMs", 800}, {"times", 1}});
        // This opening waits on the delayed detail. Selecting another incident meanwhile must keep
        // it from navigating to the Incidents tab.
        root->selection()->openIncident(first.key(), "Incidents", "Logs");
        QTest::qWait(50);
        awaitTask(root->selection()->select(second));
        QTest::qWait(1200);
        QCOMPARE(root->navigation()->currentTab(), QStringLiteral("Home"));
        QCOMPARE(root->selection()->selectedIncident()->key(), second.key());
    }

    void refreshAfterActionRefetchesOnlyTheHeldIncident() {
        auto root = signedInRoot();
        const auto first = root->feed()->incidents().at(0);
        const auto second = root->feed()->incidents().at(1);
        awaitTask(root->selection()->select(first));
        m_sandbox->control("DELETE", "/__sandbox/requests");
        // The selected incident's detail is fetched again, exactly once, after the refresh.
        awaitTask(root->refreshAfterAction(first.kind, first.id));
        const auto detailPath = [](const IncidentSummary& incident) {
            return "/v1/mobile/incidents/" + incident.kind + "/" + incident.id;
        };
        const auto detailFetches = [this, &detailPath](const IncidentSummary& incident) {
            int n = 0;
            for (const auto& entry : m_sandbox->requestLog())
                n += entry.toObject().value("path").toString() == detailPath(incident);
            return n;
        };
        QCOMPARE(detailFetches(first), 1);
        // Fetched after the refresh had finished.
        QCOMPARE(m_sandbox->requestLog().last().toObject().value("path").toString(), detailPath(first));

        // The responder moved on while the refresh ran: the other incident's detail is not fetched.
        m_sandbox->control("DELETE", "/__sandbox/requests");
        // Holds the refresh for 600 ms so the selection can change while the refresh after the
        // action is still running.
        addFault(QJsonObject{{"path", "/v1/mobile/home"}, {"delayMs", 600}, {"times", 1}});
        root->refreshAfterActionLater(first.kind, first.id);
        QTest::qWait(50);
        awaitTask(root->selection()->select(second));
        waitIdle(*root);
        QTest::qWait(200);
        QCOMPARE(root->selection()->selectedDetail()->incident.key(), second.key());
        // The detail of an incident that is no longer selected is not fetched.
        QCOMPARE(detailFetches(first), 0);
    }

    void failedDetailGetsTheSubstitute() {
        auto root = signedInRoot();
        IncidentSummary summary = root->feed()->incidents().at(0);
        // Set only on this copy; the substitute detail is built from the summary passed to
        // select().
        summary.consoleUrl = QStringLiteral("https://console.vesperline.example/i/1");
        // The detail fails once with 500, so select() falls back to a one-entry firing timeline
        // from the summary. The console URL fills both the logs and service links.
        addFault(QJsonObject{{"path", "/v1/mobile/incidents/*"}, {"status", 500}, {"times", 1}});
        awaitTask(root->selection()->select(summary));
        const auto& detail = root->selection()->selectedDetail();
        QVERIFY(detail);
        QCOMPARE(detail->incident.key(), summary.key());
        QCOMPARE(detail->timeline.size(), 1);
        QCOMPARE(detail->timeline.at(0).id, QStringLiteral("init"));
        QCOMPARE(detail->timeline.at(0).kind, QStringLiteral("firing"));
        QCOMPARE(detail->timeline.at(0).actor.value_or(QString()), QStringLiteral("vesperline"));
        QCOMPARE(detail->timeline.at(0).ts, summary.startedAt);
        QCOMPARE(detail->timeline.at(0).summary, summary.summary);
        QCOMPARE(detail->links.logsUrl, *summary.consoleUrl);
        QCOMPARE(detail->links.serviceUrl, *summary.consoleUrl);
    }

    void privacyAndBiometricSettings() {
        // A stored "1" turns notification privacy on at start; turning it off writes "0".
        awaitTask(m_keyValue->setItem(NOTIFICATION_PRIVACY_KEY, "1"));
        auto root = makeRoot();
        awaitTask(root->start());
        QVERIFY(root->paging()->notificationPrivacy());
        awaitTask(root->paging()->applyNotificationPrivacy(false));
        QVERIFY(!root->paging()->notificationPrivacy());
        QCOMPARE(awaitTask(m_keyValue->getItem(NOTIFICATION_PRIVACY_KEY)).value_or(QString()),
                 QStringLiteral("0"));

        // Enabling the lock throws ActionError with BIOMETRICS_NOT_ENROLLED and leaves the setting
        // off.
        try {
            awaitTask(root->changeBiometricEnabled(true));
            QFAIL("turning the lock on must fail");
        } catch (const ActionError& error) {
            QCOMPARE(error.message(), QString::fromUtf8(BIOMETRICS_NOT_ENROLLED));
        }
        QVERIFY(!root->gates()->biometricEnabled());
    }

    void registrationOnThisDesktop_data() {
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QString>("message");
        // The permission string returned by the facility selects the message: "denied" asks the
        // user to allow notifications, and "granted" still fails for lack of a push token.
        QTest::newRow("notifications denied") << "denied"
                                              << "Notifications are off for Tollvane. Open Settings → "
                                                 "Notifications and allow alerts, then try again.";
        QTest::newRow("allowed, but no push token here")
            << "granted" << QString::fromUtf8(DESKTOP_NO_PUSH_TOKEN);
    }
    void registrationOnThisDesktop() {
        QFETCH(QString, permission);
        QFETCH(QString, message);
        auto root = signedInRoot(sandbox_fixture::kResponder,
                                 desktopPushFacility([permission] { return permission; }));
        PagingPreferences preferences = root->paging()->currentPreferences();
        preferences.criticalAlerts = true;
        try {
            awaitTask(root->paging()->registerPushDevice(preferences));
            QFAIL("registration must fail on this desktop");
        } catch (const ActionError& error) {
            QCOMPARE(error.message(), message);
        }
        // A failed registration sends no POST at all.
        for (const auto& entry : m_sandbox->requestLog())
            QVERIFY(entry.toObject().value("method").toString() != "POST");
        QVERIFY(!root->paging()->registeredDeviceId());
    }

    void oneAutomaticRegistrationPerRun() {
        // Counts how many times the permission was asked, which equals the number of automatic
        // registration attempts.
        int asked = 0;
        PushFacility facility = desktopPushFacility([&asked] {
            ++asked;
            return QStringLiteral("granted");
        });
        auto root = signedInRoot(sandbox_fixture::kResponder, facility);
        // Devices already exist, so the sign-in refresh makes no attempt.
        QVERIFY(!root->paging()->devices().isEmpty()); // devices registered elsewhere: no attempt
        QCOMPARE(asked, 0);

        for (const auto& device : root->paging()->devices())
            awaitTask(m_sandbox->client().unregisterDevice(device.id));
        // Two refreshes without devices still give only one attempt per run. Its failure sets no
        // workspace error and registers no device.
        awaitTask(root->refresh()->refresh());
        awaitTask(root->refresh()->refresh());
        waitIdle(*root);
        QVERIFY(root->paging()->devices().isEmpty());
        QCOMPARE(asked, 1); // one silent attempt, which fails here: no push token
        QVERIFY(root->refresh()->workspaceError().isEmpty());
        QVERIFY(!root->paging()->registeredDeviceId());
    }

    void notificationActions_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("action");
        // An empty servicePath means no POST is expected and the incident is opened instead.
        QTest::addColumn<QString>("servicePath"); // "" when nothing is sent
        QTest::addColumn<QString>("body");
        // The action "snooze_60" posts a body of {"minutes":60}, while "acknowledge" posts an
        // empty object.
        QTest::newRow("snooze from a notification") << sandbox_fixture::kResponder << "snooze_60"
                                                    << "/v1/mobile/incidents/uptime/up_2201/snooze"
                                                    << "{\"minutes\":60}";
        QTest::newRow("acknowledge from a notification") << sandbox_fixture::kResponder << "acknowledge"
                                                         << "/v1/mobile/incidents/uptime/up_2201/acknowledge"
                                                         << "{}";
        // A read-only role cannot act, so the same action only opens the incident.
        QTest::newRow("read-only role only opens") << "viewer@acme.example"
                                                   << "snooze_60"
                                                   << ""
                                                   << "";
        QTest::newRow("plain open") << sandbox_fixture::kResponder << ""
                                    << ""
                                    << "";
    }
    void notificationActions() {
        QFETCH(QString, email);
        QFETCH(QString, action);
        QFETCH(QString, servicePath);
        QFETCH(QString, body);
        auto root = signedInRoot(email.toUtf8().constData());
        root->navigation()->setReady(true);
        // The link has spaces around it and still resolves to uptime:up_2201.
        const QJsonObject data{{"deepLink", " vesperline://incidents/uptime/up_2201 "}};
        awaitTask(root->links()->handleNotificationResponse(action, data));
        waitIdle(*root);
        QJsonObject posted;
        // Keeps the last POST in the log; it stays empty when nothing was posted.
        for (const auto& entry : m_sandbox->requestLog()) {
            if (entry.toObject().value("method").toString() == "POST")
                posted = entry.toObject();
        }
        QCOMPARE(posted.value("path").toString(), servicePath);
        if (!servicePath.isEmpty()) {
            // Parsed JSON is compared, so key order and spacing do not matter.
            QCOMPARE(QJsonDocument::fromJson(posted.value("body").toString().toUtf8()),
                     QJsonDocument::fromJson(body.toUtf8()));
            // An action that succeeded does not navigate away from Home.
            QCOMPARE(root->navigation()->currentTab(), QStringLiteral("Home")); // acted, not opened
        } else {
            QCOMPARE(root->navigation()->currentTab(), QStringLiteral("Incidents"));
            QCOMPARE(root->navigation()->currentRoute("Incidents"), QStringLiteral("Detail"));
        }
    }

    void failedNotificationActionOpensTheIncident() {
        auto root = signedInRoot();
        root->navigation()->setReady(true);
        // When the acknowledge fails with 409, the incident is opened so the responder can see it.
        addFault(QJsonObject{{"path", "/v1/mobile/incidents/*/acknowledge"}, {"status", 409}, {"times", 1}});
        awaitTask(root->links()->handleNotificationResponse(
            "acknowledge", QJsonObject{{"deepLink", "vesperline://incidents/uptime/up_2201"}}));
        QCOMPARE(root->navigation()->currentTab(), QStringLiteral("Incidents"));
        QTRY_VERIFY(root->selection()->selectedDetail().has_value());
        QCOMPARE(root->selection()->selectedDetail()->incident.key(), QStringLiteral("uptime:up_2201"));
    }

    // ------------------------------------------------------------ isolation between workspaces and accounts

    void switchingWorkspaceLeavesNothingBehind() {
        auto root = signedInRoot();
        root->navigation()->setReady(true);
        awaitTask(root->selection()->select(root->feed()->incidents().at(0)));
        root->links()->handleIncomingLink(QStringLiteral("vesperline://incidents/alert/al_parked"));
        QVERIFY(root->links()->pendingDeepLink());
        // These checks make sure each part holds data, so the emptiness after the switch proves it
        // was cleared.
        QVERIFY(!root->checks()->checks().isEmpty());
        QVERIFY(!root->paging()->devices().isEmpty());
        QVERIFY(!root->hubs()->hubs().isEmpty());
        QVERIFY(root->onCall()->schedule().toJson() != tollvane::client::DEFAULT_ON_CALL_SCHEDULE.toJson());
        waitIdle(*root);

        // The switch clears the selection, the parked link, the feed, the side lists, the schedule
        // and the refresh time at once, before the new workspace answers.
        root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        // Before the new workspace has answered, nothing of the old one shows or can be acted on.
        QVERIFY(!root->selection()->selectedIncident());
        QVERIFY(!root->selection()->selectedDetail());
        QVERIFY(!root->links()->pendingDeepLink());
        QCOMPARE(root->feed()->incidents().size(), 0);
        QCOMPARE(root->feed()->actionableCount(), 0);
        QVERIFY(!root->feed()->onCallEnabled());
        QVERIFY(root->checks()->checks().isEmpty());
        QVERIFY(root->paging()->devices().isEmpty());
        QVERIFY(root->hubs()->hubs().isEmpty());
        QCOMPARE(root->onCall()->schedule().toJson(), tollvane::client::DEFAULT_ON_CALL_SCHEDULE.toJson());
        QCOMPARE(root->refresh()->lastRefreshedAt(), QString());

        waitIdle(*root);
        const QStringList keys = incidentKeys(*root);
        QVERIFY(keys.contains("alert:al_500"));
        QVERIFY(!keys.contains("alert:al_1042"));
    }

    // Runs the next account's sign-in both with the service up and with every /v1 request dropped.
    void signOutLeavesNothingForTheNextAccount_data() {
        QTest::addColumn<bool>("serviceDown");
        QTest::newRow("the next account's refresh works") << false;
        QTest::newRow("the next account's first refresh fails") << true;
    }
    void signOutLeavesNothingForTheNextAccount() {
        QFETCH(bool, serviceDown);
        auto root = signedInRoot(); // the owner of Acme Production
        awaitTask(root->selection()->select(root->feed()->incidents().at(0)));
        awaitTask(root->signOut());
        // After sign-out, every account-bound value is back to its signed-out default: read role,
        // no workspace, no memberships, no email.
        QCOMPARE(root->session()->userRole(), QStringLiteral("read"));
        QCOMPARE(root->session()->selectedOrgId(), QString());
        QVERIFY(root->session()->memberships().isEmpty());
        QCOMPARE(root->session()->userEmail(), QString());
        QVERIFY(root->feed()->incidents().isEmpty());
        QVERIFY(!root->selection()->selectedIncident());

        // A copy of the owner's feed that a failed clear left behind is never shown to anyone else.
        awaitTask(saveInboxCache(cachedFeed(), *m_secure, *m_keyValue,
                                 InboxCacheOwner{sandbox_fixture::kResponder, sandbox_fixture::kProdOrg}));
        const QString token = m_sandbox->issueSession("newbie@acme.example");
        if (serviceDown)
            addFault(QJsonObject{{"path", "/v1/*"}, {"drop", true}});
        awaitTask(root->completeSignIn(token, QStringLiteral("newbie@acme.example")));
        waitIdle(*root);
        QCOMPARE(root->session()->userRole(), QStringLiteral("read"));
        QVERIFY(root->session()->readOnly());
        QCOMPARE(root->session()->selectedOrgId(), QString());
        QVERIFY(root->feed()->incidents().isEmpty());
        QCOMPARE(root->feed()->actionableCount(), 0);
        if (serviceDown)
            QVERIFY(!root->refresh()->workspaceError().isEmpty());
    }

    // Each row signs out while other work is still in flight, and the sign-out must hold
    // afterwards.
    void signOutSticks_data() {
        QTest::addColumn<QString>("during");
        QTest::newRow("a slow /v1/me of a sign-in") << "me";
        QTest::newRow("a workspace choice") << "workspace";
        QTest::newRow("a logout that hangs while the program closes") << "close";
    }
    void signOutSticks() {
        QFETCH(QString, during);
        std::unique_ptr<AppContext> root;
        if (during == "me") {
            root = makeRoot();
            awaitTask(root->start());
            // The slow /v1/me lets the sign-out run before the sign-in's validation answers.
            addFault(QJsonObject{{"path", "/v1/me"}, {"delayMs", 800}, {"times", 1}});
            runDetached(root->completeSignIn(m_sandbox->token(), sandbox_fixture::kResponder));
            QTest::qWait(100);
            awaitTask(root->signOut());
            // Waits past the 800 ms delay so the late answer has arrived and been ignored.
            QTest::qWait(1200);
        } else if (during == "workspace") {
            root = signedInRoot();
            // The refresh the choice queued would answer while the logout is still under way.
            addFault(QJsonObject{{"path", "/v1/auth/logout"}, {"delayMs", 400}, {"times", 1}});
            root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
            awaitTask(root->signOut());
            waitIdle(*root);
        } else {
            root = signedInRoot();
            // The logout hangs far longer than the test. The secure session must still be removed
            // first, and only then is the root destroyed.
            addFault(QJsonObject{{"path", "/v1/auth/logout"}, {"delayMs", 5000}, {"times", 1}});
            runDetached(root->signOut());
            QTRY_VERIFY(!awaitTask(m_secure->getItem(SESSION_STORAGE_KEY)).has_value());
            root.reset(); // closed before the service answered
        }
        // In the "close" row the root is already destroyed, so only the stored state is checked.
        if (root) {
            QCOMPARE(root->gates()->view(), QStringLiteral("signIn"));
            QVERIFY(!root->session()->signedIn());
            QVERIFY(!awaitTask(loadInboxCache(*m_secure, *m_keyValue)).has_value());
        }
        QVERIFY(!peekStoredSession());
        QVERIFY(!awaitTask(m_secure->getItem(SESSION_STORAGE_KEY)).has_value());
        // The next start shows the sign-in screen.
        clearSessionMemory();
        auto next = makeRoot();
        awaitTask(next->start());
        QCOMPARE(next->gates()->view(), QStringLiteral("signIn"));
    }

    void restartAfterAFailedLogoutIsSignedOut() {
        auto root = signedInRoot();
        // No times limit is given, so logout fails with 500 on every attempt, and the local
        // sign-out still has to persist.
        addFault(QJsonObject{{"path", "/v1/auth/logout"}, {"status", 500}});
        awaitTask(root->signOut());
        QVERIFY(paths(m_sandbox->requestLog()).contains("/v1/auth/logout"));
        root.reset();
        clearSessionMemory();
        auto next = makeRoot();
        awaitTask(next->start());
        QCOMPARE(next->gates()->view(), QStringLiteral("signIn"));
    }

    void offlineCopyOfAnotherWorkspaceIsNotShown() {
        auto root = signedInRoot();
        const QStringList prod = incidentKeys(*root);
        // Signing in saved a cache owned by this responder and the production workspace.
        QVERIFY(
            awaitTask(loadInboxCache(*m_secure, *m_keyValue,
                                     InboxCacheOwner{sandbox_fixture::kResponder, sandbox_fixture::kProdOrg}))
                .has_value());
        addFault(QJsonObject{{"path", "/v1/*"}, {"drop", true}});
        // With every request dropped, the workspace's own cached copy is shown.
        awaitTask(root->refresh()->refresh());
        QCOMPARE(incidentKeys(*root), prod); // its own copy stands in

        // The staging workspace has no copy of its own, so it shows no rows and reports an error
        // instead of the production copy.
        root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        waitIdle(*root);
        QVERIFY(incidentKeys(*root).isEmpty());
        QVERIFY(!root->refresh()->workspaceError().isEmpty());
    }

    void heldDetailFollowsItsRow() {
        auto root = signedInRoot();
        std::optional<IncidentSummary> firing;
        // Keeps the last firing alert that can be acknowledged, so the later status changes are
        // visible.
        for (const auto& incident : root->feed()->incidents()) {
            if (incident.kind == "alert" && incident.status == "firing" && incident.canAcknowledge)
                firing = incident;
        }
        QVERIFY(firing);
        awaitTask(root->selection()->select(*firing));
        QCOMPARE(root->selection()->selectedDetail()->incident.status, QStringLiteral("firing"));
        const QString detailPath = "/v1/mobile/incidents/" + firing->kind + "/" + firing->id;
        const auto detailFetches = [&] { return paths(m_sandbox->requestLog()).count(detailPath); };

        // Another responder acknowledges it: the next refresh brings the detail along, once.
        awaitTask(m_sandbox->client().acknowledgeIncident(firing->kind, firing->id));
        m_sandbox->control("DELETE", "/__sandbox/requests");
        awaitTask(root->refresh()->refresh());
        QTRY_COMPARE(root->selection()->selectedDetail()->incident.status, QStringLiteral("acknowledged"));
        QCOMPARE(detailFetches(), 1);
        m_sandbox->control("DELETE", "/__sandbox/requests");
        awaitTask(root->refresh()->refresh());
        QTest::qWait(100);
        QCOMPARE(detailFetches(), 0);

        // A failed fetch after the next change keeps the detail held.
        awaitTask(m_sandbox->client().snoozeIncident(firing->kind, firing->id, 30));
        addFault(QJsonObject{{"path", detailPath}, {"status", 500}, {"times", 1}});
        awaitTask(root->refresh()->refresh());
        QTRY_COMPARE(detailFetches(), 1);
        QTest::qWait(100);
        QCOMPARE(root->selection()->selectedDetail()->incident.status, QStringLiteral("acknowledged"));
        QVERIFY(root->selection()->selectedDetail()->timeline.size() > 1); // not the substitute

        // Out of the feed: the detail says so.
        QVERIFY(!root->selection()->heldGone());
        // Filtering to uptime drops the held alert from the feed: heldGone turns true and the
        // selected key is kept.
        root->feed()->setKindFilter(QStringLiteral("uptime"));
        waitIdle(*root);
        QVERIFY(root->selection()->heldGone());
        QCOMPARE(root->selection()->selectedKey(), firing->key());
    }

    void testPushText() {
        auto root = signedInRoot();
        // The reply must start with one of the two expected prefixes, and the test push is the
        // only request sent.
        const QString text = awaitTask(root->paging()->sendTestPush());
        QVERIFY2(text.startsWith("Dispatched to ") || text.startsWith("Push is disabled"), qPrintable(text));
        QCOMPARE(paths(m_sandbox->requestLog()), QStringList{"/v1/mobile/push/test"});
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestAppContext)
#include "tst_app_context.moc"
