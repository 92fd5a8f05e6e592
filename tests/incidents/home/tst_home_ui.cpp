// The home screen's real QML offscreen, signed in to the in-process sandbox and driven by
// automation id. With TOLLVANE_SCREENSHOT_DIR set, both palettes are saved there at two sizes.

#include <test_main.h>

#include <quick_driver.h>
#include <sandbox_fixture.h>
#include <ui_test_fixture.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

using namespace tollvane;
using sandbox_fixture::SandboxFixture;

namespace {

// Loaded by init() through loadData, so only HomeScreen is built inside a bare Window rather than
// the app's whole window; its 1280x840 is the size that shootBothPalettes and the layout test put
// back after resizing.
const char HOST_QML[] = "import QtQuick\n"
                        "import Tollvane.Ui\n"
                        "import Tollvane.Incidents.Home\n"
                        "Window {\n"
                        "    width: 1280; height: 840; visible: true\n"
                        "    color: Theme.colors.background\n"
                        "    HomeScreen { anchors.fill: parent }\n"
                        "}\n";

} // namespace

// Each test gets a freshly reset sandbox, a new AppContext signed in as the responder and a new
// engine and window from init(); cleanup() tears all of them down again.
class TestHomeUi : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // Installed once in initTestCase; its controller switches between the light and dark palettes
    // in shootBothPalettes.
    ui_test_fixture::TestTheme m_theme;
    ui_test_fixture::TestRoot m_app;
    // Not owned here: set from m_app.create in init and cleared in cleanup right after
    // m_app.destroy().
    core::AppContext* m_root = nullptr;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Taken from the engine's root objects, so it lives only as long as m_engine and is nulled
    // when the engine is reset.
    QQuickWindow* m_window = nullptr;

    QQuickItem* find(const QString& id) const { return quick_driver::find(m_window, id); }
    bool waitFor(const QString& id, int timeoutMs = 10000) {
        return quick_driver::waitFor(m_window, id, timeoutMs);
    }
    QString textOf(const QString& id) const { return quick_driver::textOf(m_window, id); }

    // Scrolls the screen so the item is inside the window.
    void scrollTo(QQuickItem* item) {
        // Walks up the parents to the nearest Flickable, because only that ancestor's contentY
        // moves the item.
        QQuickItem* flick = item->parentItem();
        while (flick && !flick->inherits("QQuickFlickable"))
            flick = flick->parentItem();
        QVERIFY(flick);
        auto* content = flick->property("contentItem").value<QQuickItem*>();
        // The item's offset inside the scrolled content, which is what contentY is measured
        // against.
        const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
        const qreal maxY = std::max<qreal>(0, flick->property("contentHeight").toReal() - flick->height());
        // Aims 80 px above the item and clamps to the scrollable range; with contentHeight 2000
        // and a height of 840, maxY is 1160, so an item at 1500 scrolls to 1160 and one at 40
        // scrolls to 0.
        flick->setProperty("contentY", std::clamp<qreal>(y - 80, 0, maxY));
        // Gives the scene a moment to apply the new contentY before callers map the item's
        // position.
        QTest::qWait(50);
    }

    void click(const QString& id) {
        QVERIFY2(waitFor(id), qPrintable(id + " not shown"));
        QQuickItem* item = find(id);
        scrollTo(item);
        // The item's centre in scene coordinates, which is what QTest::mouseClick on the window
        // expects.
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        // Checked so that a press which would land outside the window fails here with the id
        // instead of silently hitting nothing.
        QVERIFY2(QRectF(QPointF(0, 0), m_window->size()).contains(centre),
                 qPrintable(id + " outside the window"));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // `scrollTarget`: an automation id to scroll into view first.
    void shootBothPalettes(const QString& name, const QString& scrollTarget = QString()) {
        const QString dir = qEnvironmentVariable("TOLLVANE_SCREENSHOT_DIR");
        // Without the variable no screenshots are taken and nothing is resized, so an ordinary run
        // skips this entirely.
        if (dir.isEmpty())
            return;
        // Three sizes times two schemes give six PNGs per name, for example
        // home-signed-in-dark-960x640.png.
        for (const QSize size : {QSize(1280, 840), QSize(960, 640), QSize(480, 800)}) {
            m_window->resize(size);
            for (const char* scheme : {"light", "dark"}) {
                m_theme.controller->setPreference(QString::fromLatin1(scheme));
                // Leaves time for the palette change and the re-layout after the resize before
                // grabbing.
                QTest::qWait(250);
                if (!scrollTarget.isEmpty())
                    scrollTo(find(scrollTarget));
                // The first arg fills %1 to %3 with directory, name and scheme, then width and
                // height fill %4 and %5.
                m_window->grabWindow().save(QStringLiteral("%1/home-%2-%3-%4x%5.png")
                                                .arg(dir, name, QLatin1String(scheme))
                                                .arg(size.width())
                                                .arg(size.height()));
            }
        }
        // Puts back the light palette and the default size so the rest of the calling test sees
        // the state it had before the screenshots.
        m_theme.controller->setPreference(QStringLiteral("light"));
        m_window->resize(1280, 840);
        QTest::qWait(100);
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
    }

    // The app is started, signed in and idle before any QML loads, so HomeScreen binds to a feed
    // that has already been fetched.
    void init() {
        m_sandbox->resetAndSignIn();
        m_root = m_app.create(m_sandbox->baseUrl());
        awaitTask(m_root->start());
        awaitTask(
            m_root->completeSignIn(m_sandbox->token(), QString::fromLatin1(sandbox_fixture::kResponder)));
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000);
        // Marked ready only after sign-in has settled.
        m_root->navigation()->setReady(true);

        m_engine = std::make_unique<QQmlApplicationEngine>();
        ui::prepareEngine(*m_engine);
        m_engine->loadData(HOST_QML);
        // A QML error leaves no root objects; failing here stops the test before m_window is used.
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup() {
        // The engine goes first, so the window and its bindings are gone before the AppContext
        // they read is destroyed.
        m_engine.reset();
        m_window = nullptr;
        m_app.destroy();
        m_root = nullptr;
    }

    void dashboardShowsTheFeedAndTheFiringTileOpensTheTopIncident() {
        QVERIFY(waitFor("home-screen"));
        // Firing plus investigating is the number the headline reports, e.g. 3 firing and 2
        // investigating give "5 need you now".
        const int actionable = m_root->feed()->counts().firing + m_root->feed()->counts().investigating;
        // More than one, so the plural wording of the texts below is what gets checked.
        QVERIFY(actionable > 1);
        // QTRY because the headline text may still be updating when the screen first appears.
        QTRY_COMPARE(textOf("home-headline"), QStringLiteral("%1 need you now").arg(actionable));
        QCOMPARE(textOf("home-workspace-pill"), QStringLiteral("Acme Production"));
        QVERIFY(waitFor("home-attention-incidents"));
        QCOMPARE(find("home-attention-incidents")->property("title").toString(),
                 QStringLiteral("%1 incidents need attention").arg(actionable));
        QVERIFY(waitFor("home-quick-declare"));
        QVERIFY(waitFor("home-open-incident"));
        shootBothPalettes("signed-in");

        // Quick actions: one row of four on a regular window, two rows of two on a phone-sized one.
        QQuickItem* declare = find("home-quick-declare");
        QQuickItem* uptime = find("home-quick-uptime");
        // The width of the row that holds the quick-action tiles.
        const qreal rowWidth = declare->parentItem()->width();
        QCOMPARE(declare->y(), uptime->y());
        // Same top edge and each tile at least 22% of the row: four tiles share one row at full
        // size.
        QVERIFY(declare->width() >= 0.22 * rowWidth);
        m_window->resize(480, 800);
        // After shrinking to phone size the override tile drops below declare; QTRY waits for the
        // re-layout.
        QTRY_VERIFY(find("home-quick-override")->y() > declare->y());
        // Each tile now takes at least 46% of its row, so two fit per row.
        QVERIFY(declare->width() >= 0.46 * declare->parentItem()->width());
        QCOMPARE(find("home-quick-ai-triage")->y(), declare->y());
        // Restored before the lower screenshot and the click that follows.
        m_window->resize(1280, 840);
        shootBothPalettes("signed-in-lower", "home-priority-ai-triage");

        // The first firing incident in feed order is the one the firing tile is expected to open.
        QString firstFiring;
        for (const auto& incident : m_root->feed()->incidents()) {
            if (incident.status == QLatin1String("firing")) {
                firstFiring = incident.key();
                break;
            }
        }
        click("home-stat-firing");
        QTRY_COMPARE(m_root->navigation()->currentTab(), QStringLiteral("Incidents"));
        QCOMPARE(m_root->navigation()->currentRoute("Incidents"), QStringLiteral("Detail"));
        QCOMPARE(m_root->selection()->selectedIncident()->key(), firstFiring);
    }

    // Signing in again with a read-only role takes the Declare action away; three actions share the row.
    void readOnlyRoleHasNoDeclare() {
        // Declare is seen first, so its disappearance below is a change caused by the new role.
        QVERIFY(waitFor("home-quick-declare"));
        const QString viewer = m_sandbox->issueSession("viewer@acme.example");
        awaitTask(m_root->completeSignIn(viewer, QStringLiteral("viewer@acme.example")));
        // The role switch lands asynchronously after completeSignIn, hence QTRY.
        QTRY_VERIFY(m_root->session()->readOnly());
        QTRY_VERIFY(!find("home-quick-declare"));
        QVERIFY(waitFor("home-quick-ai-triage"));
        // With declare gone, AI triage sits on the same row as uptime.
        QCOMPARE(find("home-quick-ai-triage")->y(), find("home-quick-uptime")->y());
        shootBothPalettes("read-only");
    }

    void failedRefreshShowsTheBannerAndRetryClearsIt() {
        // The sandbox answers the home endpoint with 503, so the next refresh fails.
        m_sandbox->control("POST", "/__sandbox/faults",
                           QJsonObject{{"path", "/v1/mobile/home"}, {"status", 503}});
        awaitTask(m_root->refresh()->refresh());
        QVERIFY(waitFor("home-error-banner"));
        QVERIFY(waitFor("home-headline")); // the rest keeps the last good data
        shootBothPalettes("error");
        // The fault is lifted before retrying, so the retry's request succeeds and the banner can
        // go.
        m_sandbox->control("DELETE", "/__sandbox/faults");
        QQuickItem* banner = find("home-error-banner");
        scrollTo(banner);
        // Called directly rather than clicked, so the banner's own retry method is what gets
        // exercised.
        QMetaObject::invokeMethod(banner, "retry");
        QTRY_VERIFY_WITH_TIMEOUT(!find("home-error-banner"), 15000);
    }
};

TOLLVANE_TEST_MAIN(TestHomeUi)
#include "tst_home_ui.moc"
