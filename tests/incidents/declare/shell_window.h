/*
 * Holds one signed-in application root with its QML engine and window for a UI test. The caller
 * sets `sandbox` and `theme` before `open`, which builds the root against the sandbox's base URL,
 * installs auth services, loads the main QML, signs in, waits for the root to go idle and opens
 * the Incidents inbox. `find`, `waitFor`, `click` and `key` act on that window, `shoot` names
 * screenshots from the prefix, theme and size, and `countRequests` reads the sandbox's request
 * log, which `open` empties last so counts cover only the test's own steps. `close` undoes `open`
 * in reverse: engine, auth services, then the root.
 */
#pragma once
// The signed-in shell in an offscreen window against the in-process sandbox, driven by automation
// id; shared by the UI tests of the declare, postmortem and triage screens.

#include <quick_driver.h>
#include <sandbox_fixture.h>
#include <ui_test_fixture.h>

#include <auth_services.h>
#include <external_url.h>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

namespace shell_window {

class ShellWindow {
public:
    // Not owned; the test sets it before `open`.
    sandbox_fixture::SandboxFixture* sandbox = nullptr;
    ui_test_fixture::TestTheme* theme = nullptr;
    ui_test_fixture::TestRoot app;
    tollvane::core::AppContext* root = nullptr;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    QString prefix;

    QQuickItem* find(const QString& id) const { return quick_driver::find(window, id); }
    QQuickItem* waitFor(const QString& id, int timeoutMs = 10000) const {
        return quick_driver::waitFor(window, id, timeoutMs);
    }
    bool click(const QString& id) const { return quick_driver::click(window, id); }
    // With prefix "declare", name "form", scheme "dark" and a 390×844 window the file is
    // "declare-form-dark-390x844.png".
    void shoot(const QString& name, int settleMs = 350) const {
        quick_driver::screenshot(window,
                                 QStringLiteral("%1-%2-%3-%4x%5.png")
                                     .arg(prefix, name, theme->schemeName())
                                     .arg(window->width())
                                     .arg(window->height()),
                                 settleMs);
    }
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QTest::keyClick(window, Qt::Key(key), modifiers);
    }
    int countRequests(const QString& method, const QString& pathSuffix) const {
        int n = 0;
        for (const auto& entry : sandbox->requestLog()) {
            const QJsonObject e = entry.toObject();
            // The bool adds 1 for each request with that method whose path ends with the suffix.
            n += e.value("method").toString() == method && e.value("path").toString().endsWith(pathSuffix);
        }
        return n;
    }

    // Signed in as `email`, the window `size` big, the Incidents tab focused.
    bool open(const char* email, QSize size) {
        root = app.create(sandbox->baseUrl());
        // The auth services hold this root and its secure store; `close` clears them before the
        // root is destroyed.
        tollvane::auth::setAuthServices(tollvane::auth::AuthServices{root, app.secure.get(), {}});
        engine = std::make_unique<QQmlApplicationEngine>();
        tollvane::ui::prepareEngine(*engine);
        engine->load(QUrl(QStringLiteral("qrc:/Tollvane/App/Main.qml")));
        if (engine->rootObjects().isEmpty())
            return false;
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().constFirst());
        if (!window)
            return false;
        window->setMinimumSize(QSize(320, 480));
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return false;
        root->followWindow(window);
        awaitTask(root->start());
        // The default responder signs in with the sandbox's existing token; any other address gets
        // a new session for it.
        const QString token = QString(email) == QLatin1String(sandbox_fixture::kResponder)
                                  ? sandbox->token()
                                  : sandbox->issueSession(email);
        awaitTask(root->completeSignIn(token, QString::fromUtf8(email)));
        QDeadlineTimer deadline(15000);
        // Waits up to 15 s without failing; the tab click that follows decides whether `open`
        // succeeds.
        while (!root->idle() && !deadline.hasExpired())
            QTest::qWait(20);
        if (!click(QStringLiteral("tab-Incidents")) || !waitFor(QStringLiteral("incident-inbox-screen")))
            return false;
        sandbox->control("DELETE", "/__sandbox/requests");
        return true;
    }

    void close() {
        // The engine goes first so the loaded QML is gone before the services and the root it
        // uses.
        engine.reset();
        window = nullptr;
        tollvane::auth::setAuthServices({});
        app.destroy();
        root = nullptr;
    }
};

} // namespace shell_window
