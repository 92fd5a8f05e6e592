// The sessions, portfolio, passkeys and billing controllers against the in-process sandbox through
// a real application root: numeric session ids, revoking another session, all others, and all
// (which ends in the program's sign-out with its stores cleared); a failed load shows its banner;
// a portfolio choice goes through the application's workspace selection (the next requests carry
// the new workspace and the session follows) and a workspace outside the memberships is refused;
// the two-step status and the billing plan by workspace.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <account_screens.h>
#include <app_context.h>
#include <secure_store.h>
#include <sessions_controller.h>
#include <stored_session.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace tollvane;
using namespace tollvane::account::sessions;
using core::AppContext;
using sandbox_fixture::requestsTo;
using sandbox_fixture::SandboxFixture;

namespace {

QString headerOf(const QJsonObject& entry, const QString& name) {
    for (const auto& header : entry.value("headers").toArray()) {
        const QJsonArray pair = header.toArray();
        if (pair.at(0).toString().compare(name, Qt::CaseInsensitive) == 0)
            return pair.at(1).toString();
    }
    return QString();
}

} // namespace

class TestAccountScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<AppContext> m_root;

    void signIn(const char* email = sandbox_fixture::kResponder) {
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        awaitTask(m_root->completeSignIn(m_sandbox->issueSession(email), QString::fromUtf8(email)));
        waitIdle();
        m_root->navigation()->setReady(true); // the shell is shown
    }

    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000); }
    void clearLog() { m_sandbox->control("DELETE", "/__sandbox/requests"); }
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }

    std::optional<QString> storedSession() {
        return awaitTask(m_secure->getItem(QString::fromLatin1(core::SESSION_STORAGE_KEY)));
    }

    QString currentSessionId(const SessionsController& ctrl) {
        for (const auto& entry : ctrl.sessionList())
            if (entry.current)
                return entry.id;
        return QString();
    }

