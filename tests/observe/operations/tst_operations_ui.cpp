// Every operations screen in the real window, offscreen, against the in-process sandbox: each route
// shows its screen with its automation id and without a load failure, a consequential action asks
// first and acts only on the confirming button, and a failed load shows the banner with "Retry".
// With TOLLVANE_SCREENSHOT_DIR set, each screen is also saved as a PNG there.

#include <test_main.h>

#include <quick_driver.h>
#include <sandbox_fixture.h>
#include <ui_test_fixture.h>

#include <auth_services.h>
#include <external_url.h>

#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tollvane;
using sandbox_fixture::SandboxFixture;

// The sandbox lives for the whole test case, while each test opens its own shell in openShell and
// tears it down in cleanup.
class TestOperationsUi : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    ui_test_fixture::TestTheme m_theme;
    ui_test_fixture::TestRoot m_app;
    // These pointers do not own anything. The context belongs to m_app and the window to m_engine,
    // so both are nulled in cleanup.
    core::AppContext* m_root = nullptr;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;

    QQuickItem* find(const QString& id) const { return quick_driver::find(m_window, id); }
    bool waitFor(const QString& id, int timeoutMs = 10000) {
        return quick_driver::waitFor(m_window, id, timeoutMs);
    }
    void click(const QString& id) {
        QVERIFY2(quick_driver::click(m_window, id), qPrintable(id + " not clickable"));
    }
    // The file name carries the screen, the palette and the window size, so shots of different
    // schemes and sizes do not overwrite one another. settleMs is passed on to the screenshot
    // helper.
    void shoot(const QString& name, int settleMs = 700) {
        quick_driver::screenshot(m_window,
                                 QStringLiteral("%1-%2-%3x%4.png")
                                     .arg(name, m_theme.schemeName())
                                     .arg(m_window->width())
                                     .arg(m_window->height()),
                                 settleMs);
    }

    // The steps run in order: a context aimed at the sandbox, auth services for it, the QML engine
    // and window, and then start and sign-in as the responder. Each task is awaited and idle is
    // polled, so a test navigates only after sign-in has settled and the home screen shows.
    void openShell(const QSize& size = QSize(1280, 900)) {
        m_root = m_app.create(m_sandbox->baseUrl());
        auth::setAuthServices(auth::AuthServices{m_root, m_app.secure.get(), {}});
        m_engine = std::make_unique<QQmlApplicationEngine>();
        ui::prepareEngine(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/Tollvane/App/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->resize(size);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        awaitTask(m_root->start());
        awaitTask(m_root->completeSignIn(m_sandbox->token(), QString::fromUtf8(sandbox_fixture::kResponder)));
        QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000);
        QVERIFY(waitFor("home-screen"));
    }

    // Fault rules go to the sandbox's control endpoint. cleanup deletes them all, so one test's
    // fault cannot fail the next test.
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
        // The URL opener only reports success, so no test ever opens a browser.
        core::setSystemUrlOpener([](const QUrl&) { return true; });
    }

    // Tests rely on fixture ids such as mw_1, fu_1 and cr_1 being present again after this reset.
    void init() { m_sandbox->resetAndSignIn(); }

    // The engine that holds the window goes before the context it was built over, then the auth
    // services are cleared, and then the context is destroyed.
    void cleanup() {
        m_engine.reset();
        m_window = nullptr;
        auth::setAuthServices({});
        m_app.destroy();
        m_root = nullptr;
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    // Each row names the tab, the route, the screen's id and an id inside that screen. The
    // Security route is reached from two tabs.
    void everyScreenShowsWithoutALoadFailure_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("content"); // an automation id that shows once the list has loaded
        QTest::newRow("alerts and slos") << "Observe"
                                         << "AlertsSlos"
                                         << "alerts-slos-screen"
                                         << "input-alerts-slos-filter";
        QTest::newRow("security from observe") << "Observe"
                                               << "Security"
                                               << "security-posture-screen"
                                               << "security-check-tls";
        QTest::newRow("security from you") << "You"
                                           << "Security"
                                           << "security-posture-screen"
                                           << "security-check-runtime";
        QTest::newRow("incident analytics") << "Observe"
                                            << "IncidentAnalytics"
                                            << "incident-analytics-screen"
                                            << "tile-analytics-sla";
        QTest::newRow("maintenance windows") << "Observe"
                                             << "MaintenanceWindows"
                                             << "maintenance-windows-screen"
                                             << "btn-end-maint-mw_1";
        QTest::newRow("follow-ups") << "You"
                                    << "FollowUps"
                                    << "follow-ups-screen"
                                    << "btn-follow-ups-toggle-fu_1";
        QTest::newRow("service catalog") << "You"
                                         << "ServiceCatalog"
                                         << "service-catalog-screen"
                                         << "input-service-catalog-name";
        QTest::newRow("change requests") << "You"
                                         << "ChangeRequests"
                                         << "change-requests-screen"
                                         << "btn-change-requests-approve-cr_1";
        QTest::newRow("services") << "Observe"
                                  << "Services"
                                  << "services-screen"
                                  << "input-services-search";
        QTest::newRow("carbon") << "Observe"
                                << "Carbon"
                                << "carbon-screen"
                                << "btn-carbon-wake-sl_batch";
        QTest::newRow("workflows") << "Observe"
                                   << "Workflows"
                                   << "workflows-screen"
                                   << "btn-run-wf-wf_triage";
    }
    void everyScreenShowsWithoutALoadFailure() {
        QFETCH(QString, tab);
        QFETCH(QString, route);
        QFETCH(QString, id);
        QFETCH(QString, content);
        openShell();
        QVERIFY(m_root->navigation()->navigate(tab, route));
        QVERIFY2(waitFor(id), qPrintable(id));
        // The content id only appears once the list has loaded, so the screen shown without it
        // does not yet prove that the load succeeded.
        QVERIFY2(waitFor(content), qPrintable(content));
        QVERIFY(!find("load-error"));
        // The route shows this screen, not the placeholder of a route without one.
        QVERIFY(!find(QStringLiteral("route-") + route));
        shoot(QStringLiteral("ops-") + route + QStringLiteral("-") + tab);
    }

    void endingAWindowAsksFirst() {
        openShell();
        QVERIFY(m_root->navigation()->navigate("Observe", "MaintenanceWindows"));
        QVERIFY(waitFor("btn-end-maint-mw_1"));
        // A stack takes no input while a screen slides in.
        QTRY_VERIFY(!find("stack-Observe")->property("busy").toBool());
        // The request log is cleared just before the click, so only requests caused by the end
        // action are counted.
        m_sandbox->control("DELETE", "/__sandbox/requests");
        click("btn-end-maint-mw_1");
        shoot(QStringLiteral("ops-maintenance-end-pressed"));
        QVERIFY(waitFor("btn-confirm-cancel"));
        shoot(QStringLiteral("ops-maintenance-confirm"));
        click("btn-confirm-cancel");
        // The short wait gives a wrongly sent request time to reach the log before the log is
        // checked empty.
        QTest::qWait(300);
        QVERIFY(m_sandbox->requestLog().isEmpty());
        click("btn-end-maint-mw_1");
        click("btn-confirm-accept");
        QTRY_VERIFY_WITH_TIMEOUT(!find("btn-end-maint-mw_1"), 10000);
        // Exactly one request means that accepting sent the end once and cancelling sent nothing.
        QCOMPARE(m_sandbox->requestLog().size(), 1);
    }

    // The window is compact, 420 by 860. The fault answers only the first GET of follow-ups with
    // 500, so the first load fails and the retry succeeds.
    void aFailedLoadShowsTheBannerWithRetry() {
        openShell(QSize(420, 860));
        addFault({{"path", "/v1/follow-ups"}, {"method", "GET"}, {"status", 500}, {"times", 1}});
        QVERIFY(m_root->navigation()->navigate("You", "FollowUps"));
        QVERIFY(waitFor("load-error"));
        QVERIFY(!find("btn-follow-ups-toggle-fu_1"));
        shoot(QStringLiteral("ops-follow-ups-load-error"));
        auto* banner = find("load-error");
        QVERIFY(banner);
        // The banner's retry method is called directly, which tests the reload and not the button.
        QMetaObject::invokeMethod(banner, "retry");
        QVERIFY(waitFor("btn-follow-ups-toggle-fu_1"));
        QVERIFY(!find("load-error"));
        shoot(QStringLiteral("ops-follow-ups-compact"));
    }
};

TOLLVANE_TEST_MAIN(TestOperationsUi)
#include "tst_operations_ui.moc"
