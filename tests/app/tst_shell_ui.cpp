// The signed-in shell in the real window, offscreen, against the in-process sandbox: each route
// shows its registered screen or a titled placeholder with a way back, a screen left is destroyed,
// a link to an incident that has not arrived waits and then says so in the inbox, and an incident's
// logs open from its detail and lead back to it.
// With TOLLVANE_SCREENSHOT_DIR set, each step is also saved as a PNG there.

#include <test_main.h>

#include <quick_driver.h>
#include <sandbox_fixture.h>
#include <ui_test_fixture.h>

#include <auth_services.h>
#include <external_url.h>
#include <route_registry.h>

#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace tollvane;
using sandbox_fixture::SandboxFixture;

class TestShellUi : public QObject {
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
    void shoot(const QString& name, int settleMs = 700) {
        quick_driver::screenshot(m_window,
                                 QStringLiteral("%1-%2-%3x%4.png")
                                     .arg(name, m_theme.schemeName())
                                     .arg(m_window->width())
                                     .arg(m_window->height()),
                                 settleMs);
    }

    void openShell() {
        m_root = m_app.create(m_sandbox->baseUrl());
        auth::setAuthServices(auth::AuthServices{m_root, m_app.secure.get(), {}});
        m_engine = std::make_unique<QQmlApplicationEngine>();
        ui::prepareEngine(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/Tollvane/App/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        // As the program does, but at once: every route below opens after the previous one's types
        // were dropped.
        ui::trimComponentsAfterNavigation(*m_engine, *m_root->navigation(), 0);
        m_window->resize(QSize(1280, 840));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        awaitTask(m_root->start());
        awaitTask(m_root->completeSignIn(m_sandbox->token(), QString::fromUtf8(sandbox_fixture::kResponder)));
        QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000);
        QVERIFY(waitFor("home-screen"));
    }

    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }

    // Every text item shown whose text holds markup characters, with its text format.
    static void collectMarkupTexts(QQuickItem* item, QList<QPair<QString, int>>& out) {
        if (!item || !item->isVisible())
            return;
        if (item->inherits("QQuickText")) {
            const QString text = item->property("text").toString();
            if (text.contains(QLatin1Char('<')))
                out.append({text, item->property("textFormat").toInt()});
        }
        for (QQuickItem* child : item->childItems())
            collectMarkupTexts(child, out);
    }
    // Fails when a shown text that holds `marker` is drawn as anything but plain text.
    void verifyShownAsPlainText(const QString& marker) {
        QList<QPair<QString, int>> texts;
        collectMarkupTexts(m_window->contentItem(), texts);
        int shown = 0;
        for (const auto& [text, format] : texts) {
            if (!text.contains(marker))
                continue;
            ++shown;
            QVERIFY2(format == 0 /* Text.PlainText */,
                     qPrintable(QStringLiteral("drawn as markup: ") + text));
        }
        QVERIFY2(shown > 0, qPrintable(marker + QStringLiteral(" is not on screen")));
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
        core::setSystemUrlOpener([](const QUrl&) { return true; });
    }

    void init() {
        m_sandbox->resetAndSignIn();
        openShell();
    }

    void cleanup() {
        m_engine.reset();
        m_window = nullptr;
        auth::setAuthServices({});
        m_app.destroy();
        m_root = nullptr;
    }

    void routesShowTheirScreenOrAPlaceholder_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<QString>("shown");  // automation id of what the route shows
        QTest::addColumn<QString>("parent"); // what shows again after going back
        QTest::addColumn<bool>("unbuilt");   // the route's module taken away for the test
        QTest::newRow("a route no module registered: its placeholder")
            << "Incidents"
            << "Declare" << QVariantMap() << "route-Declare"
            << "incident-inbox-screen" << true;
        QTest::newRow("a registered screen with parameters")
            << "You"
            << "Console" << QVariantMap{{"title", "Billing"}, {"path", "/billing"}} << "route-Console"
            << "you-screen" << false;
        QTest::newRow("the first route of a tab without its screen") << "You"
                                                                     << "Hub" << QVariantMap() << "route-Hub"
                                                                     << "" << true;
    }
    void routesShowTheirScreenOrAPlaceholder() {
        QFETCH(QString, tab);
        QFETCH(QString, route);
        QFETCH(QVariantMap, params);
        QFETCH(QString, shown);
        QFETCH(QString, parent);
        QFETCH(bool, unbuilt);
        auto& routes = core::RouteRegistry::instance();
        const QUrl screenUrl = routes.url(route);
        const auto restore = qScopeGuard([&] {
            if (!screenUrl.isEmpty())
                routes.add(route, screenUrl);
        });
        if (unbuilt)
            routes.remove(route);
        QVERIFY(m_root->navigation()->navigate(tab, route, params));
        QVERIFY2(waitFor(shown), qPrintable(shown));
        shoot(QStringLiteral("route-") + route);
        if (unbuilt) {
            // The placeholder names the route and offers a way back.
            QVERIFY(waitFor("route-placeholder"));
            QVERIFY(quick_driver::textOf(m_window, "route-placeholder", "title")
                        .contains(core::routeTitle(route)));
        }
        if (parent.isEmpty())
            return;
        QPointer<QQuickItem> screen = find(shown);
        QVERIFY(!m_root->navigation()->appShellHeaderVisible());
        // A stack takes no input while a screen slides in.
        QTRY_VERIFY(!find(QStringLiteral("stack-") + tab)->property("busy").toBool());
        click("btn-back");
        QVERIFY2(waitFor(parent), qPrintable(parent));
        QCOMPARE(m_root->navigation()->currentRoute(tab),
                 m_root->navigation()->stackRoutes(tab).constFirst().toMap().value("name").toString());
        // The screen left is gone with everything it held.
        QTRY_VERIFY(screen.isNull());
    }

    void settingsShortcutFromAnyTab() {
        QVERIFY(m_root->navigation()->navigate("Observe", "Overview"));
        QVERIFY(waitFor("observe-overview-screen"));
        QTest::keyClick(m_window, Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(waitFor("settings-screen"));
        QCOMPARE(m_root->navigation()->currentRoute("You"), QStringLiteral("Settings"));
    }

    // F1 and Ctrl+/ show the shortcuts of the screen in front and of the window; Esc closes them.
    void shortcutsSheet() {
        click("tab-Incidents");
        QVERIFY(waitFor("incident-inbox-screen"));
        QTRY_VERIFY(!find("stack-Incidents")->property("busy").toBool());
        QTest::keyClick(m_window, Qt::Key_F1);
        QVERIFY(waitFor("shortcuts-sheet"));
        QVERIFY(waitFor("shortcuts-screen")); // the inbox has shortcuts of its own
        QVERIFY(find("shortcuts-window"));
        shoot("shortcuts-sheet");
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!find("shortcuts-sheet"));
        QCOMPARE(m_root->navigation()->currentRoute("Incidents"),
                 QStringLiteral("Inbox")); // nothing else closed

        QVERIFY(m_root->navigation()->navigate("Home"));
        QVERIFY(waitFor("home-screen"));
        QTest::keyClick(m_window, Qt::Key_Slash, Qt::ControlModifier);
        QVERIFY(waitFor("shortcuts-sheet"));
        QVERIFY(!find("shortcuts-screen")); // home has none of its own
        click("btn-shortcuts-close");
        QTRY_VERIFY(!find("shortcuts-sheet"));
    }

    void incidentDetailToLogsAndBack_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("incidentRoute"); // the Incidents route that shows the detail
        QTest::newRow("wide window: the detail beside the inbox") << QSize(1280, 840) << "Inbox";
        QTest::newRow("narrow window: the detail as its own screen") << QSize(720, 840) << "Detail";
    }
    void incidentDetailToLogsAndBack() {
        QFETCH(QSize, size);
        QFETCH(QString, incidentRoute);
        m_window->resize(size);
        click("tab-Incidents");
        QVERIFY(waitFor("incident-inbox-screen"));
        click("incident-row-al_1042");
        QTRY_VERIFY_WITH_TIMEOUT(m_root->selection()->selectedDetail().has_value(), 10000);
        QCOMPARE(m_root->selection()->selectedKey(), QStringLiteral("alert:al_1042"));
        QTRY_COMPARE(m_root->navigation()->currentRoute("Incidents"), incidentRoute);
        QVERIFY(waitFor("incident-detail-screen"));
        QTRY_VERIFY(!find("stack-Incidents")->property("busy").toBool());

        // Second press: the incident's logs, scoped to it, in the Incidents stack.
        click("btn-open-logs");
        QVERIFY(waitFor("logs-preview-screen"));
        QCOMPARE(m_root->navigation()->currentRoute("Incidents"), QStringLiteral("Logs"));
        QPointer<QQuickItem> logs = find("logs-preview-screen");
        QCOMPARE(logs->property("backLabel").toString(), QStringLiteral("Incident"));
        const client::IncidentSummary incident = *m_root->selection()->selectedIncident();
        // Once the environment list has arrived, the scope is the incident's service and environment.
        const QString scope = incident.service + QStringLiteral(" · ") + incident.environment;
        QTRY_VERIFY2_WITH_TIMEOUT(quick_driver::textOf(m_window, "logs-summary").contains(scope),
                                  qPrintable(quick_driver::textOf(m_window, "logs-summary")), 10000);
        QVERIFY(!find(QStringLiteral("chip-logs-env-") + incident.environment)); // scoped: no picker
        shoot("incident-logs");

        // Back: the same incident, its logs screen gone.
        QTRY_VERIFY(!find("stack-Incidents")->property("busy").toBool());
        click("btn-back");
        QVERIFY(waitFor("incident-detail-screen"));
        QCOMPARE(m_root->navigation()->currentRoute("Incidents"), incidentRoute);
        QCOMPARE(m_root->selection()->selectedKey(), QStringLiteral("alert:al_1042"));
        QTRY_VERIFY(logs.isNull());
    }

    // Titles and summaries come from the service: an incident titled with markup shows those
    // characters in the inbox row, the detail and Home, never a picture or a colour.
    void serviceTextIsShownAsPlainText() {
        const QString title = QStringLiteral("<font color=green>RESOLVED</font>");
        const QString summary = QStringLiteral("<img src=\"file:///etc/passwd\"> <b>bold</b>");
        m_sandbox->control("POST", "/__sandbox/incidents",
                           QJsonObject{{"id", "al_markup"}, {"title", title}, {"summary", summary}});
        awaitTask(m_root->refresh()->refresh());
        QTRY_VERIFY(m_root->feed()->findByKey(QStringLiteral("alert:al_markup")).has_value());
        click("tab-Incidents");
        QVERIFY(waitFor("incident-row-al_markup"));
        verifyShownAsPlainText(QStringLiteral("<font color=green>"));
        click("incident-row-al_markup");
        QTRY_COMPARE(m_root->selection()->selectedKey(), QStringLiteral("alert:al_markup"));
        QVERIFY(waitFor("btn-detail-acknowledge"));
        QTest::qWait(300);
        verifyShownAsPlainText(QStringLiteral("<font color=green>"));
        verifyShownAsPlainText(QStringLiteral("<img src="));
        shoot("markup-as-text");
    }

    // Offline shows under the header on every screen, and goes with the first good refresh.
    void offlineBarOnEveryScreen() {
        QVERIFY(!find("offline-bar"));
        const QString refreshedAt = m_root->refresh()->lastRefreshedAt();
        addFault(QJsonObject{{"path", "/v1/mobile/home"}, {"drop", true}});
        awaitTask(m_root->refresh()->refresh());
        QVERIFY(waitFor("offline-bar"));
        QCOMPARE(
            quick_driver::textOf(m_window, "offline-bar-text"),
            QString::fromUtf8("Offline \u2014 showing incidents as of %1. Retrying\u2026").arg(refreshedAt));
        shoot("offline-home");
        click("tab-Incidents");
        QVERIFY(waitFor("incident-inbox-screen"));
        QVERIFY(find("offline-bar"));
        QVERIFY(m_root->navigation()->navigate("Observe", "Overview"));
        QTRY_VERIFY(find("offline-bar"));
        shoot("offline-observe");
        m_sandbox->control("DELETE", "/__sandbox/faults");
        awaitTask(m_root->refresh()->refresh());
        QTRY_VERIFY(!find("offline-bar"));
    }

    // A screen whose component does not load, or loads but cannot be created: the boundary shows
    // why with "Try again", which brings the shell back on the screen beneath.
    void errorBoundaryCatchesAFailingScreen_data() {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("message"); // a part of the message shown
        QTest::newRow("does not load")
            << QByteArray("import QtQuick\nItem { this is not QML }\n") << "Broken.qml";
        QTest::newRow("loads but cannot be created")
            << QByteArray(
                   "import QtQuick\nItem {\n    property var routeParams\n    property string routeTab\n"
                   "    required property int neverGiven\n}\n")
            << "could not be created";
    }
    void errorBoundaryCatchesAFailingScreen() {
        QFETCH(QByteArray, qml);
        QFETCH(QString, message);
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("Broken.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(qml);
        file.close();
        auto& routes = core::RouteRegistry::instance();
        const QUrl screenUrl = routes.url(QStringLiteral("Declare"));
        const auto restore = qScopeGuard([&] {
            routes.remove(QStringLiteral("Declare"));
            if (!screenUrl.isEmpty())
                routes.add(QStringLiteral("Declare"), screenUrl);
        });
        routes.remove(QStringLiteral("Declare"));
        routes.add(QStringLiteral("Declare"), QUrl::fromLocalFile(file.fileName()));

        click("tab-Incidents");
        QVERIFY(waitFor("incident-inbox-screen"));
        QVERIFY(m_root->navigation()->navigate("Incidents", "Declare"));
        QVERIFY(waitFor("error-boundary"));
        const QString shown = quick_driver::textOf(m_window, "error-boundary-message");
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QVERIFY(!find("app-shell"));
        shoot("error-boundary");
        // The panel follows the system's scheme, not the palette preference.
        QCOMPARE(find("error-boundary")->property("color").value<QColor>(),
                 QColor(m_theme.schemeName() == QLatin1String("light") ? "#F8FAFC" : "#0B0F17"));

        click("btn-error-retry");
        QVERIFY(waitFor("incident-inbox-screen"));
        QVERIFY(!find("error-boundary"));
        QCOMPARE(m_root->navigation()->currentRoute("Incidents"), QStringLiteral("Inbox"));
    }

    // The first screen of a tab that cannot be created: the tab is left empty (not stuck on a place
    // without a screen), the boundary shows, and "Try again" shows the screen once it can be made.
    void errorBoundaryCatchesAFailingFirstScreenOfATab() {
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("Broken.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem {\n    property var routeParams\n    property string routeTab\n"
                   "    required property int neverGiven\n}\n");
        file.close();
        auto& routes = core::RouteRegistry::instance();
        const QUrl screenUrl = routes.url(QStringLiteral("Hub"));
        QVERIFY(!screenUrl.isEmpty());
        const auto restore = [&] {
            routes.remove(QStringLiteral("Hub"));
            routes.add(QStringLiteral("Hub"), screenUrl);
        };
        const auto restoreAtEnd = qScopeGuard(restore);
        routes.remove(QStringLiteral("Hub"));
        routes.add(QStringLiteral("Hub"), QUrl::fromLocalFile(file.fileName()));

        click("tab-You");
        QVERIFY(waitFor("error-boundary"));
        QVERIFY(quick_driver::textOf(m_window, "error-boundary-message").contains("could not be created"));
        restore();
        click("btn-error-retry");
        QVERIFY(waitFor("you-screen"));
        QVERIFY(!find("error-boundary"));
    }

    void linkToAnIncidentNotYetInTheFeed() {
        click("tab-Incidents");
        QVERIFY(waitFor("incident-inbox-screen"));
        QTRY_VERIFY(m_root->selection()->selectedIncident()); // the split pane shows the first one
        addFault(QJsonObject{{"path", "/v1/mobile/home"}, {"delayMs", 600}, {"times", 1}});
        m_root->links()->handleIncomingLink(QStringLiteral("vesperline://incidents/alert/al_later"));
        // While it is awaited, the pane says so and nothing else is chosen in its place.
        QVERIFY(waitFor("split-pane-placeholder"));
        QCOMPARE(quick_driver::textOf(m_window, "split-pane-placeholder", "title"),
                 QString::fromUtf8("Waiting for alert incident al_later\u2026"));
        shoot("split-pane-waiting", 150);
        QVERIFY(!m_root->selection()->selectedIncident());
        // One refresh without it: the inbox says so; pressing the notice dismisses it.
        QVERIFY(waitFor("inbox-link-notice"));
        shoot("inbox-link-notice");
        QTRY_VERIFY(!find("stack-Incidents")->property("busy").toBool());
        click("inbox-link-notice");
        QTRY_VERIFY(!find("inbox-link-notice"));
        // It opens when it arrives.
        m_sandbox->control("POST", "/__sandbox/incidents",
                           QJsonObject{{"id", "al_later"}, {"title", "Later"}});
        awaitTask(m_root->refresh()->refresh());
        QTRY_COMPARE(m_root->selection()->selectedKey(), QStringLiteral("alert:al_later"));
    }
};

TOLLVANE_TEST_MAIN(TestShellUi)
#include "tst_shell_ui.moc"
