// The program's idle state for bench/idle_cpu.py: the real main window, the application root and the
// desktop facilities (notifications for desktop alerts, the tray),
// signed in to a running sandbox, then minimised (hidden where no window manager minimises). Prints "ready"
// once signed in and minimised, and "refresh" after every workspace refresh, so the script can count them.
//   bench_idle_root <api base URL> <session token> <e-mail>

#include <app_context.h>
#include <application_badge_host.h>
#include <feature_modules.h>
#include <key_value_store.h>
#include <lifetime.h>
#include <platform.h>
#include <secure_store.h>
#include <theme_controller.h>
#include <ui_setup.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>

using namespace tollvane;

namespace {

QCoro::Task<> signInAndMinimise(core::AppContext& root, QQuickWindow* window, QString token, QString email) {
    co_await root.start();
    co_await root.completeSignIn(token, email);
    window->showMinimized();
    QCoreApplication::processEvents();
    // Without a window manager nothing minimises: hide the window instead, which is what a
    // minimised window is to the renderer (not exposed, nothing drawn).
    // TOLLVANE_IDLE_HIDE=1 hides it in any case (an X server without a window manager reports the
    // window minimised but keeps drawing it).
    const bool minimised =
        window->visibility() == QWindow::Minimized && !qEnvironmentVariableIsSet("TOLLVANE_IDLE_HIDE");
    if (!minimised)
        window->hide();
    std::printf("ready %s %s\n", qPrintable(root.gates()->view()), minimised ? "minimised" : "hidden");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bench_idle_root <api base URL> <session token> <e-mail>\n");
        return 2;
    }
    registerFeatureModules();
    ui::installFonts(ui::FontSet::All);
    core::MemoryKeyValueStore keyValue;
    core::MemorySecureStore secure;
    ui::ThemeController theme(keyValue, nullptr);
    ui::ThemeController::setInstance(&theme);
    core::runDetached(theme.load());

    core::AppContextOptions options;
    options.apiBaseUrl = args.at(1);
    options.secureStore = &secure;
    options.keyValueStore = &keyValue;
    core::AppContext root(options);
    core::AppContext::setInstance(&root);
    // The desktop facilities as the program has them: notifications (desktop alerts) and the tray.
    const auto notifications = host::createNotificationCenter();
    const auto tray = host::createApplicationBadge(QStringLiteral("app.tollvane.oncall"));
    root.attachNotifications(notifications.get());
    root.setBadge(tray.get());
    QObject::connect(root.refresh(), &core::WorkspaceRefresh::refreshFinished, [] {
        std::printf("refresh\n");
        std::fflush(stdout);
    });

    // TOLLVANE_IDLE_BARE_WINDOW=1 shows an empty Qt Quick window instead of the program's views,
    // to tell the root's own cost from the views'.
    QQmlApplicationEngine engine;
    ui::prepareEngine(engine);
    if (qEnvironmentVariableIsSet("TOLLVANE_IDLE_BARE_WINDOW"))
        engine.loadData("import QtQuick\nWindow { objectName: \"main\" }");
    else
        engine.load(QUrl(QStringLiteral("qrc:/Tollvane/App/Main.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    window->resize(1280, 840);
    window->show();
    root.followWindow(window);
    core::runDetached(signInAndMinimise(root, window, args.at(2), args.at(3)));
    return app.exec();
}
