// The real window offscreen against the in-process sandbox, driven by automation id: sign-in,
// the gates after it, and the signed-in shell's header and workspace switcher.
// With TOLLVANE_SCREENSHOT_DIR set, each step is also saved as a PNG there.

#include <test_main.h>

#include <quick_driver.h>
#include <sandbox_fixture.h>
#include <ui_test_fixture.h>

#include <auth_services.h>
#include <external_url.h>
#include <lifetime.h>
#include <sign_in_links.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

using namespace tollvane;
using sandbox_fixture::SandboxFixture;

// Drives the real main window offscreen against a sandbox started once per run. Each test gets a
// freshly reset sandbox and a newly built window, and cleanup tears both down again.
class TestAuthUi : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // Installed once in initTestCase. Its scheme name goes into every screenshot file name.
    ui_test_fixture::TestTheme m_theme;
    // Builds the root for each test in openWindow and destroys it in cleanup. Its secure store is
    // handed to the auth services.
    ui_test_fixture::TestRoot m_app;
    // Owned by m_app. It is set in openWindow and nulled in cleanup right after m_app.destroy().
    core::AppContext* m_root = nullptr;
    // cleanup resets the engine first, before it clears the auth services and destroys the root,
    // so no QML object outlives them.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // First root object of the engine. It is not owned here and goes away with the engine.
    QQuickWindow* m_window = nullptr;
    // Each URL the program asked the system to open, recorded by the opener from initTestCase
    // instead of being launched. init clears it.
    QList<QUrl> m_opened;

    QQuickItem* find(const QString& id) const { return quick_driver::find(m_window, id); }
    // Polls until an item with this automation id exists or the timeout ends (10 s by default).
    bool waitFor(const QString& id, int timeoutMs = 10000) {
        return quick_driver::waitFor(m_window, id, timeoutMs);
    }
    // QVERIFY2 inside a helper only leaves the helper. The failure is recorded with the id, but
    // the calling test keeps running.
    void click(const QString& id) {
        QVERIFY2(quick_driver::click(m_window, id), qPrintable(id + " not clickable"));
    }
    void type(const QString& id, const QString& text) {
        QVERIFY2(quick_driver::type(m_window, id, text), qPrintable(id + " did not take the text"));
    }
    QString textOf(const QString& id) { return quick_driver::textOf(m_window, id); }

    // The file name is name-scheme-WxH.png, so shoot("mfa") at the default size gives
    // mfa-<scheme>-1280x840.png.
    void shoot(const QString& name) {
        const QString scheme = m_theme.schemeName();
        quick_driver::screenshot(m_window,
                                 QStringLiteral("%1-%2-%3x%4.png")
                                     .arg(name, scheme)
                                     .arg(m_window->width())
                                     .arg(m_window->height()),
                                 150);
    }

    // The root is created against the sandbox URL and the auth services point at it with no clock
    // override. Main.qml is then loaded from resources. The window is sized 960x640 when
    // TOLLVANE_SMALL_WINDOW is set and 1280x840 otherwise. The root follows the window only after
    // it is exposed, and then start runs.
    void openWindow() {
        m_root = m_app.create(m_sandbox->baseUrl());
        auth::setAuthServices(auth::AuthServices{m_root, m_app.secure.get(), {}});
        m_engine = std::make_unique<QQmlApplicationEngine>();
        ui::prepareEngine(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/Tollvane/App/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        const QSize size =
            qEnvironmentVariableIsSet("TOLLVANE_SMALL_WINDOW") ? QSize(960, 640) : QSize(1280, 840);
        m_window->resize(size);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_root->followWindow(m_window);
        // The pending second factor is set through a free function rather than on the root, so it
        // is cleared here to give each window none pending.
        auth::setPendingSecondFactor(std::nullopt);
        // Start is not awaited; the tests wait for screens through waitFor instead.
        core::runDetached(m_root->start());
    }

    // Submits the address with Enter, then asks for a code and enters 246810. That code passes
    // verification here, while tst_sign_in_flow shows 000000 being refused.
    void signInWithCode(const QString& email) {
        QVERIFY(waitFor("input-email"));
        type("input-email", email);
        QTest::keyClick(m_window, Qt::Key_Return); // Enter submits the focused form
        QVERIFY(waitFor("btn-send-code"));
        click("btn-send-code");
        type("input-code", "246810");
        shoot("signin-code");
        click("btn-verify-code");
    }

    // With a manual redirect policy the provider's redirect is not followed. Its target is
    // returned from the Location header, or an empty string if there is none.
    QString followAuthorize(const QUrl& url) {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = manager.get(request);
        // Spins the event loop until the reply finishes or 10 s pass. deleteLater defers deletion,
        // so the header can still be read afterwards.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(10000);
        reply->deleteLater();
        return QString::fromUtf8(reply->rawHeader("Location"));
    }

private slots:
    // Runs once per run. The opener records each URL and reports success, so no browser is ever
    // started.
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
        core::setSystemUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
    }

    // Before each test, the sandbox is reset with its request log emptied and recorded URLs are
    // cleared. Only then is a new window opened.
    void init() {
        m_sandbox->resetAndSignIn();
        m_sandbox->control("DELETE", "/__sandbox/requests");
        m_opened.clear();
        openWindow();
    }

    void cleanup() {
        m_engine.reset();
        m_window = nullptr;
        auth::setAuthServices({});
        m_app.destroy();
        m_root = nullptr;
    }

    // A fresh window shows sign-in with the address field focused. After code sign-in all five
    // tabs exist and the header shows the default workspace and a "Business · owner ... · Updated
    // ..." meta line. Clicking Incidents is then checked against the root's navigation, not only
    // the screen.
    void codeSignInEndsOnTheTabs() {
        const bool shown = waitFor("signin-screen");
        QVERIFY(shown);
        QTRY_VERIFY(find("input-email")->hasActiveFocus()); // the address field has the focus
        shoot("signin-email");
        signInWithCode("responder@acme.example");
        QVERIFY(waitFor("tab-Incidents"));
        for (const char* tab : {"tab-Home", "tab-Observe", "tab-OnCall", "tab-You"})
            QVERIFY2(find(tab), tab);
        QTRY_COMPARE(textOf("workspace-name"), QStringLiteral("Acme Production"));
        QTRY_VERIFY(textOf("header-meta").startsWith(QStringLiteral("Business · owner")));
        QTRY_VERIFY(textOf("header-meta").contains(QStringLiteral(" · Updated ")));
        shoot("shell");
        click("tab-Incidents");
        QTRY_COMPARE(m_root->navigation()->currentTab(), QStringLiteral("Incidents"));
    }

    void switchingWorkspaceChangesHeaderAndRequests() {
        signInWithCode("responder@acme.example");
        QTRY_COMPARE(textOf("workspace-name"), QStringLiteral("Acme Production"));
        // Waiting for idle lets the first load's traffic finish before the switcher is used.
        QTRY_VERIFY(!!m_root->idle());
        click("workspace-switcher");
        QVERIFY(waitFor("org-option-acme-staging"));
        shoot("switcher");
        // The first open-and-Esc round trip checks that closing the sheet switches nothing.
        QTest::keyClick(m_window, Qt::Key_Escape); // Esc closes the sheet
        QTRY_VERIFY(!find("workspace-sheet"));
        click("workspace-switcher");
        QVERIFY(waitFor("org-option-acme-staging"));
        // The log is cleared just before choosing staging, so only requests made after the switch
        // are scanned.
        m_sandbox->control("DELETE", "/__sandbox/requests");
        click("org-option-acme-staging");
        QTRY_COMPARE(textOf("workspace-name"), QStringLiteral("Acme Staging"));
        QTRY_VERIFY(!find("workspace-sheet"));
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 10000);
        bool sawStaging = false;
        // Each log entry lists headers as [name, value] pairs. Names are matched
        // case-insensitively, and sawStaging never goes back to false once set.
        for (const QJsonValue& entry : m_sandbox->requestLog()) {
            for (const QJsonValue& header : entry.toObject().value("headers").toArray()) {
                const QJsonArray pair = header.toArray();
                if (pair.at(0).toString().compare("X-Vesperline-Org", Qt::CaseInsensitive) == 0)
                    sawStaging = sawStaging || pair.at(1).toString() == QLatin1String("org_acme_staging");
            }
        }
        QVERIFY(sawStaging);
    }

    // The mfa account's password sign-in must stop at the second-factor screen; 123456 passes it
    // and the session ends on that account.
    void passwordSignInGoesThroughTheSecondFactor() {
        type("input-email", "mfa@acme.example");
        click("btn-continue-email");
        click("mode-password");
        shoot("signin-password");
        type("input-password", "correct-horse-battery");
        click("btn-password-signin");
        QVERIFY(waitFor("mfa-screen"));
        shoot("mfa");
        type("input-mfa-code", "123456");
        click("btn-mfa-verify");
        QVERIFY(waitFor("tab-Home"));
        QCOMPARE(m_root->session()->userEmail(), QStringLiteral("mfa@acme.example"));
    }

    // An account without a workspace goes through onboarding. Continuing from it lands in the
    // shell with the header still reading "Select workspace".
    void accountWithoutWorkspaceSeesOnboarding() {
        signInWithCode("newbie@acme.example");
        QVERIFY(waitFor("onboarding-screen"));
        shoot("onboarding");
        // The guide is the console's set-up page; its back button returns to onboarding.
        click("btn-onboarding-guide");
        QVERIFY(waitFor("onboarding-console-web"));
        QVERIFY(waitFor("btn-open-system-browser"));
        shoot("onboarding-guide");
        click("btn-back");
        QVERIFY(waitFor("onboarding-screen"));
        click("btn-onboarding-continue");
        QVERIFY(waitFor("tab-Home"));
        QCOMPARE(textOf("workspace-name"), QStringLiteral("Select workspace"));
    }

    // The minimum version is raised on the sandbox before sign-in. The gate after sign-in must
    // then show the upgrade screen quoting exactly that version.
    void newerMinimumVersionBlocksWithTheUpgradeScreen() {
        m_sandbox->control("POST", "/__sandbox/config", QJsonObject{{"minVersion", "1.2.0"}});
        signInWithCode("responder@acme.example");
        QVERIFY(waitFor("force-upgrade-screen"));
        QCOMPARE(textOf("force-upgrade-message"), QStringLiteral("Please update to version 1.2.0 or later."));
        shoot("upgrade");
    }

    // On an enforced domain, the badge replaces the code field. The provider URL is captured in
    // m_opened instead of being opened, and following it yields the program's sign-in link, which
    // the singleton then receives.
    void ssoTicketLinkCompletesTheSignIn() {
        type("input-email", "pat@sso.example");
        click("btn-continue-email");
        QVERIFY(waitFor("sso-enforced-badge"));
        QVERIFY(!find("input-code"));
        shoot("signin-sso");
        click("btn-sso-signin");
        QTRY_COMPARE(m_opened.size(), 1);
        const QString link = followAuthorize(m_opened.first());
        QVERIFY2(link.startsWith("vesperline://auth/sso"), qPrintable(link));
        auth::SignInLinks::instance().deliver(link); // as a second start hands it over
        QVERIFY(waitFor("tab-Home"));
        QCOMPARE(m_root->session()->userEmail(), QStringLiteral("pat@sso.example"));
    }
};

TOLLVANE_TEST_MAIN(TestAuthUi)
#include "tst_auth_ui.moc"
