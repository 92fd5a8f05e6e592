// The incident detail screen offscreen against the in-process sandbox, driven by automation id:
// the held declared incident, its chips, a panel opening and closing, the back bar, nothing shown
// without a held detail, the incident a deep link waits for, and an incident that left the feed.
// With TOLLVANE_SCREENSHOT_DIR set, both palettes are saved as PNGs.

#include <test_main.h>

#include <quick_driver.h>
#include <sandbox_fixture.h>
#include <ui_test_fixture.h>

#include <external_url.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

using namespace tollvane;
using sandbox_fixture::SandboxFixture;

namespace {

// Window the test builds in init. The alias `screen` lets a slot reach the screen object through
// the window's property, for example to spy on its back signal. showBackBar is set so that
// btn-detail-back exists.
const char kWindowQml[] = "import QtQuick\n"
                          "import Tollvane.Incidents.Detail\n"
                          "Window {\n"
                          "    width: 1100; height: 860; visible: true\n"
                          "    property alias screen: detail\n"
                          "    IncidentDetailScreen { id: detail; anchors.fill: parent; showBackBar: true }\n"
                          "}\n";

} // namespace

// Each slot runs against a sandbox reset in init and gets a newly created root, engine and window,
// which cleanup tears down again. The theme is the one thing kept across slots, so cleanup returns
// it to Light.
class TestDetailUi : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // Installed once in initTestCase. Its current scheme name becomes part of every screenshot
    // file name.
    ui_test_fixture::TestTheme m_theme;
    // Creates the root in init and destroys it in cleanup. m_root is only a borrowed pointer into
    // it and is nulled right after destroy().
    ui_test_fixture::TestRoot m_app;
    core::AppContext* m_root = nullptr;
    // The engine that created the window's items. cleanup resets the window before this engine.
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    // Returns null when no item with that automation id is on screen, so `!find(...)` is how the
    // slots assert that something is absent.
    QQuickItem* find(const QString& id) const { return quick_driver::find(m_window.get(), id); }
    // Polls for the id for up to timeoutMs (10 s by default) and returns false if it never
    // appears.
    bool waitFor(const QString& id, int timeoutMs = 10000) {
        return quick_driver::waitFor(m_window.get(), id, timeoutMs);
    }
    void click(const QString& id) {
        QVERIFY2(quick_driver::click(m_window.get(), id), qPrintable(id + " not clickable"));
    }
    void type(const QString& id, const QString& text) {
        QVERIFY2(quick_driver::type(m_window.get(), id, text), qPrintable(id + " did not take the text"));
    }
    // The file name pairs the shot with the scheme. "reassign-panel" is shot once before and once
    // after the switch to Dark, so it yields two files that differ only in the scheme part.
    void shoot(const QString& name) {
        const QString scheme = m_theme.schemeName();
        quick_driver::screenshot(m_window.get(), QStringLiteral("detail-%1-%2.png").arg(name, scheme));
    }

    // The bottom offset is contentHeight minus the view height, for example 2000 − 860 = 1140.
    // Content shorter than the view gives a negative offset, which is clamped to 0.
    void scrollTo(bool end) {
        QQuickItem* flick = find(QStringLiteral("detail-scroll"));
        QVERIFY(flick);
        const qreal bottom = flick->property("contentHeight").toReal() - flick->property("height").toReal();
        flick->setProperty("contentY", end ? std::max<qreal>(0, bottom) : 0);
    }
    void scrollToEnd() { scrollTo(true); }
    void scrollToTop() { scrollTo(false); }

    // Waits until the controller's dark flag matches the requested scheme, so the next shot is
    // taken in the new palette.
    void setScheme(ui::ColorScheme scheme) {
        m_theme.appearance->set(scheme, true);
        QTRY_COMPARE(m_theme.controller->isDark(), scheme == ui::ColorScheme::Dark);
    }

