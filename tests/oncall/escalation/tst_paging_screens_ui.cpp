// The escalation, paging-rules and setup-checklist screens in the real window, offscreen, against
// the in-process sandbox, reached through the You stack the way Home and the inbox reach them:
// policies shown, a paging step added and saved, the checklist's rows and its shortcut.
// With TOLLVANE_SCREENSHOT_DIR set, each screen is also saved as a PNG there.

#include <test_main.h>

#include <quick_driver.h>
#include <sandbox_fixture.h>
#include <ui_test_fixture.h>

#include <auth_services.h>
#include <external_url.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tollvane;
using sandbox_fixture::SandboxFixture;

// Each test builds a fresh application root, engine and window in open(), and cleanup() tears them
// down, so no screen state carries over from one test to the next.
class TestPagingScreensUi : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // Installed once for the whole case; its scheme name goes into every screenshot file name.
    ui_test_fixture::TestTheme m_theme;
    // Creates the application root for each test in open() and destroys it in cleanup().
    ui_test_fixture::TestRoot m_app;
    // Returned by m_app.create and set back to null after m_app.destroy().
    core::AppContext* m_root = nullptr;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Taken from the engine's root objects, so it is cleared together with the engine in
    // cleanup().
    QQuickWindow* m_window = nullptr;
    // Every URL given to the system opener is recorded here and not launched, so a dial button can
    // be checked in place.
    QList<QUrl> m_opened;

    QQuickItem* find(const QString& id) const { return quick_driver::find(m_window, id); }
    bool waitFor(const QString& id, int timeoutMs = 10000) {
        return quick_driver::waitFor(m_window, id, timeoutMs);
    }
    void click(const QString& id) {
        // QVERIFY2 fails the test and returns from this helper only; the calling test function
        // keeps running.
        QVERIFY2(quick_driver::click(m_window, id), qPrintable(id + " not clickable"));
    }
    // The file name joins the screen name, theme scheme and window size, for example
    // "escalation-<scheme>-1280x900.png", so each size and theme gets its own file.
    void shoot(const QString& name, int settleMs = 400) {
        quick_driver::screenshot(m_window,
                                 QStringLiteral("%1-%2-%3x%4.png")
                                     .arg(name, m_theme.schemeName())
                                     .arg(m_window->width())
                                     .arg(m_window->height()),
                                 settleMs);
    }
    // Counts logged sandbox requests that match both method and path; each comparison adds 1 or 0.
    int countRequests(const QString& method, const QString& path) {
        int n = 0;
        for (const auto& entry : m_sandbox->requestLog()) {
            const QJsonObject e = entry.toObject();
            n += e.value("method").toString() == method && e.value("path").toString() == path;
        }
        return n;
    }

    // Lets the stack's push transition end: a click computed mid-slide misses its button.
    // A stack takes no input while a screen slides in: wait until the You stack has settled.
    void settle() {
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("stack-You")) &&
                                     !find(QStringLiteral("stack-You"))->property("busy").toBool(),
                                 10000);
        QTest::qWait(200);
    }

    // Builds a root pointed at the sandbox, sets the auth services from it, loads the main QML
    // into a new engine and shows the window at the given size, then starts the root, signs in as
    // the responder and waits for idle.
    void open(QSize size) {
        m_root = m_app.create(m_sandbox->baseUrl());
        auth::setAuthServices(auth::AuthServices{m_root, m_app.secure.get(), {}});
        m_engine = std::make_unique<QQmlApplicationEngine>();
        ui::prepareEngine(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/Tollvane/App/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->setMinimumSize(QSize(320, 480));
        m_window->resize(size);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_root->followWindow(m_window);
        awaitTask(m_root->start());
        awaitTask(m_root->completeSignIn(m_sandbox->token(), QString::fromUtf8(sandbox_fixture::kResponder)));
        // The `!!` turns idle()'s result into a plain bool for the macro.
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000);
    }

