// The On-call tab in the real window, offscreen, against the in-process sandbox: a shift added in
// the form survives a workspace refresh and is saved; removing an override asks first; a read-only
// role sees no editing control.
// With TOLLVANE_SCREENSHOT_DIR set, each step is also saved as a PNG there.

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

// The sandbox is created once for the whole class and reset and signed in before each test. Each
// test then builds its own app root, engine and window in openOnCall, and cleanup tears them down,
// so no window state carries between tests.
class TestScheduleUi : public QObject {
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
    // The file name combines the step, the theme scheme and the window size. The same step taken
    // under another theme or size then gets a separate file.
    void shoot(const QString& name, int settleMs = 300) {
        quick_driver::screenshot(m_window,
                                 QStringLiteral("%1-%2-%3x%4.png")
                                     .arg(name, m_theme.schemeName())
                                     .arg(m_window->width())
                                     .arg(m_window->height()),
                                 settleMs);
    }
    // Scans the sandbox's request log for entries whose method and path both match exactly. Each
    // match adds the bool's value of 1.
    int countRequests(const QString& method, const QString& path) {
        int n = 0;
        for (const auto& entry : m_sandbox->requestLog()) {
            const QJsonObject e = entry.toObject();
            n += e.value("method").toString() == method && e.value("path").toString() == path;
        }
        return n;
    }
    // Scrolls the screen so that the item is in view (the screen is a Flickable's content).
    void bringIntoView(const QString& id) {
        QQuickItem* item = find(id);
        QVERIFY2(item, qPrintable(id));
        for (QQuickItem* parent = item->parentItem(); parent; parent = parent->parentItem()) {
            if (parent->inherits("QQuickFlickable")) {
                QQuickItem* content = parent->property("contentItem").value<QQuickItem*>();
                const QPointF at = item->mapToItem(content, QPointF(0, 0));
                const qreal maxY =
                    std::max<qreal>(0, parent->property("contentHeight").toReal() - parent->height());
                parent->setProperty("contentY", std::clamp<qreal>(at.y() - 80, 0, maxY));
                QTest::qWait(50);
                return;
            }
        }
    }

