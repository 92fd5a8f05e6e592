// The Observe screens in the real window, offscreen, against the in-process sandbox, driven by
// automation id: the overview and its entries, an incident's Logs panel and the way back to the
// incident, the traces preview with one span expanded, metrics with both sparklines, the status,
// uptime detail and cascades screens. With TOLLVANE_SCREENSHOT_DIR set, each screen is saved as a
// PNG in the palette TOLLVANE_SCHEME names, wide and compact.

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

// Unlike the operations tests, this class builds the signed-in shell in init for every test.
class TestObserveUi : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    ui_test_fixture::TestTheme m_theme;
    ui_test_fixture::TestRoot m_app;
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
    QString textOf(const QString& id) const { return quick_driver::textOf(m_window, id); }

    // Saves the window wide, then compact.
    void shoot(const QString& name) {
        // Without the directory set, nothing is saved, and the resize and waits are skipped too.
        if (!qEnvironmentVariableIsSet("TOLLVANE_SCREENSHOT_DIR"))
            return;
        const QString scheme = m_theme.schemeName();
        quick_driver::screenshot(m_window, QStringLiteral("observe-%1-%2.png").arg(name, scheme), 700);
        // The wide size is remembered so the test goes on at the size it started with.
        const QSize wide = m_window->size();
        m_window->resize(QSize(420, 840));
        quick_driver::screenshot(m_window, QStringLiteral("observe-%1-%2-compact.png").arg(name, scheme),
                                 700);
        m_window->resize(wide);
        // The wait lets the layout settle back to wide before the next step.
        QTest::qWait(200);
    }
    // This polls the tab's stack until its busy property is false. It runs before each click that
    // follows a navigation.
    void waitStackIdle(const char* tab) {
        QTRY_VERIFY(!find(QStringLiteral("stack-") + QString::fromLatin1(tab))->property("busy").toBool());
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
        core::setSystemUrlOpener([](const QUrl&) { return true; });
    }

    // Each test gets a fresh engine and window at 1280 by 840, signed in as the responder, with
    // the home screen shown.
    void init() {
        m_sandbox->resetAndSignIn();
        m_root = m_app.create(m_sandbox->baseUrl());
        auth::setAuthServices(auth::AuthServices{m_root, m_app.secure.get(), {}});
        m_engine = std::make_unique<QQmlApplicationEngine>();
        ui::prepareEngine(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/Tollvane/App/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        m_window->resize(QSize(1280, 840));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        awaitTask(m_root->start());
        awaitTask(m_root->completeSignIn(m_sandbox->token(), QString::fromUtf8(sandbox_fixture::kResponder)));
        QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000);
        QVERIFY(waitFor("home-screen"));
    }

    void cleanup() {
        m_engine.reset();
        m_window = nullptr;
        auth::setAuthServices({});
        m_app.destroy();
        m_root = nullptr;
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    void overviewShowsTheWorkspaceSnapshotAndLeadsEverywhere() {
        QVERIFY(m_root->navigation()->selectTab(QStringLiteral("Observe")));
        QVERIFY(waitFor("observe-overview-screen"));
        QVERIFY(waitFor("observe-snapshot"));
        QCOMPARE(textOf("observe-snapshot-scope"), QStringLiteral("Workspace · all services"));
        QVERIFY(waitFor("observe-row-Metrics"));
        QVERIFY(waitFor("observe-row-Security"));
        shoot(QStringLiteral("overview"));
        // An entry of the other Observe screens: its placeholder with a back bar.
        click("observe-row-IncidentAnalytics");
        // An entry with no screen of its own opens the route's placeholder, which has a back bar.
        QVERIFY(waitFor("route-IncidentAnalytics"));
        waitStackIdle("Observe");
        click("btn-back");
        QVERIFY(waitFor("observe-overview-screen"));
        // With an incident selected: its context and a scope switch that says what is shown.
        QVERIFY(m_root->selection()->selectKey(QStringLiteral("declared:inc_3012")));
        QVERIFY(waitFor("observe-incident-context"));
        click("chip-observe-scope-incident");
        // The scope text changes after the chip is clicked, so it is polled and not read once.
        QTRY_VERIFY(textOf("observe-snapshot-scope").startsWith(QStringLiteral("Incident")));
        waitStackIdle("Observe");
        click("observe-incident-traces");
        QVERIFY(waitFor("traces-preview-screen"));
        // The spans load after the screen opens, which is why the wait is longer.
        QVERIFY(waitFor("span-0", 15000));
        click("span-0");
        QVERIFY(waitFor("btn-traces-copy-id"));
        shoot(QStringLiteral("traces"));
        // The back label names Observe, the tab the traces screen was opened from.
        QCOMPARE(quick_driver::textOf(m_window, "traces-preview-screen", "backLabel"),
                 QStringLiteral("Observe"));
    }

    void incidentLogsAndBackToTheIncident() {
        QVERIFY(m_root->navigation()->selectTab(QStringLiteral("Incidents")));
        QVERIFY(m_root->selection()->selectKey(QStringLiteral("declared:inc_3012")));
        QVERIFY(waitFor("incident-detail-screen"));
        click("btn-open-logs");
        QVERIFY(waitFor("logs-preview-screen"));
        QVERIFY(waitFor("log-line-0", 15000));
        // Scoped to the incident: no environment picker, the incident's service in the summary.
        QVERIFY(!find("chip-logs-env-staging"));
        // The service comes from the current selection, so the check follows whatever service the
        // fixture incident has.
        const QString service = m_root->selection()->selectedIncident()->service;
        QVERIFY2(textOf("logs-summary").contains(service), qPrintable(textOf("logs-summary")));
        // Keyboard: Ctrl+F filters, Down moves, Enter expands, Ctrl+C copies.
        QTest::keyClick(m_window, Qt::Key_F, Qt::ControlModifier);
        // Focus moves only once the shortcut has been handled, so it is polled.
        QTRY_VERIFY(find("input-logs-filter")->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_Down);
        QTest::keyClick(m_window, Qt::Key_Return);
        QVERIFY(waitFor("btn-logs-copy-line"));
        shoot(QStringLiteral("logs-incident"));
        waitStackIdle("Incidents");
        click("btn-back");
        QVERIFY(waitFor("incident-detail-screen"));
        // Back must remove the logs screen from the stack, not just cover it.
        QVERIFY(!find("logs-preview-screen"));
    }

    void metricsDrawBothSparklines() {
        QVERIFY(m_root->navigation()->navigate(QStringLiteral("Observe"), QStringLiteral("Metrics")));
        QVERIFY(waitFor("metrics-screen"));
        QVERIFY(waitFor("sparkline-requests", 15000));
        QVERIFY(waitFor("sparkline-errors"));
        // Both headers must have their final text, which shows that the data, and not a loading
        // state, is drawn.
        QVERIFY(textOf("sparkline-requests-header").startsWith(QStringLiteral("Peak ")));
        QVERIFY(textOf("metrics-explorer-label").startsWith(QStringLiteral("Telemetry metrics (")));
        shoot(QStringLiteral("metrics"));
    }

    void statusUptimeAndCascades() {
        QVERIFY(m_root->navigation()->navigate(QStringLiteral("Observe"), QStringLiteral("Status")));
        QVERIFY(waitFor("status-screen"));
        QVERIFY(waitFor("check-chk_checkout"));
        // The title ends in "degraded" because a sandbox check is not fully up.
        QVERIFY(textOf("status-title").endsWith(QStringLiteral("degraded")));
        shoot(QStringLiteral("status"));
        waitStackIdle("Observe");
        click("check-chk_checkout");
        QVERIFY(waitFor("uptime-detail-screen"));
        QVERIFY(waitFor("probe-0", 15000));
        // The uptime detail's availability text starts with the 90-day window.
        QVERIFY(textOf("uptime-availability").startsWith(QStringLiteral("90d ")));
        shoot(QStringLiteral("uptime"));

        QVERIFY(m_root->navigation()->navigate(QStringLiteral("Observe"), QStringLiteral("Cascades")));
        QVERIFY(waitFor("cascades-screen"));
        QQuickItem* list = find("cascades-screen");
        QVERIFY(list);
        // The first cascade card, whatever its id ("cascade-{id}").
        QString firstCard;
        // The walk goes depth first and stops once a card is found. Only visible items with a
        // width count, so delegates that are not yet laid out are skipped.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!firstCard.isEmpty())
                return;
            if (item->objectName().startsWith(QStringLiteral("cascade-")) && item->isVisible() &&
                item->width() > 0)
                firstCard = item->objectName();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        // The comma expression runs the walk again on each poll until a card has appeared or ten
        // seconds pass.
        QTRY_VERIFY_WITH_TIMEOUT((walk(list), !firstCard.isEmpty()), 10000);
        QVERIFY(!find("cascades-empty"));
        click(firstCard);
        QVERIFY(waitFor("btn-cascades-inspect-logs"));
        shoot(QStringLiteral("cascades"));
        waitStackIdle("Observe");
        // Logs opened from a cascade must also lead back to Observe.
        click("btn-cascades-inspect-logs");
        QVERIFY(waitFor("logs-preview-screen"));
        QCOMPARE(quick_driver::textOf(m_window, "logs-preview-screen", "backLabel"),
                 QStringLiteral("Observe"));
    }
};

QTEST_MAIN(TestObserveUi)
#include "tst_observe_ui.moc"