private slots:
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
    }

    void cleanup() {
        if (m_root)
            waitIdle();
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    void revokeAnotherSessionThenAllOthers() {
        signIn();
        // Another sign-in of the same account, to revoke.
        m_sandbox->issueSession(sandbox_fixture::kResponder);
        SessionsController ctrl;
        QTRY_VERIFY(ctrl.loaded());
        QVERIFY(ctrl.sessionList().size() >= 2);
        const QString current = currentSessionId(ctrl);
        QVERIFY(!current.isEmpty());
        for (const auto& entry : ctrl.sessionList()) {
            bool numeric = false;
            entry.id.toLongLong(&numeric);
            QVERIFY2(numeric, qPrintable(entry.id)); // sent as numbers, kept as their digits
        }
        QString other;
        for (const auto& entry : ctrl.sessionList())
            if (!entry.current)
                other = entry.id;
        QVERIFY(ctrl.canRevokeOthers());
        QCOMPARE(ctrl.revokePrompt(other).value("confirmLabel").toString(), QStringLiteral("Revoke"));
        QCOMPARE(ctrl.revokePrompt(current).value("title").toString(),
                 QStringLiteral("Sign out this device?"));
        const int before = ctrl.sessionList().size();

        clearLog();
        ctrl.revoke(other);
        QVERIFY(!ctrl.canRevokeOthers()); // every action waits while one runs
        QTRY_VERIFY(ctrl.busyAction().isEmpty());
        QCOMPARE(requestsTo(m_sandbox->requestLog(), "DELETE", "/v1/me/sessions/" + other).size(), 1);
        QTRY_COMPARE(ctrl.sessionList().size(), before - 1);
        QVERIFY(m_root->session()->signedIn());

        // A failing "all others" shows its message and keeps the list.
        addFault(QJsonObject{{"path", "/v1/me/sessions/revoke-others"}, {"status", 500}, {"times", 1}});
        ctrl.revokeOthers();
        QTRY_VERIFY(ctrl.busyAction().isEmpty());
        QCOMPARE(ctrl.errorMessage(), QStringLiteral("Injected fault (HTTP 500)"));

        ctrl.revokeOthers();
        QTRY_VERIFY(ctrl.busyAction().isEmpty());
        QTRY_COMPARE(ctrl.sessionList().size(), 1);
        QCOMPARE(currentSessionId(ctrl), current);
        QVERIFY(!ctrl.canRevokeOthers()); // only this one is left
        QVERIFY(m_root->session()->signedIn());
        QCOMPARE(ctrl.errorMessage(), QString());
    }

    // Revoking all (or this session) ends in the program's sign-out: no token, stores cleared.
    void revokingThisSessionSignsOut_data() {
        QTest::addColumn<bool>("all");
        QTest::newRow("sign out everywhere") << true;
        QTest::newRow("sign out here") << false;
    }
    void revokingThisSessionSignsOut() {
        QFETCH(bool, all);
        signIn();
        QVERIFY(storedSession());
        auto ctrl = std::make_unique<SessionsController>();
        QTRY_VERIFY(ctrl->loaded());
        all ? ctrl->revokeAll() : ctrl->revoke(currentSessionId(*ctrl));
        QTRY_VERIFY_WITH_TIMEOUT(!m_root->session()->signedIn(), 15000);
        waitIdle();
        QVERIFY(!storedSession());
        // Nothing further went out with the dead token after the sign-out.
        QVERIFY(!m_root->session()->token());
    }

    void aFailedLoadShowsItsBannerAndRetries() {
        signIn();
        addFault(QJsonObject{{"path", "/v1/me/sessions"}, {"method", "GET"}, {"status", 502}, {"times", 1}});
        SessionsController ctrl;
        QTRY_VERIFY(ctrl.loaded());
        QCOMPARE(ctrl.errorMessage(), QStringLiteral("Injected fault (HTTP 502)"));
        QCOMPARE(ctrl.sessions()->count(), 0);
        ctrl.retry();
        QTRY_VERIFY(ctrl.sessions()->count() > 0);
        QCOMPARE(ctrl.errorMessage(), QString());
    }

    void portfolioSwitchGoesThroughTheApplication() {
        signIn();
        PortfolioController ctrl;
        QTRY_VERIFY(ctrl.loaded());
        QCOMPARE(ctrl.countLabel(), QStringLiteral("Workspaces (2)"));
        ui::RowListModel* rows = ctrl.workspaces();
        const int selectedRole = rows->roleNames().key("selected");
        QVERIFY(rows->data(rows->index(rows->indexOfKey("org_acme_prod")), selectedRole).toBool());

        clearLog();
        QVERIFY(ctrl.choose(QStringLiteral("org_acme_staging")));
        QCOMPARE(m_root->session()->selectedOrgId(), QStringLiteral("org_acme_staging"));
        waitIdle();
        awaitTask(m_root->refresh()->refresh());
        // The workspace requests after the switch carry the new workspace.
        const QList<QJsonObject> home = requestsTo(m_sandbox->requestLog(), "GET", "/v1/mobile/home");
        QVERIFY(!home.isEmpty());
        for (const auto& entry : home)
            QCOMPARE(headerOf(entry, "X-Vesperline-Org"), QStringLiteral("org_acme_staging"));
        QTRY_VERIFY(rows->data(rows->index(rows->indexOfKey("org_acme_staging")), selectedRole).toBool());
    }

    void portfolioRefusesAWorkspaceOutsideTheMemberships() {
        signIn();
        addFault(QJsonObject{
            {"path", "/v1/me/portfolio"},
            {"status", 200},
            {"body",
             QJsonObject{
                 {"workspaces",
                  QJsonArray{
                      QJsonObject{{"id", "org_acme_prod"}, {"name", "Acme Production"}, {"role", "owner"}},
                      QJsonObject{{"id", "org_elsewhere"}, {"name", "Elsewhere"}, {"role", "owner"}}}}}}});
        PortfolioController ctrl;
        QTRY_COMPARE(ctrl.workspaces()->count(), 2);
        clearLog();
        QVERIFY(!ctrl.choose(QStringLiteral("org_elsewhere")));
        QVERIFY(!ctrl.errorMessage().isEmpty());
        QCOMPARE(m_root->session()->selectedOrgId(), QStringLiteral("org_acme_prod"));
        awaitTask(m_root->refresh()->refresh());
        for (const auto& entry : requestsTo(m_sandbox->requestLog(), "GET", "/v1/mobile/home"))
            QCOMPARE(headerOf(entry, "X-Vesperline-Org"), QStringLiteral("org_acme_prod"));
    }

    void passkeysStatus() {
        signIn();
        PasskeysController ctrl;
        QTRY_VERIFY(ctrl.loaded());
        QVERIFY(ctrl.hasStatus());
        QVERIFY(ctrl.detail().startsWith(QLatin1String("TOTP: ")));
        addFault(QJsonObject{{"path", "/v1/me/mfa"}, {"status", 500}});
        ctrl.refresh();
        QTRY_VERIFY(!ctrl.refreshing());
        QVERIFY(!ctrl.hasStatus());
    }

    void billingFollowsTheWorkspace() {
        signIn();
        BillingController ctrl;
        QTRY_VERIFY(ctrl.loaded());
        QCOMPARE(ctrl.planName(), QStringLiteral("Business"));
        QCOMPARE(ctrl.buttonLabel(), QStringLiteral("Open billing portal"));
        QVERIFY(ctrl.openPortal());
        const QVariantMap params =
            m_root->navigation()->stackRoutes("You").constLast().toMap().value("params").toMap();
        QCOMPARE(params.value("path").toString(), QStringLiteral("/settings/billing"));
        // In staging the responder only views; a failing read falls back to the membership's label.
        addFault(QJsonObject{{"path", "/v1/orgs/org_acme_staging/billing"}, {"status", 500}});
        m_root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        QTRY_VERIFY(!ctrl.loading());
        QCOMPARE(ctrl.planName(), QStringLiteral("Starter"));
        QCOMPARE(ctrl.buttonLabel(), QStringLiteral("View plan details"));
        QCOMPARE(ctrl.note(),
                 QStringLiteral("Signed in as responder. Ask a workspace owner to change plan or billing."));
    }
};

TOLLVANE_TEST_MAIN(TestAccountScreens)
#include "tst_account_screens.moc"
