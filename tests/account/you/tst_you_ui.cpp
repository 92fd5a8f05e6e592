// The You hub, the settings screen and the account's drill-down screens in a window of their own,
// offscreen, against the in-process sandbox through a real application root: the hub's rows and
// appearance buttons act, Settings shows this account's workspaces and devices with no
// local-authentication rows, saving shows the desktop's failure, revoking a device and signing out
// ask first, and "Sign out everywhere" asks, then ends the session. The host shows the route the
// You stack holds, as the shell's stack would. With TOLLVANE_SCREENSHOT_DIR set, the screens are
// also saved in both palettes and at a compact width.

#include <test_main.h>

#include <quick_driver.h>
#include <sandbox_fixture.h>

#include <app_context.h>
#include <external_url.h>
#include <key_value_store.h>
#include <login_item.h>
#include <secure_store.h>
#include <stored_session.h>
#include <theme_controller.h>
#include <ui_setup.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Runs the You screens end to end, building one full application for each test function. init
// signs the responder into the sandbox, starts a fresh AppContext on in-memory secure and
// key-value stores, and loads a host window whose Loader shows one screen, chosen by the host's
// route property. The tests reach the screens only through object ids, with find, waitFor, click
// and textOf. Because the host does not follow navigation by itself, followStack copies the You
// stack's top route into it after each move. The theme controller and the system URL opener are
// set once for the whole run, and shoot does nothing unless the screenshot directory variable is
// set. The Q_IMPORT_QML_PLUGIN lines link the QML modules in statically so the host can import
// them.
Q_IMPORT_QML_PLUGIN(Tollvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_Account_YouPlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_Account_SessionsPlugin)

using namespace tollvane;
using sandbox_fixture::SandboxFixture;

namespace {

// Shows the screen of `route`, as the You stack would.
const QByteArray HOST_QML = "import QtQuick\n"
                            "import Tollvane.Ui\n"
                            "import Tollvane.Account.You\n"
                            "import Tollvane.Account.Sessions\n"
                            "Window {\n"
                            "    id: host\n"
                            "    property string route: \"Hub\"\n"
                            "    width: 1280; height: 840; visible: true\n"
                            "    color: Theme.colors.background\n"
                            "    Component { id: hub; YouScreen { routeTab: \"You\" } }\n"
                            "    Component { id: settings; SettingsScreen { routeTab: \"You\" } }\n"
                            "    Component { id: sessions; SessionsScreen { routeTab: \"You\" } }\n"
                            "    Component { id: portfolio; PortfolioScreen { routeTab: \"You\" } }\n"
                            "    Component { id: passkeys; PasskeysScreen { routeTab: \"You\" } }\n"
                            "    Component { id: billing; BillingScreen { routeTab: \"You\" } }\n"
                            "    Loader {\n"
                            "        anchors.fill: parent\n"
                            "        sourceComponent: ({ Hub: hub, Settings: settings, Sessions: sessions,\n"
                            "                            Portfolio: portfolio, Passkeys: passkeys,\n"
                            "                            Billing: billing })[host.route] || null\n"
                            "    }\n"
                            "}\n";

} // namespace