private slots:
    // The sandbox and theme are created once for all tests; the URL opener is replaced so links
    // are recorded and nothing is launched.
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
        core::setSystemUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
    }

    void init() {
        // Each test starts from the sandbox's reset data and an empty list of opened URLs.
        m_sandbox->resetAndSignIn();
        m_opened.clear();
    }

    void cleanup() {
        // The steps run in the reverse order of open(): first the engine and its window, then the
        // auth services, then the root.
        m_engine.reset();
        m_window = nullptr;
        auth::setAuthServices({});
        m_app.destroy();
        m_root = nullptr;
    }

    void escalationScreen() {
        open(QSize(1280, 900));
        // Goes to the screen through the You tab's navigation, not by clicking through Home or the
        // inbox.
        QVERIFY(m_root->navigation()->navigate("You", "Escalation"));
        QVERIFY(waitFor("escalation-screen"));
        settle();
        QVERIFY(waitFor("escalation-policy-ep_default"));
        QVERIFY(waitFor("escalation-team-ts_platform"));
        shoot("escalation");
        // The dial button goes through the replaced opener, so exactly one URL is recorded and it
        // must use the tel scheme.
        click("btn-escalation-dial-hl_1");
        QTRY_COMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.constFirst().scheme(), QStringLiteral("tel"));
        click("btn-back");
        // After back, the escalation screen's item must be gone from the window.
        QTRY_VERIFY(!find("escalation-screen"));
    }

    void pagingRulesAddAndSave() {
        open(QSize(1280, 900));
        QVERIFY(m_root->navigation()->navigate("You", "PagingRules"));
        QVERIFY(waitFor("paging-rules-screen"));
        settle();
        QVERIFY(waitFor("contact-method-cm_2"));
        shoot("paging-rules");
        // Urgency, delay and channel are chosen before the add, so the new step is a low-urgency
        // one and the low group's "no steps" placeholder goes away.
        click("btn-step-urgency-low");
        click("btn-step-delay-15");
        click("btn-step-channel-email");
        click("btn-add-step");
        QTRY_VERIFY(find("paging-rules-no-steps-low") == nullptr ||
                    !find("paging-rules-no-steps-low")->isVisible());
        // Adding the step sends nothing; the rules are written only when save is clicked, and
        // exactly once.
        QCOMPARE(countRequests("PUT", "/v1/me/paging-profile/rules"), 0);
        click("btn-save-paging-rules");
        QTRY_COMPARE_WITH_TIMEOUT(countRequests("PUT", "/v1/me/paging-profile/rules"), 1, 10000);
        QVERIFY(waitFor("paging-rules-message"));
        QTRY_COMPARE(quick_driver::textOf(m_window, "paging-rules-message", "message"),
                     QStringLiteral("Personal paging notification rules saved."));
        shoot("paging-rules-saved");
    }

    void pagingRulesCompact() {
        // A phone-sized window, to capture the compact layout; only loading and the screenshot are
        // checked.
        open(QSize(390, 844));
        QVERIFY(m_root->navigation()->navigate("You", "PagingRules"));
        QVERIFY(waitFor("contact-method-cm_2"));
        settle();
        shoot("paging-rules-compact");
    }

    void setupChecklist() {
        open(QSize(1280, 900));
        QVERIFY(m_root->navigation()->navigate("You", "Setup"));
        QVERIFY(waitFor("setup-checklist-screen"));
        settle();
        QVERIFY(waitFor("setup-item-telemetry"));
        // Waits until the MFA row's detail text has loaded, so the screenshot shows filled rows.
        QTRY_VERIFY(!quick_driver::textOf(m_window, "setup-detail-mfa").isEmpty());
        shoot("setup-checklist");
        // The demo workspace has a check down: its shortcut opens Observe's status screen.
        QCOMPARE(quick_driver::textOf(m_window, "setup-mark-telemetry"), QStringLiteral("○"));
        click("btn-setup-telemetry");
        // The shortcut switches to the Observe tab and sets that tab's route to Status.
        QTRY_COMPARE(m_root->navigation()->currentTab(), QStringLiteral("Observe"));
        QCOMPARE(m_root->navigation()->currentRoute("Observe"), QStringLiteral("Status"));
    }
};

TOLLVANE_TEST_MAIN(TestPagingScreensUi)
#include "tst_paging_screens_ui.moc"
