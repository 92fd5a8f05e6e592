// Screen readers: every control a person can press or type into on the main screens (sign-in, the
// shell, the inbox, the incident detail, on-call and settings) has an accessible name a person would
// understand; an automation id standing in for a name does not count. Walks the real item tree,
// offscreen, against the in-process sandbox.

#include <test_main.h>

#include <quick_driver.h>
#include <sandbox_fixture.h>
#include <ui_test_fixture.h>

#include <auth_services.h>
#include <external_url.h>

#include <QAccessible>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

using namespace tollvane;
using sandbox_fixture::SandboxFixture;

namespace {

QObject* accessibleAttached(QQuickItem* item) {
    for (QObject* child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child;
    }
    return nullptr;
}

// A control: a button, a text input that takes text, or an item that says it acts like one.
bool isControl(QQuickItem* item, QAccessible::Role role) {
    if (!item->isEnabled())
        return false;
    if (item->inherits("QQuickAbstractButton"))
        return true;
    // Text items count only when readOnly is false. An item whose readOnly property is missing
    // reads as false, so it is counted as an input.
    if ((item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) &&
        !item->property("readOnly").toBool())
        return true;
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
    case QAccessible::Link:
        return true;
    // For any other role, an item still counts when it takes focus on Tab, so a focusable custom
    // item without a control role must also carry a name.
    default:
        return item->activeFocusOnTab();
    }
}

// Builds the label for a failure line: the first non-empty objectName met walking up from the item
// (its own, if set), then its class name in brackets. With no named ancestor the path part is
// empty, giving for example " (QQuickButton)".
QString describe(QQuickItem* item) {
    QStringList path;
    for (QQuickItem* at = item; at; at = at->parentItem()) {
        if (!at->objectName().isEmpty()) {
            path.prepend(at->objectName());
            break;
        }
    }
    return QStringLiteral("%1 (%2)").arg(path.join(QLatin1Char('/')),
                                         QString::fromLatin1(item->metaObject()->className()));
}

// The controls below `root` (visible ones only) without a name a person would understand; `checked`
// counts the controls looked at.
QStringList unnamedControls(QQuickItem* root, int& checked) {
    // Matches lower-case words joined by hyphens, at least two of them. "btn-back" matches, but
    // "back" or "Back" do not.
    static const QRegularExpression automationId(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)+$"));
    QStringList out;
    // Breadth-first walk over the visual item tree, starting at root.
    QList<QQuickItem*> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem* item = pending.takeFirst();
        // An invisible or fully transparent item is dropped with its whole subtree, because its
        // children are queued only after this check.
        if (!item->isVisible() || item->opacity() == 0)
            continue;
        // Children are queued before the ignored check, so an item marked ignored is skipped
        // itself but its children are still examined.
        pending.append(item->childItems());
        QObject* attached = accessibleAttached(item);
        if (attached && attached->property("ignored").toBool())
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
        // With no accessible interface the role is NoRole, so only the type checks and Tab focus
        // in isControl can make the item a control.
        const auto role = iface ? iface->role() : QAccessible::NoRole;
        if (!isControl(item, role))
            continue;
        ++checked;
        // The interface's name wins; the attached object's name property is read only when that
        // comes back empty.
        QString name = iface ? iface->text(QAccessible::Name) : QString();
        if (name.isEmpty() && attached)
            name = attached->property("name").toString();
        if (name.trimmed().isEmpty())
            out.append(describe(item) + QStringLiteral(": no name"));
        else if (name == item->objectName() && automationId.match(name).hasMatch())
            out.append(describe(item) + QStringLiteral(": named by its automation id"));
    }
    return out;
}

} // namespace

class TestAccessibilityUi : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    ui_test_fixture::TestTheme m_theme;
    ui_test_fixture::TestRoot m_app;
    core::AppContext* m_root = nullptr;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;

    bool waitFor(const QString& id, int timeoutMs = 10000) {
        return quick_driver::waitFor(m_window, id, timeoutMs);
    }

    // minimumControls guards against a walk that found almost nothing, for example a screen that
    // had not filled yet.
    void checkScreen(const QString& screenId, int minimumControls) {
        QVERIFY2(waitFor(screenId), qPrintable(screenId));
        QTest::qWait(400); // transitions end, lists fill
        int checked = 0;
        // The walk starts at the window's content item, so the shell's own controls around the
        // screen are checked on every call as well.
        const QStringList unnamed = unnamedControls(m_window->contentItem(), checked);
        QVERIFY2(unnamed.isEmpty(), qPrintable(screenId + QStringLiteral(":\n  ") + unnamed.join("\n  ")));
        // The walk found the screen's controls (a walk that finds nothing proves nothing).
        QVERIFY2(checked >= minimumControls,
                 qPrintable(QStringLiteral("%1: %2 controls").arg(screenId).arg(checked)));
    }

private slots:
    // Everything is built once for all slots, so state one slot leaves behind, such as a completed
    // sign-in, carries into the next.
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
        // Opening any external address reports success without leaving the test.
        core::setSystemUrlOpener([](const QUrl&) { return true; });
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
    }

    // The window is a root object owned by the engine, so resetting the engine destroys it and the
    // pointer is only cleared.
    void cleanupTestCase() {
        m_engine.reset();
        m_window = nullptr;
        auth::setAuthServices({});
        m_app.destroy();
    }

    // In this order: signed out first, then signed in.
    void signInScreen() { checkScreen(QStringLiteral("signin-screen"), 2); }

    // Rows run in order against the same window. An empty route leaves navigate to pick the tab's
    // own screen.
    void signedInScreens_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("screen");
        QTest::newRow("shell and home") << "Home"
                                        << ""
                                        << "home-screen";
        QTest::newRow("inbox with the detail beside it") << "Incidents"
                                                         << ""
                                                         << "incident-detail-pane";
        QTest::newRow("on-call") << "OnCall"
                                 << ""
                                 << "oncall-schedule-screen";
        QTest::newRow("settings") << "You"
                                  << "Settings"
                                  << "settings-screen";
    }

    void signedInScreens() {
        QFETCH(QString, tab);
        QFETCH(QString, route);
        QFETCH(QString, screen);
        // Only the first row that runs finds the session signed out and signs in. Later rows go
        // straight to navigating.
        if (!m_root->session()->signedIn()) {
            awaitTask(
                m_root->completeSignIn(m_sandbox->token(), QString::fromUtf8(sandbox_fixture::kResponder)));
            QTRY_VERIFY_WITH_TIMEOUT(m_root->idle(), 15000);
        }
        m_root->navigation()->navigate(tab, route); // false when it is already in front
        // On the Incidents tab the check waits for a selected incident, so the detail pane has
        // content to walk.
        if (tab == QLatin1String("Incidents"))
            QTRY_VERIFY(m_root->selection()->selectedIncident());
        // Each signed-in screen must yield at least 8 controls, against 2 for the sign-in screen.
        checkScreen(screen, 8);
    }
};

TOLLVANE_TEST_MAIN(TestAccessibilityUi)
#include "tst_accessibility_ui.moc"
