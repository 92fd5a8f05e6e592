// The Observe screens on their own, offscreen, against the in-process sandbox, driven by
// automation id: the overview (with its operations panel), the logs preview (keyboard: Ctrl+F, Down, Enter,
// Ctrl+C), the traces preview with one span expanded, metrics with both sparklines, status, uptime detail and
// cascades. Only the Observe modules are loaded. With TOLLVANE_SCREENSHOT_DIR set, each screen is
// saved wide and compact in the palette TOLLVANE_SCHEME names.

#include <test_main.h>

#include <quick_driver.h>
#include <sandbox_fixture.h>

#include <app_context.h>
#include <external_url.h>
#include <key_value_store.h>
#include <secure_store.h>
#include <stored_session.h>
#include <system_appearance.h>
#include <theme_controller.h>
#include <ui_setup.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// The QML modules are linked into the test, so each plugin must be imported for the engine to
// resolve the module's import line.
Q_IMPORT_QML_PLUGIN(Tollvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_Observe_OverviewPlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_Observe_TelemetryPlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_Observe_MetricsPlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_Observe_StatusPlugin)

using namespace tollvane;
using sandbox_fixture::SandboxFixture;

class TestObserveScreensUi : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // A value member, so the theme's store lasts for the whole run, unlike the per-test stores
    // below.
    core::MemoryKeyValueStore m_themeStore;
    std::unique_ptr<ui::FixedSystemAppearance> m_appearance;
    std::unique_ptr<ui::ThemeController> m_theme;
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<core::AppContext> m_root;
    std::unique_ptr<QQmlEngine> m_engine;
    // Created by the QML component in show and destroyed in cleanup before the engine that built
    // it.
    std::unique_ptr<QQuickWindow> m_window;

    // These helpers look items up by automation id (objectName) in the current window.
    QQuickItem* find(const QString& id) const { return quick_driver::find(m_window.get(), id); }
    bool waitFor(const QString& id, int timeoutMs = 10000) {
        return quick_driver::waitFor(m_window.get(), id, timeoutMs);
    }
    // Fails the test, naming the id, when the item is missing or cannot be clicked.
    void click(const QString& id) {
        QVERIFY2(quick_driver::click(m_window.get(), id), qPrintable(id + " not clickable"));
    }
    // Reads the named property as text; "text" is the default.
    QString textOf(const QString& id, const char* property = "text") const {
        return quick_driver::textOf(m_window.get(), id, property);
    }
    // Takes one shot at the current size and one compact shot at 420×860, then restores the wide
    // size and waits so the layout settles before the test continues.
    void shoot(const QString& name) {
        if (!qEnvironmentVariableIsSet("TOLLVANE_SCREENSHOT_DIR"))
            return;
        const QString scheme = m_theme->isDark() ? QStringLiteral("dark") : QStringLiteral("light");
        quick_driver::screenshot(m_window.get(), QStringLiteral("observe-%1-%2.png").arg(name, scheme), 600);
        const QSize wide = m_window->size();
        m_window->resize(QSize(420, 860));
        quick_driver::screenshot(m_window.get(),
                                 QStringLiteral("observe-%1-%2-compact.png").arg(name, scheme), 600);
        m_window->resize(wide);
        QTest::qWait(200);
    }

    // Shows one screen of a module, with its route's parameters.
    void show(const char* module, const char* screen, const QString& params = QStringLiteral("({})"),
              const char* tab = "Observe") {
        // For example, show("Tollvane.Observe.Status", "StatusScreen") builds a Window of 1100×860
        // holding a StatusScreen that fills it, with routeTab "Observe" and routeParams ({}).
        // params is pasted in as a QML expression, so the parentheses make it an object literal.
        const QByteArray qml = QByteArray("import QtQuick\nimport ") + module +
                               "\nWindow {\n width: 1100; height: 860; visible: true\n " + screen +
                               " { anchors.fill: parent; routeTab: \"" + tab +
                               "\"; routeParams: " + params.toUtf8() + " }\n}\n";
        QQmlComponent component(m_engine.get());
        // The qrc URL is only a name for the in-memory document. Relative URLs and error messages
        // resolve against it.
        component.setData(qml, QUrl(QStringLiteral("qrc:/observe_test/Window.qml")));
        QObject* created = component.create();
        QVERIFY2(created, qPrintable(component.errorString()));
        // qobject_cast gives null when the root object is not a QQuickWindow, and the next QVERIFY
        // then fails.
        m_window.reset(qobject_cast<QQuickWindow*>(created));
        QVERIFY(m_window);
        // Waits until the window is exposed, so items have a size before anything is looked up or
        // clicked.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        ui::installFonts();
        // The dark palette is used only when TOLLVANE_SCHEME is exactly "dark". Any other value,
        // or none, gives light.
        const bool dark = qEnvironmentVariable("TOLLVANE_SCHEME") == QLatin1String("dark");
        m_appearance = std::make_unique<ui::FixedSystemAppearance>(
            dark ? ui::ColorScheme::Dark : ui::ColorScheme::Light, true);
        m_theme = std::make_unique<ui::ThemeController>(m_themeStore, m_appearance.get());
        ui::ThemeController::setInstance(m_theme.get());
        awaitTask(m_theme->load());
        // Any request to open an external URL is answered by this lambda, which reports success.
        core::setSystemUrlOpener([](const QUrl&) { return true; });
    }

    // Each test gets its own signed-in root and a new QML engine, so nothing cached in QML carries
    // over from one screen to the next.
    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<core::AppContext>(options);
        core::AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        awaitTask(m_root->completeSignIn(m_sandbox->token(), QString::fromUtf8(sandbox_fixture::kResponder)));
        QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000);
        // No shell here: the navigation is ready and on the Observe tab, as the shell leaves it.
        m_root->navigation()->setReady(true);
        QVERIFY(m_root->navigation()->selectTab(QStringLiteral("Observe")));
        m_engine = std::make_unique<QQmlEngine>();
        ui::prepareEngine(*m_engine);
    }

    // The window and engine go first, then the root is waited on until idle and torn down, and
    // then the faults are cleared.
    void cleanup() {
        m_window.reset();
        m_engine.reset();
        if (m_root)
            QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000);
        core::AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    void overview() {
        // The incident is selected before the screen is built, yet the scope line below still
        // starts at the whole workspace.
        QVERIFY(m_root->selection()->selectKey(QStringLiteral("declared:inc_3012")));
        show("Tollvane.Observe.Overview", "ObserveOverviewScreen");
        QVERIFY(waitFor("observe-overview-screen"));
        QVERIFY(waitFor("observe-snapshot"));
        QCOMPARE(textOf("observe-snapshot-scope"), QStringLiteral("Workspace · all services"));
        QVERIFY(waitFor("observe-incident-context"));
        QVERIFY(waitFor("observe-row-Metrics"));
        QVERIFY(waitFor("observe-row-Security"));
        // The operations panel: the queue and the wake rows, one press each.
        QVERIFY(waitFor("mobile-ops-action-panel"));
        QVERIFY(waitFor("btn-mobile-wake-sl_dev_nights"));
        // sl_batch has no wake button because the schedule is not enabled.
        QVERIFY(!find("btn-mobile-wake-sl_batch")); // not enabled
        shoot(QStringLiteral("overview"));
        // Rejecting apr_502 sets the panel's note and removes that action's button.
        click("btn-mobile-reject-apr_502");
        QTRY_COMPARE(textOf("mobile-ops-note"), QStringLiteral("Action rejected."));
        QTRY_VERIFY(!find("btn-mobile-reject-apr_502"));
        // The incident chip switches the snapshot to the selected incident's scope.
        click("chip-observe-scope-incident");
        QTRY_VERIFY(textOf("observe-snapshot-scope").startsWith(QStringLiteral("Incident · ")));
        // An entry pushes its route.
        click("observe-row-Cascades");
        QCOMPARE(m_root->navigation()->currentRoute(QStringLiteral("Observe")), QStringLiteral("Cascades"));
    }

    void logsKeyboardAndCopy() {
        show("Tollvane.Observe.Telemetry", "LogsPreviewScreen");
        QVERIFY(waitFor("logs-preview-screen"));
        QVERIFY(waitFor("log-line-0", 15000));
        QCOMPARE(textOf("logs-preview-screen", "backLabel"), QStringLiteral("Observe"));
        // The environment chips appear only when the logs are unscoped. The incident test below
        // expects them to be absent.
        QVERIFY(waitFor("chip-logs-env-staging")); // unscoped: the picker
        QVERIFY(textOf("logs-summary").startsWith(QStringLiteral("Last 30 min · production · ")));
        // Ctrl+F moves focus to the filter. From there, Down and Return pick a line and open its
        // detail, which holds the copy button.
        QTest::keyClick(m_window.get(), Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(find("input-logs-filter")->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTest::keyClick(m_window.get(), Qt::Key_Down);
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QVERIFY(waitFor("btn-logs-copy-line"));
        // The clipboard is emptied first, so the '[' check can pass only on text copied by Ctrl+C.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(m_window.get(), Qt::Key_C, Qt::ControlModifier);
        QTRY_VERIFY(QGuiApplication::clipboard()->text().contains(QLatin1Char('[')));
        shoot(QStringLiteral("logs"));
        // Filtering down to nothing shows the empty state with the window and scope.
        QVERIFY(quick_driver::type(m_window.get(), "input-logs-filter", "zzzz-no-such-line"));
        QVERIFY(waitFor("logs-empty"));
    }

    void logsFromAnIncident() {
        QVERIFY(m_root->selection()->selectKey(QStringLiteral("declared:inc_3012")));
        // Opening the screen from the Incidents tab changes the back label and scopes the logs to
        // the selected incident's service.
        show("Tollvane.Observe.Telemetry", "LogsPreviewScreen", QStringLiteral("({})"), "Incidents");
        QVERIFY(waitFor("log-line-0", 15000));
        QCOMPARE(textOf("logs-preview-screen", "backLabel"), QStringLiteral("Incident"));
        QVERIFY(!find("chip-logs-env-staging"));
        const QString service = m_root->selection()->selectedIncident()->service;
        QVERIFY2(textOf("logs-summary").contains(service), qPrintable(textOf("logs-summary")));
    }

    void tracesOneExpanded() {
        show("Tollvane.Observe.Telemetry", "TracesPreviewScreen");
        QVERIFY(waitFor("traces-preview-screen"));
        QVERIFY(waitFor("span-0", 15000));
        // Expanding span-0 shows its copy button, and copying changes the button's label to
        // "Copied".
        click("span-0");
        QVERIFY(waitFor("btn-traces-copy-id"));
        click("btn-traces-copy-id");
        QTRY_COMPARE(textOf("btn-traces-copy-id", "label"), QStringLiteral("Copied"));
        // Expanding span-1 shows a fresh button labelled "Copy trace ID", so only one span is open
        // at a time.
        click("span-1");
        QVERIFY(waitFor("btn-traces-copy-id"));
        QCOMPARE(textOf("btn-traces-copy-id", "label"), QStringLiteral("Copy trace ID")); // one at a time
        shoot(QStringLiteral("traces"));
    }

    void metrics() {
        show("Tollvane.Observe.Metrics", "MetricsScreen");
        QVERIFY(waitFor("metrics-screen"));
        QVERIFY(waitFor("sparkline-requests", 15000));
        QVERIFY(waitFor("sparkline-errors"));
        QVERIFY(textOf("sparkline-requests-header").startsWith(QStringLiteral("Peak ")));
        QVERIFY(textOf("metrics-explorer-label").startsWith(QStringLiteral("Telemetry metrics (")));
        shoot(QStringLiteral("metrics"));
    }

    void statusAndUptime() {
        show("Tollvane.Observe.Status", "StatusScreen");
        QVERIFY(waitFor("status-screen"));
        QVERIFY(waitFor("check-chk_checkout"));
        QVERIFY(textOf("status-title").endsWith(QStringLiteral("degraded")));
        shoot(QStringLiteral("status"));
        // The click only pushes the UptimeDetail route with the check's parameters. With no shell
        // present, the next show builds that screen from those parameters.
        click("check-chk_checkout");
        QCOMPARE(m_root->navigation()->currentRoute(QStringLiteral("Observe")),
                 QStringLiteral("UptimeDetail"));
        const QVariantMap params = m_root->navigation()->currentParams(QStringLiteral("Observe"));
        QCOMPARE(params.value("checkId").toString(), QStringLiteral("chk_checkout"));
        QCOMPARE(params.value("state").toString(), QStringLiteral("down"));

        show("Tollvane.Observe.Status", "UptimeDetailScreen",
             QStringLiteral("({checkId: 'chk_checkout', name: '%1', url: '%2', state: 'down'})")
                 .arg(params.value("name").toString(), params.value("url").toString()));
        QVERIFY(waitFor("uptime-detail-screen"));
        QVERIFY(waitFor("probe-0", 15000));
        QVERIFY(textOf("uptime-availability").startsWith(QStringLiteral("90d ")));
        shoot(QStringLiteral("uptime"));
    }

    void cascades() {
        show("Tollvane.Observe.Status", "CascadesScreen");
        QVERIFY(waitFor("cascades-screen"));
        QQuickItem* screen = find("cascades-screen");
        QString firstCard;
        // Card ids depend on the sandbox's data, so the item tree is walked depth first for the
        // first visible item with non-zero width whose name starts with "cascade-". The walk stops
        // once one is found.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!firstCard.isEmpty())
                return;
            if (item->objectName().startsWith(QStringLiteral("cascade-")) && item->isVisible() &&
                item->width() > 0)
                firstCard = item->objectName();
            for (QQuickItem* child : item->childItems())
                walk(child);
        };
        // The comma expression walks again on each retry and then tests the result, for up to 10
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT((walk(screen), !firstCard.isEmpty()), 10000);
        QVERIFY(!find("cascades-empty"));
        click(firstCard);
        QVERIFY(waitFor("btn-cascades-inspect-logs"));
        shoot(QStringLiteral("cascades"));
        // Inspect logs pushes the Logs route on the Observe tab.
        click("btn-cascades-inspect-logs");
        QCOMPARE(m_root->navigation()->currentRoute(QStringLiteral("Observe")), QStringLiteral("Logs"));
    }
};

TOLLVANE_TEST_MAIN(TestObserveScreensUi)
#include "tst_observe_screens_ui.moc"
