// The You hub and the settings screen in the real signed-in window, offscreen, against the
// in-process sandbox: the header's profile button opens the hub, its rows and appearance buttons
// work, Ctrl+, opens Settings from another tab, and signing out asks first and ends at the sign-in
// screen. With TOLLVANE_SCREENSHOT_DIR set, the screens are also saved in both palettes and at a
// compact width.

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

class TestYouUi : public QObject {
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
    QString textOf(const QString& id, const char* property = "text") const {
        return quick_driver::textOf(m_window, id, property);
    }

    // Scrolls the screen so the item is inside the window.
    void scrollTo(QQuickItem* item) {
        QQuickItem* flick = item->parentItem();
        while (flick && !flick->inherits("QQuickFlickable"))
            flick = flick->parentItem();
        if (!flick)
            return;
        auto* content = flick->property("contentItem").value<QQuickItem*>();
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal maxY = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
        flick->setProperty("contentY", std::clamp<qreal>(y - 80, 0, maxY));
        QTest::qWait(50);
    }

    void click(const QString& id) {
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
        const QString dir = qEnvironmentVariable("TOLLVANE_SCREENSHOT_DIR");
        if (dir.isEmpty())
            return;
        const QString before = m_theme.controller->preferenceName();
        for (const QSize size : {QSize(1280, 840), QSize(420, 820)}) {
            m_window->resize(size);
            for (const char* scheme : {"light", "dark"}) {
                m_theme.controller->setPreference(QString::fromLatin1(scheme));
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
        m_theme.controller->setPreference(before);
        m_window->resize(1280, 840);
        QTest::qWait(200);
    }

    // A visible text item anywhere in the window (the dialog lives in the overlay) shows it.
    static bool showsText(QQuickItem* item, const QString& text) {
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

    void openHub() {
        click("header-profile");
        QVERIFY(waitFor("you-screen"));
        QTRY_VERIFY(!find("stack-You")->property("busy").toBool());
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
        core::setSystemUrlOpener([](const QUrl&) { return true; });
    }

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
        m_theme.controller->setPreference(QStringLiteral("system"));
        m_engine.reset();
        m_window = nullptr;
        auth::setAuthServices({});
        m_app.destroy();
        m_root = nullptr;
    }

    void hubShowsTheAccountAndItsRowsLead() {
        openHub();
        QCOMPARE(textOf("you-profile", "title"), QStringLiteral("responder@acme.example"));
        QVERIFY(
            textOf("you-profile", "subtitle").startsWith(QStringLiteral("Acme Production · Business · ")));
        QCOMPARE(textOf("you-notifications-settings", "subtitle"),
                 QStringLiteral("2 device(s) · critical alerts"));
        QCOMPARE(textOf("you-tool-billing", "subtitle"), QStringLiteral("Business · owner"));
        QVERIFY(find("you-tool-escalation"));
        shoot("hub", {QString(), QStringLiteral("you-tool-escalation")});

        // Appearance: the pressed preference is the theme's.
        click("appearance-dark");
        QTRY_COMPARE(m_theme.controller->preferenceName(), QStringLiteral("dark"));
        QVERIFY(find("appearance-dark")->property("selected").toBool());
        click("appearance-system");
        QTRY_COMPARE(m_theme.controller->preferenceName(), QStringLiteral("system"));

        // A row of another issue's screen leads to its route (a titled placeholder until it exists).
        click("you-tool-change-requests");
        QTRY_COMPARE(m_root->navigation()->currentRoute(QStringLiteral("You")),
                     QStringLiteral("ChangeRequests"));
        QTRY_VERIFY(!find("stack-You")->property("busy").toBool());
        click("btn-back");
        QVERIFY(waitFor("you-screen"));
        QTRY_VERIFY(!find("stack-You")->property("busy").toBool());
        // The incidents row opens the inbox on its own tab.
        click("you-notifications-incidents");
        QVERIFY(waitFor("incident-inbox-screen"));
    }

    void settingsThenSignOutAsksFirst() {
        openHub();
        click("you-tool-settings");
        QVERIFY(waitFor("settings-screen"));
        QTRY_VERIFY(!find("stack-You")->property("busy").toBool());
        QVERIFY(find("org-option-acme-prod"));
        QVERIFY(find("org-option-acme-staging"));
        QCOMPARE(textOf("settings-device-dev_1", "title"), QStringLiteral("Vesperline ios"));
        QVERIFY(find("btn-settings-revoke-dev_2"));
        QVERIFY(!find("settings-read-only"));
        // No local-authentication rows on this desktop.
        QVERIFY(!find("input-settings-app-lock"));
        QVERIFY(!find("btn-lock-app-now"));
        QVERIFY(find("input-settings-hide-details"));
        shoot("settings", {QString(), QStringLiteral("btn-save-device-prefs"),
                           QStringLiteral("link-active-sessions"), QStringLiteral("link-help-terms")});

        // Saving on this desktop ends in the facility's failure, shown in the danger callout.
        click("btn-save-device-prefs");
        QVERIFY(waitFor("settings-result"));
        QCOMPARE(textOf("settings-result", "title"), QStringLiteral("Something went wrong"));
        shoot("settings-save-failed", {QStringLiteral("settings-result")});

        // The device's revoke asks first; cancelling sends nothing.
        click("btn-settings-revoke-dev_2");
        QVERIFY(waitFor("btn-confirm-accept"));
        QCOMPARE(textOf("btn-confirm-accept", "label"), QStringLiteral("Revoke"));
        shoot("settings-revoke-confirm");
        click("btn-confirm-cancel");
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
        QVERIFY(m_root->session()->signedIn());
        click("btn-sign-out");
        click("btn-confirm-accept");
        QVERIFY(waitFor("signin-screen", 15000));
        QVERIFY(!m_root->session()->signedIn());
    }

    // Each drill-down of the account opens from its hub row, shows its data and goes back.
    void accountScreensOpenFromTheHub_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("ready"); // an id that shows once the data arrived
        QTest::newRow("sessions") << "you-tool-sessions"
                                  << "sessions-screen"
                                  << "btn-sessions-revoke-all";
        QTest::newRow("portfolio") << "you-tool-portfolio"
                                   << "portfolio-screen"
                                   << "portfolio-org-org_acme_staging";
        QTest::newRow("passkeys") << "you-tool-passkeys"
                                  << "passkeys-screen"
                                  << "passkeys-status";
        QTest::newRow("billing") << "you-tool-billing"
                                 << "billing-screen"
                                 << "billing-plan";
    }
    void accountScreensOpenFromTheHub() {
        QFETCH(QString, row);
        QFETCH(QString, screen);
        QFETCH(QString, ready);
        openHub();
        click(row);
        QVERIFY(waitFor(screen));
        QVERIFY(waitFor(ready));
        QTRY_VERIFY(!find("stack-You")->property("busy").toBool());
        QTest::qWait(300);
        shoot(screen.section('-', 0, 0));
        click("btn-back");
        QVERIFY(waitFor("you-screen"));
    }

    // "Sign out everywhere" asks first, then ends at the sign-in screen.
    void signOutEverywhereEndsAtSignIn() {
        openHub();
        click("you-tool-sessions");
        QVERIFY(waitFor("sessions-screen"));
        QTRY_VERIFY(!find("stack-You")->property("busy").toBool());
        click("btn-sessions-revoke-all");
        QVERIFY(waitFor("btn-confirm-accept"));
        QVERIFY(showsText(QStringLiteral("Sign out everywhere?")));
        QCOMPARE(textOf("btn-confirm-accept", "label"), QStringLiteral("Sign out all"));
        shoot("sessions-confirm-all");
        click("btn-confirm-accept");
        QVERIFY(waitFor("signin-screen", 15000));
        QVERIFY(!m_root->session()->signedIn());
    }

    void ctrlCommaOpensSettingsFromAnotherTab() {
        click("tab-Incidents");
        QVERIFY(waitFor("incident-inbox-screen"));
        QTest::keyClick(m_window, Qt::Key_Comma, Qt::ControlModifier);
        QVERIFY(waitFor("settings-screen"));
        QCOMPARE(m_root->navigation()->currentRoute(QStringLiteral("You")), QStringLiteral("Settings"));
    }
};

QTEST_MAIN(TestYouUi)
#include "tst_you_ui.moc"