    // The order matters. The root is created for the sandbox URL and auth services are installed
    // before Main.qml loads. The window is shown and exposed before the root follows it, and
    // sign-in completes before the tab is opened. The final waits need the sandbox's schedule
    // slot, override ov_1 and team schedule rows to be on screen.
    void openOnCall(const char* email, QSize size) {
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
        // The default responder reuses the sandbox's own token; any other e-mail gets a freshly
        // issued session.
        const QString token = QString(email) == QLatin1String(sandbox_fixture::kResponder)
                                  ? m_sandbox->token()
                                  : m_sandbox->issueSession(email);
        awaitTask(m_root->completeSignIn(token, QString::fromUtf8(email)));
        // The idle result is turned into a bool so the macro can test it, and the call allows up
        // to 15 s.
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000);
        click("tab-OnCall");
        QVERIFY(waitFor("oncall-schedule-screen"));
        QVERIFY(waitFor("slot-slot-weekday-day"));
        QVERIFY(waitFor("override-ov_1"));
        QVERIFY(waitFor("team-schedule-ts_platform"));
        QTest::qWait(300);
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
        // URL opens are answered with true and go nowhere, so no test launches an external
        // browser.
        core::setSystemUrlOpener([](const QUrl&) { return true; });
    }

    void init() { m_sandbox->resetAndSignIn(); }

    // The engine is reset before the auth services are cleared and the app is destroyed.
    void cleanup() {
        m_engine.reset();
        m_window = nullptr;
        auth::setAuthServices({});
        m_app.destroy();
        m_root = nullptr;
    }

    void addShiftSurvivesARefreshAndSaves() {
        openOnCall(sandbox_fixture::kResponder, QSize(1280, 900));
        shoot("oncall-regular");
        QVERIFY(find("oncall-schedule-screen")->property("width").toReal() > 0);

        bringIntoView("input-shift-name");
        QVERIFY(quick_driver::type(m_window, "input-shift-name", "Sunday cover"));
        QVERIFY(quick_driver::type(m_window, "input-shift-email", "dana.kim@acme.example"));
        // Clicks the Sunday chip, then Mon to Fri; after the add, coverage must read full 7 days.
        click("btn-shift-day-0");
        for (int day : {1, 2, 3, 4, 5})
            click(QStringLiteral("btn-shift-day-%1").arg(day));
        click("btn-add-shift");
        QTRY_COMPARE(quick_driver::textOf(m_window, "schedule-coverage", "title"),
                     QStringLiteral("Full 7-day coverage"));
        // Adding a shift only changes the form; no PUT is sent until Save is clicked.
        QCOMPARE(countRequests("PUT", "/v1/on-call/schedule"), 0);

        // The 30-second refresh brings the same schedule: the new shift stays.
        awaitTask(m_root->refresh()->refresh());
        QTest::qWait(100);
        QCOMPARE(quick_driver::textOf(m_window, "schedule-coverage", "title"),
                 QStringLiteral("Full 7-day coverage"));
        bringIntoView("btn-save-schedule");
        shoot("oncall-added-shift");

        click("btn-save-schedule");
        QTRY_COMPARE_WITH_TIMEOUT(countRequests("PUT", "/v1/on-call/schedule"), 1, 10000);
        QVERIFY(waitFor("schedule-save-result"));
        QTRY_COMPARE(quick_driver::textOf(m_window, "schedule-save-result", "title"),
                     QStringLiteral("Schedule updated"));
        // After the save, the app's stored schedule holds 4 slots, which includes the one added
        // above.
        QCOMPARE(m_root->onCall()->schedule().slotList.size(), 4);
        bringIntoView("schedule-save-result");
        shoot("oncall-saved");

        // Removing an override asks first; cancelling sends nothing.
        bringIntoView("btn-delete-override-ov_1");
        click("btn-delete-override-ov_1");
        QVERIFY(waitFor("btn-confirm-accept"));
        shoot("oncall-remove-override");
        // Cancel is tried first, so zero DELETE requests prove that cancelling sends nothing. Then
        // the same button is clicked and accepted, and exactly one DELETE is expected.
        click("btn-confirm-cancel");
        QTRY_VERIFY(!find("btn-confirm-accept"));
        QCOMPARE(countRequests("DELETE", "/v1/on-call/overrides/ov_1"), 0);
        click("btn-delete-override-ov_1");
        click("btn-confirm-accept");
        QTRY_COMPARE(countRequests("DELETE", "/v1/on-call/overrides/ov_1"), 1);
        QTRY_VERIFY(!find("btn-delete-override-ov_1"));
    }

    void compactWidth() {
        openOnCall(sandbox_fixture::kResponder, QSize(390, 844));
        shoot("oncall-compact");
        bringIntoView("input-shift-name");
        shoot("oncall-compact-forms");
        bringIntoView("btn-submit-handoff");
        shoot("oncall-compact-handoff");
    }

    void readOnlyRoleSeesNoEditingControl() {
        openOnCall("viewer@acme.example", QSize(1280, 900));
        QVERIFY(waitFor("oncall-readonly"));
        shoot("oncall-readonly");
        // Each control is looked for by id and must be absent for the viewer role, not merely
        // disabled.
        for (const char* id :
             {"btn-save-schedule", "input-shift-name", "btn-add-shift", "btn-apply-override",
              "btn-remove-slot-slot-weekday-day", "btn-delete-override-ov_1", "btn-submit-handoff",
              "btn-swap-approve-sw_3", "btn-swap-decline-sw_3", "btn-request-swap"})
            QVERIFY2(!find(id), id);
        // The enable switch is still shown to viewers but must be disabled.
        QVERIFY(!find("input-schedule-enabled")->isEnabled());
    }
};

TOLLVANE_TEST_MAIN(TestScheduleUi)
#include "tst_schedule_ui.moc"