// Members are destroyed in reverse order of declaration: the engine and its window go before the
// context, the context before the stores it was given, and the theme controller before the store
// and appearance it uses.
class TestYouUi : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // Outlives every test, so a chosen theme preference would persist from one test to the next;
    // cleanup sets it back to system.
    core::MemoryKeyValueStore m_themeStore;
    std::unique_ptr<ui::FixedSystemAppearance> m_appearance;
    std::unique_ptr<ui::ThemeController> m_themeController;
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<core::AppContext> m_rootOwner;
    // Non-owning alias of m_rootOwner, also installed as the global AppContext instance; cleanup
    // clears both.
    core::AppContext* m_root = nullptr;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Owned by the engine, so it becomes dangling once m_engine is reset and is set to null there.
    QQuickWindow* m_window = nullptr;

    QQuickItem* find(const QString& id) const { return quick_driver::find(m_window, id); }
    bool waitFor(const QString& id, int timeoutMs = 10000) {
        return quick_driver::waitFor(m_window, id, timeoutMs);
    }
    QString textOf(const QString& id, const char* property = "text") const {
        return quick_driver::textOf(m_window, id, property);
    }

    // Scrolls the screen so the item is inside the window.
    void scrollTo(QQuickItem* item) {
        // Walks up the parents to the nearest Flickable; an item outside any Flickable is left
        // where it is. The item's top is mapped into the content item, and contentY is set 80
        // pixels above that, clamped to 0..contentHeight−height. For example, an item at y 1000 in
        // content 1500 high, in a view 600 high, gives min(920, 900) = 900.
        QQuickItem* flick = item->parentItem();
        while (flick && !flick->inherits("QQuickFlickable"))
            flick = flick->parentItem();
        if (!flick)
            return;
        auto* content = flick->property("contentItem").value<QQuickItem*>();
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal maxY = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", std::clamp<qreal>(y - 80, 0, maxY));
        // Gives the view time to move before the click or grab that follows.
        QTest::qWait(50);
    }

    void click(const QString& id) {
        // Waits up to the default 10 s for the item and scrolls it into view. It then waits until
        // the item is enabled and refuses to click if the item's centre still lies outside the
        // window, where a click would miss it. The click goes to the window at that centre, in
        // scene coordinates.
        QVERIFY2(waitFor(id), qPrintable(id + " not shown"));
        QQuickItem* item = find(id);
        scrollTo(item);
        QTRY_VERIFY2(item->isEnabled(), qPrintable(id + " disabled"));
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QVERIFY2(QRectF(QPointF(0, 0), m_window->size()).contains(centre),
                 qPrintable(id + " outside the window"));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // Each of the ids scrolled into view in turn, in both palettes, at a wide and a compact width.
    void shoot(const QString& name, const QStringList& scrollTargets = {QString()}) {
        // For each target, the file is named you-<name>, then the target's index when above zero,
        // then scheme and size. For example, the second target of "hub" dark at the compact width
        // gives you-hub1-dark-420x820.png.
        const QString dir = qEnvironmentVariable("TOLLVANE_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        const QString before = m_themeController->preferenceName();
        for (const QSize size : {QSize(1280, 840), QSize(420, 820)}) {
            m_window->resize(size);
            for (const char* scheme : {"light", "dark"}) {
                m_themeController->setPreference(QString::fromLatin1(scheme));
                // Lets the screens repaint in the new palette before the grab.
                QTest::qWait(300);
                int part = 0;
                for (const QString& target : scrollTargets) {
                    if (!target.isEmpty())
                        scrollTo(find(target));
                    QTest::qWait(100);
                    m_window->grabWindow().save(
                        QStringLiteral("%1/you-%2%3-%4-%5x%6.png")
                            .arg(dir, name, part ? QString::number(part) : QString(), QLatin1String(scheme))
                            .arg(size.width())
                            .arg(size.height()));
                    ++part;
                }
            }
        }
        // Restores the earlier preference and the wide size, so the test's later steps see the
        // window as it was before.
        m_themeController->setPreference(before);
        m_window->resize(1280, 840);
        QTest::qWait(200);
    }

    // A visible text item anywhere in the window (the dialog lives in the overlay) shows it.
    static bool showsText(QQuickItem* item, const QString& text) {
        // An invisible item hides its whole subtree, so text in a closed dialog does not count.
        // The search goes depth first over childItems and compares the whole text property
        // exactly.
        if (!item->isVisible())
            return false;
        if (item->property("text").toString() == text)
            return true;
        for (QQuickItem* child : item->childItems())
            if (showsText(child, text))
                return true;
        return false;
    }
    bool showsText(const QString& text) const { return showsText(m_window->contentItem(), text); }

    // Shows what the You stack now holds on top.
    void followStack() {
        // Setting the route makes the Loader swap screens; a route with no component in the host
        // shows nothing.
        m_window->setProperty("route", m_root->navigation()->currentRoute(QStringLiteral("You")));
        QTest::qWait(50);
    }

    void openHub() {
        QVERIFY(m_root->navigation()->navigate(QStringLiteral("You"), QStringLiteral("Hub")));
        followStack();
        QVERIFY(waitFor("you-screen"));
    }

    // Presses a row that opens a screen of the You stack and shows it.
    void open(const QString& rowId, const QString& route, const QString& screenId) {
        click(rowId);
        // Waits for the navigation to reach the route before following it, so the host never loads
        // the screen of the route left behind.
        QTRY_COMPARE(m_root->navigation()->currentRoute(QStringLiteral("You")), route);
        followStack();
        QVERIFY2(waitFor(screenId), qPrintable(screenId));
    }

    void back(const QString& screenId) {
        // After the back button, the host follows whatever the stack now holds and must show the
        // expected screen.
        click("btn-back");
        followStack();
        QVERIFY2(waitFor(screenId), qPrintable(screenId));
    }

private slots:
    void initTestCase() {
        // Runs once for the whole test: one sandbox, the fonts, and a theme controller whose fixed
        // system scheme is dark only when TOLLVANE_SCHEME says "dark".
        m_sandbox = std::make_unique<SandboxFixture>();
        ui::installFonts();
        const bool dark = qEnvironmentVariable("TOLLVANE_SCHEME") == QLatin1String("dark");
        m_appearance = std::make_unique<ui::FixedSystemAppearance>(
            dark ? ui::ColorScheme::Dark : ui::ColorScheme::Light, true);
        m_themeController = std::make_unique<ui::ThemeController>(m_themeStore, m_appearance.get());
        ui::ThemeController::setInstance(m_themeController.get());
        awaitTask(m_themeController->load());
        // Replaces the system opener with one that only reports success, so link taps open nothing
        // outside the test.
        core::setSystemUrlOpener([](const QUrl&) { return true; });
    }

    void init() {
        // Puts the sandbox back to a signed-in state and clears session memory, so no session
        // carries over from the previous test.
        m_sandbox->resetAndSignIn();
        core::clearSessionMemory();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_rootOwner = std::make_unique<core::AppContext>(options);
        m_root = m_rootOwner.get();
        core::AppContext::setInstance(m_root);
        awaitTask(m_root->start());
        // Completes sign-in with a session issued for the responder, then waits up to 15 s for the
        // context to go idle before marking navigation ready, so the screens start on loaded data.
        awaitTask(m_root->completeSignIn(m_sandbox->issueSession(sandbox_fixture::kResponder),
                                         QString::fromUtf8(sandbox_fixture::kResponder)));
        QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000);
        m_root->navigation()->setReady(true);

        m_engine = std::make_unique<QQmlApplicationEngine>();
        ui::prepareEngine(*m_engine);
        m_engine->loadData(HOST_QML);
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup() {
        // Resets the theme through the shared store, then drops the engine so no screen is still
        // bound to the context. It waits for pending work and clears the global instance before
        // destroying the context.
        m_themeController->setPreference(QStringLiteral("system"));
        m_engine.reset();
        m_window = nullptr;
        if (m_root)
            QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000);
        core::AppContext::setInstance(nullptr);
        m_rootOwner.reset();
        m_root = nullptr;
    }

    void hubShowsTheAccountAndItsRowsLead() {
        openHub();
        // The subtitle is matched only up to the plan; the role is checked through the billing row
        // below.
        QTRY_COMPARE(textOf("you-profile", "title"), QStringLiteral("responder@acme.example"));
        QVERIFY(
            textOf("you-profile", "subtitle").startsWith(QStringLiteral("Acme Production · Business · ")));
        QCOMPARE(textOf("you-notifications-settings", "subtitle"),
                 QStringLiteral("2 device(s) · critical alerts"));
        QCOMPARE(textOf("you-tool-billing", "subtitle"), QStringLiteral("Business · owner"));
        QVERIFY(find("you-tool-escalation"));
        shoot("hub", {QString(), QStringLiteral("you-tool-escalation")});

        // Appearance: the pressed preference is the theme's.
        click("appearance-dark");
        QTRY_COMPARE(m_themeController->preferenceName(), QStringLiteral("dark"));
        // The pressed button reports itself as selected, matching the theme's stored preference.
        QVERIFY(find("appearance-dark")->property("selected").toBool());
        click("appearance-system");
        QTRY_COMPARE(m_themeController->preferenceName(), QStringLiteral("system"));

        // A row of a screen built elsewhere leads to its route by name.
        click("you-tool-change-requests");
        QTRY_COMPARE(m_root->navigation()->currentRoute(QStringLiteral("You")),
                     QStringLiteral("ChangeRequests"));
        // The host was not followed, so the hub is still shown; popping puts the You stack back on
        // Hub before the next row is clicked.
        QVERIFY(m_root->navigation()->pop());
        // The incidents row opens the inbox on its own tab.
        click("you-notifications-incidents");
        // The incidents row leads to the Inbox route of the Incidents stack, not of You.
        QTRY_COMPARE(m_root->navigation()->currentRoute(QStringLiteral("Incidents")),
                     QStringLiteral("Inbox"));
    }

    void settingsThenSignOutAsksFirst() {
        openHub();
        open("you-tool-settings", "Settings", "settings-screen");
        // Workspace options are found by slug and devices by id, so these ids come from the
        // sandbox's data for the responder.
        QVERIFY(waitFor("org-option-acme-prod"));
        QVERIFY(find("org-option-acme-staging"));
        QCOMPARE(textOf("settings-device-dev_1", "title"), QStringLiteral("Vesperline ios"));
        QVERIFY(find("btn-settings-revoke-dev_2"));
        // The responder is an owner here, as the hub's billing row shows, so the screen has no
        // read-only note.
        QVERIFY(!find("settings-read-only"));
        // No local-authentication rows on this desktop.
        QVERIFY(!find("input-settings-app-lock"));
        QVERIFY(!find("btn-lock-app-now"));
        QVERIFY(find("input-settings-hide-details"));
        shoot("settings", {QString(), QStringLiteral("btn-save-device-prefs"),
                           QStringLiteral("link-active-sessions"), QStringLiteral("link-help-terms")});

        // Saving on this desktop ends in the facility's failure, shown in the danger callout.
        click("btn-save-device-prefs");
        // The result callout appears only after the save completes, so waitFor covers the round
        // trip.
        QVERIFY(waitFor("settings-result"));
        QCOMPARE(textOf("settings-result", "title"), QStringLiteral("Something went wrong"));
        shoot("settings-save-failed", {QStringLiteral("settings-result")});

        // The device's revoke asks first; cancelling sends nothing.
        click("btn-settings-revoke-dev_2");
        QVERIFY(waitFor("btn-confirm-accept"));
        QCOMPARE(textOf("btn-confirm-accept", "label"), QStringLiteral("Revoke"));
        QVERIFY(showsText(QStringLiteral("Revoke push device?")));
        shoot("settings-revoke-confirm");
        click("btn-confirm-cancel");
        // Cancelling closes the dialog, and the device row remains.
        QTRY_VERIFY(!find("btn-confirm-accept"));
        QVERIFY(find("settings-device-dev_2"));

        // Sign out: asked first; cancel keeps the session.
        click("btn-sign-out");
        QVERIFY(waitFor("btn-confirm-accept"));
        QCOMPARE(textOf("btn-confirm-accept", "label"), QStringLiteral("Sign out"));
        QVERIFY(showsText(QStringLiteral("Sign out of Tollvane?")));
        QVERIFY(showsText(
            QStringLiteral("You will stop receiving on-call pages on this device until you sign in again.")));
        shoot("settings-sign-out-confirm");
        click("btn-confirm-cancel");
        QTRY_VERIFY(!find("btn-confirm-accept"));
        // After cancelling, the session is still signed in; only the second press, accepted, signs
        // out.
        QVERIFY(m_root->session()->signedIn());
        click("btn-sign-out");
        click("btn-confirm-accept");
        QTRY_VERIFY_WITH_TIMEOUT(!m_root->session()->signedIn(), 15000);
        // Signing out also removes the stored session from the secure store.
        QVERIFY(!awaitTask(m_secure->getItem(QString::fromLatin1(core::SESSION_STORAGE_KEY))));
    }

    // Each drill-down of the account opens from its hub row, shows its data and goes back.
    // "This computer": switches that write this computer's store, the quiet hours shown only while
    // on, and the login item followed.
    void thisComputerSection() {
        // A stub that records the last value set and always reports success, so the switch can be
        // checked through its enabled flag.
        struct LoginItem final : core::LoginItem {
            bool enabled = false;
            bool isEnabled() const override { return enabled; }
            bool setEnabled(bool value) override {
                enabled = value;
                return true;
            }
        } loginItem;
        m_root->setLoginItem(&loginItem);
        openHub();
        open("you-tool-settings", "Settings", "settings-screen");
        QVERIFY(waitFor("input-settings-desktop-alerts"));
        // The quiet-hour times and the critical override are hidden while local quiet hours are
        // off, and they appear once the switch is on.
        QVERIFY(!find("input-settings-local-quiet-start"));
        QVERIFY(!find("input-settings-quiet-critical"));

        click("input-settings-local-quiet-hours");
        QTRY_VERIFY(m_root->desktop()->quietHours());
        QVERIFY(waitFor("input-settings-local-quiet-start"));
        QVERIFY(find("input-settings-quiet-critical"));
        click("input-settings-keep-in-tray");
        QTRY_VERIFY(m_root->desktop()->keepRunningInTray());
        // The tray switch is written to the key-value store as "1".
        QCOMPARE(awaitTask(m_keyValue->getItem(QString::fromLatin1(core::DESKTOP_KEEP_IN_TRAY_KEY))),
                 std::optional<QString>(QStringLiteral("1")));
        click("input-settings-start-at-login");
        QTRY_VERIFY(loginItem.enabled);
        QVERIFY(m_root->desktop()->startAtLogin());
        shoot("settings-this-computer", {QStringLiteral("input-settings-desktop-alerts")});

        click("input-settings-desktop-alerts");
        // Turning desktop alerts off hides the critical-only option that depends on them.
        QTRY_VERIFY(!m_root->desktop()->alertsEnabled());
        QTRY_VERIFY(!find("input-settings-only-critical"));
        // The stub lives on this function's stack, so it is detached before the function returns.
        m_root->setLoginItem(nullptr);
    }

    void accountScreensOpenFromTheHub_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        // Waiting for an id that only shows once the screen's request has returned, rather than
        // for the screen itself, makes the screenshot and the back step happen on loaded data.
        QTest::addColumn<QString>("ready"); // an id that shows once the data arrived
        QTest::newRow("sessions") << "you-tool-sessions"
                                  << "Sessions"
                                  << "sessions-screen"
                                  << "btn-sessions-revoke-all";
        QTest::newRow("portfolio") << "you-tool-portfolio"
                                   << "Portfolio"
                                   << "portfolio-screen"
                                   << "portfolio-org-org_acme_staging";
        QTest::newRow("passkeys") << "you-tool-passkeys"
                                  << "Passkeys"
                                  << "passkeys-screen"
                                  << "passkeys-status";
        QTest::newRow("billing") << "you-tool-billing"
                                 << "Billing"
                                 << "billing-screen"
                                 << "billing-plan";
    }
    void accountScreensOpenFromTheHub() {
        QFETCH(QString, row);
        QFETCH(QString, route);
        QFETCH(QString, screen);
        QFETCH(QString, ready);
        openHub();
        open(row, route, screen);
        QVERIFY(waitFor(ready));
        // A short pause lets the screen settle before the screenshots.
        QTest::qWait(300);
        // The file name is the screen id up to its first '-', so "sessions-screen" gives
        // "sessions".
        shoot(screen.section('-', 0, 0));
        back("you-screen");
    }

    // "Sign out everywhere" asks first, then ends the session.
    void signOutEverywhereAsksThenEndsTheSession() {
        openHub();
        open("you-tool-sessions", "Sessions", "sessions-screen");
        QVERIFY(waitFor("btn-sessions-revoke-all"));
        click("btn-sessions-revoke-all");
        QVERIFY(waitFor("btn-confirm-accept"));
        QVERIFY(showsText(QStringLiteral("Sign out everywhere?")));
        QCOMPARE(textOf("btn-confirm-accept", "label"), QStringLiteral("Sign out all"));
        shoot("sessions-confirm-all");
        click("btn-confirm-accept");
        // Accepting ends this client's session within 15 s.
        QTRY_VERIFY_WITH_TIMEOUT(!m_root->session()->signedIn(), 15000);
    }
};

TOLLVANE_TEST_MAIN(TestYouUi)
#include "tst_you_ui.moc"