private slots:
    // Runs once for the whole run. The URL opener is replaced by one that always reports success,
    // so no external URL leaves the test process.
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
        core::setSystemUrlOpener([](const QUrl&) { return true; });
    }

    // Order matters: the sandbox is reset and signed in, then the root is created against its URL,
    // started and signed in as the responder. The slot waits up to 15 s for idle so the feed is
    // loaded before the window is built.
    void init() {
        m_sandbox->resetAndSignIn();
        m_root = m_app.create(m_sandbox->baseUrl());
        awaitTask(m_root->start());
        awaitTask(
            m_root->completeSignIn(m_sandbox->token(), QString::fromLatin1(sandbox_fixture::kResponder)));
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000);

        m_engine = std::make_unique<QQmlEngine>();
        ui::prepareEngine(*m_engine);
        QQmlComponent component(m_engine.get());
        // The qrc URL gives the inline QML a base URL. The Detail module import resolves through
        // the engine prepared above.
        component.setData(kWindowQml, QUrl(QStringLiteral("qrc:/detail_test/Window.qml")));
        QObject* created = component.create();
        QVERIFY2(created, qPrintable(component.errorString()));
        // qobject_cast yields null if the root object is not a QQuickWindow, and the next check
        // catches that. Either way the unique_ptr owns what was created.
        m_window.reset(qobject_cast<QQuickWindow*>(created));
        QVERIFY(m_window);
        // Waits for exposure so items have geometry before any click lands on them.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The window goes before its engine, and the root is destroyed last. Both the declared and the
    // alert slots switch to Dark, which is why the scheme is reset here.
    void cleanup() {
        m_window.reset();
        m_engine.reset();
        m_app.destroy();
        m_root = nullptr;
        setScheme(ui::ColorScheme::Light);
    }

    void declaredIncidentWithPanels() {
        // Nothing is shown while no detail is held.
        QVERIFY(!find(QStringLiteral("incident-detail-screen")));
        // Selection keys take the form kind:id. This one names a declared incident in the sandbox
        // seed.
        QVERIFY(m_root->selection()->selectKey(QStringLiteral("declared:inc_3012")));
        QVERIFY(waitFor(QStringLiteral("incident-detail-screen")));
        for (const char* id :
             {"btn-detail-back", "btn-join-bridge", "btn-incident-snooze", "btn-incident-escalate",
              "btn-incident-reassign", "btn-incident-severity", "btn-incident-comms", "btn-open-ai-assist",
              "input-ack-note", "btn-detail-resolve", "btn-detail-add-note"})
            QVERIFY2(waitFor(QString::fromLatin1(id)), id);
        // While the join button is shown, the start button must not be.
        QVERIFY(!find(QStringLiteral("btn-start-bridge")));
        QVERIFY(waitFor(QStringLiteral("btn-toggle-task-task_1")));
        QVERIFY(!find(QStringLiteral("btn-detail-add-note"))->isEnabled()); // no note yet
        shoot(QStringLiteral("declared"));
        // The narrow shot is taken only when screenshots are requested. The size is restored
        // afterwards so later clicks use the full layout.
        if (qEnvironmentVariableIsSet("TOLLVANE_SCREENSHOT_DIR")) { // the split pane's width
            m_window->resize(540, 860);
            shoot(QStringLiteral("declared-narrow"));
            m_window->resize(1100, 860);
        }
        // The similar-incidents section is awaited only after scrolling to the end. Scrolling back
        // to the top puts the chips in reach for the clicks that follow.
        scrollToEnd();
        QVERIFY(waitFor(QStringLiteral("detail-similar-incidents")));
        shoot(QStringLiteral("declared-end"));
        scrollToTop();

        // Panels: opening one closes the other; pressing its chip again closes it.
        click(QStringLiteral("btn-incident-severity"));
        QVERIFY(waitFor(QStringLiteral("btn-set-sev-P4")));
        click(QStringLiteral("btn-incident-reassign"));
        QVERIFY(waitFor(QStringLiteral("input-reassign-email")));
        QVERIFY(!find(QStringLiteral("btn-set-sev-P4")));
        // Submit stays disabled while the email field is empty.
        QVERIFY(!find(QStringLiteral("btn-submit-reassign"))->isEnabled());
        shoot(QStringLiteral("reassign-panel"));
        setScheme(ui::ColorScheme::Dark);
        shoot(QStringLiteral("reassign-panel"));
        // Pressing the same chip a second time closes its panel.
        click(QStringLiteral("btn-incident-reassign"));
        QTRY_VERIFY(!find(QStringLiteral("input-reassign-email")));

        click(QStringLiteral("btn-incident-comms"));
        QVERIFY(waitFor(QStringLiteral("input-comms-message")));
        // The channels' Flow places them when the window is next polished: until then the third
        // sits where the first is, and a press there would choose the first.
        const QPointer<QQuickItem> statusPage = find(QStringLiteral("btn-comms-channel-status_page"));
        // The QPointer turns null if the item is destroyed during the wait, so the retry never
        // touches a deleted item.
        QVERIFY(statusPage);
        // Any nonzero position means the Flow has placed this channel away from the first one,
        // which sits at the origin.
        QTRY_VERIFY(statusPage && (statusPage->x() > 0 || statusPage->y() > 0));
        click(QStringLiteral("btn-comms-channel-status_page"));
        // The submit label changing confirms that the status-page channel, not the first one, was
        // chosen.
        QTRY_COMPARE(find(QStringLiteral("btn-submit-comms"))->property("label").toString(),
                     QStringLiteral("Publish to status page"));
        shoot(QStringLiteral("comms-panel"));

        // Enter in the note field posts the note (notes are possible here); the field empties.
        type(QStringLiteral("input-ack-note"), QStringLiteral("Acquirer confirmed the timeout"));
        QVERIFY(find(QStringLiteral("btn-detail-add-note"))->isEnabled());
        // Return is sent while the note field still holds the typed text. The post is then
        // confirmed by the success banner, the emptied field and the request log.
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(waitFor(QStringLiteral("detail-success")), 10000);
        QTRY_COMPARE(find(QStringLiteral("input-ack-note"))->property("text").toString(), QString());
        QTRY_VERIFY(find(QStringLiteral("detail-success"))->property("message").toString() ==
                    QStringLiteral("Timeline note posted."));
        const QJsonArray notes = m_sandbox->requestLog();
        bool posted = false;
        // Once a request with both the notes path and the typed text is found, posted stays true.
        for (const auto& entry : notes)
            posted = posted ||
                     (entry.toObject().value("path").toString() == "/v1/declared-incidents/inc_3012/notes" &&
                      entry.toObject().value("body").toString().contains("Acquirer confirmed the timeout"));
        QVERIFY(posted);
        shoot(QStringLiteral("note-posted"));

        // The back bar reports back; the screen goes blank when the selection is cleared.
        QObject* screen = m_window->property("screen").value<QObject*>();
        // A string-based spy on the object behind the window's alias. The click must emit back
        // exactly once.
        QSignalSpy back(screen, SIGNAL(back()));
        click(QStringLiteral("btn-detail-back"));
        QCOMPARE(back.size(), 1);
        // Clearing the selection drops the held detail, so the whole screen leaves the tree.
        m_root->selection()->clear();
        QTRY_VERIFY(!find(QStringLiteral("incident-detail-screen")));
    }

    // An alert offers acknowledge but not resolve or notes. The list below must be absent, and the
    // note field is marked optional.
    void alertShowsOnlyWhatEveryIncidentOffers() {
        setScheme(ui::ColorScheme::Dark);
        QVERIFY(m_root->selection()->selectKey(QStringLiteral("alert:al_1042")));
        QVERIFY(waitFor(QStringLiteral("btn-detail-acknowledge")));
        for (const char* id :
             {"btn-incident-snooze", "btn-incident-escalate", "btn-open-logs", "btn-open-traces"})
            QVERIFY2(waitFor(QString::fromLatin1(id)), id);
        for (const char* id : {"btn-incident-reassign", "btn-detail-resolve", "btn-detail-add-note",
                               "detail-tasks-roles", "btn-start-bridge"})
            QVERIFY2(!find(QString::fromLatin1(id)), id);
        QCOMPARE(find(QStringLiteral("input-ack-note"))->property("placeholderText").toString(),
                 QStringLiteral("Note (optional)"));
        // No notes here: Enter in the note field sends nothing.
        m_sandbox->control("DELETE", "/__sandbox/requests");
        // The request log was cleared just above. After typing and Return, a 300 ms wait gives any
        // request time to go out; only GETs may appear, so nothing was posted.
        type(QStringLiteral("input-ack-note"), QStringLiteral("looking"));
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTest::qWait(300);
        for (const auto& entry : m_sandbox->requestLog())
            QVERIFY(entry.toObject().value("method").toString() == QLatin1String("GET"));
        shoot(QStringLiteral("alert"));

        // A refused acknowledgement: the failure shows at the top of the pinned bar.
        m_sandbox->control(
            "POST", "/__sandbox/faults",
            QJsonObject{{"path", "/v1/mobile/incidents/alert/al_1042/acknowledge"},
                        {"status", 409},
                        {"body", QJsonObject{{"message", "Already acknowledged by dana.kim"}}}});
        // The sandbox answers this acknowledge with the injected 409 and its message.
        click(QStringLiteral("btn-detail-acknowledge"));
        QVERIFY(waitFor(QStringLiteral("detail-error")));
        QQuickItem* error = find(QStringLiteral("detail-error"));
        // The banner's title is generic, while its message is taken from the fault's body.
        QCOMPARE(error->property("title").toString(), QStringLiteral("Action failed"));
        QCOMPARE(error->property("message").toString(), QStringLiteral("Already acknowledged by dana.kim"));
        // A failed acknowledge leaves the typed note in place.
        QCOMPARE(find(QStringLiteral("input-ack-note"))->property("text").toString(),
                 QStringLiteral("looking"));
        shoot(QStringLiteral("alert-failed"));
        // Removes the injected fault.
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    // The held incident left the feed: it stays shown, with a line in place of its actions.
    void incidentThatLeftTheFeedSaysSo() {
        QVERIFY(m_root->selection()->selectKey(QStringLiteral("alert:al_1042")));
        QVERIFY(waitFor(QStringLiteral("btn-detail-acknowledge")));
        QVERIFY(!find(QStringLiteral("detail-gone")));
        // Filtering the feed to uptime removes the held alert from the feed while it stays
        // selected.
        m_root->feed()->setKindFilter(QStringLiteral("uptime"));
        QVERIFY(waitFor(QStringLiteral("detail-gone")));
        QCOMPARE(find(QStringLiteral("detail-gone"))->property("text").toString(),
                 QStringLiteral("This incident is no longer in your feed."));
        // The title remains on screen. The actions, the note field and the sticky bar must all be
        // gone.
        QVERIFY(find(QStringLiteral("detail-title")));
        for (const char* id : {"btn-detail-acknowledge", "btn-incident-snooze", "btn-incident-escalate",
                               "input-ack-note", "detail-sticky-bar"})
            QVERIFY2(!find(QString::fromLatin1(id)), id);
        shoot(QStringLiteral("gone"));
    }

    // No detail is held while a deep link waits for its incident: the screen says which one.
    void waitingLinkShowsWhatItWaitsFor() {
        QVERIFY(!find(QStringLiteral("incident-detail-screen")));
        // A deep link to an alert id. It leaves the screen waiting rather than holding a detail.
        m_root->links()->handleIncomingLink(QStringLiteral("vesperline://incidents/alert/al_9001"));
        QVERIFY(waitFor(QStringLiteral("detail-waiting")));
        QCOMPARE(find(QStringLiteral("detail-waiting"))->property("text").toString(),
                 QString::fromUtf8("Waiting for alert incident al_9001\u2026"));
        // While waiting, the screen shows only the waiting line and no scrolling content.
        QVERIFY(!find(QStringLiteral("detail-scroll")));
        shoot(QStringLiteral("waiting"));
        // Dropping the pending link leaves nothing to show, so the screen disappears.
        m_root->links()->clearPendingDeepLink();
        QTRY_VERIFY(!find(QStringLiteral("incident-detail-screen")));
    }
};

TOLLVANE_TEST_MAIN(TestDetailUi)
#include "tst_detail_ui.moc"
