#include "host.h"

#include "app_config.h"
#include "app_context.h"
#include "application_badge_host.h"
#include "deep_links.h"
#include "external_url.h"
#include "feature_modules.h"
#include "key_value_store.h"
#include "lifetime.h"
#include "platform.h"
#include "second_start.h"
#include "sign_in_links.h"
#include "single_instance.h"
#include "theme_controller.h"
#include "ui_setup.h"

#include <tollvane/build_settings.h>

#ifdef TOLLVANE_DEVELOPMENT_BUILD
#include "automation_channel.h"
#include "development_api_url.h"
#endif

#include <QDir>
#include <QElapsedTimer>
#include <QIcon>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <utility>

#ifdef Q_OS_WIN
#include <QApplication>
using Application = QApplication;
#else
#include <QGuiApplication>
using Application = QGuiApplication;
#endif

namespace tollvane::host {

namespace {

constexpr char SHELL_FAILED[] = "error while running Tollvane desktop application";

void placeMainWindow(QQuickWindow* window, const AppConfig& config) {
    window->setTitle(config.mainWindowTitle);
    window->setMinimumSize(config.mainWindowMinimumSize);
    window->resize(config.mainWindowSize);
    if (QScreen* screen = window->screen()) {
        const QRect available = screen->availableGeometry();
        QRect frame(QPoint(), config.mainWindowSize);
        frame.moveCenter(available.center());
        window->setPosition(frame.topLeft());
    }
}

} // namespace

int run(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();

    Application::setApplicationName(QString::fromUtf8(build::identifier));
    Application::setApplicationDisplayName(QString::fromUtf8(build::productName));
    Application::setApplicationVersion(QString::fromUtf8(build::version));
    Application::setDesktopFileName(QString::fromUtf8(build::identifier));
    Application app(argc, argv);

    // Facilities, in this order: single instance, outbound-link opening, notifications, deep links.
    auto singleInstance = SingleInstance::create(QString::fromUtf8(build::identifier));
    core::setSystemUrlOpener([](const QUrl& url) { return openWithSystemHandler(url); });
    auto notifications = createNotificationCenter();
    core::DeepLinks deepLinks;

    AppConfig config;
    switch (runOnConfigThread([&config] { config = buildAppConfig(); })) {
    case ConfigThreadResult::ThreadFailed:
        std::fprintf(stderr, "%s\n", CONFIG_THREAD_FAILED);
        return CONFIG_BUILD_FAILED_STATUS;
    case ConfigThreadResult::BuildFailed:
        return CONFIG_BUILD_FAILED_STATUS;
    case ConfigThreadResult::Built:
        break;
    }

    const SecondStart thisStart{QDir::currentPath(), app.arguments()};
    if (singleInstance->start(thisStart) != SingleInstance::Role::Primary)
        return 0;
    deepLinks.readCommandLine(app.arguments());

    // Given with its size, the icon is decoded only when the platform first asks for it.
    QIcon windowIcon;
    windowIcon.addFile(config.windowIconPath, QSize(128, 128));
    Application::setWindowIcon(windowIcon);
    ui::installFonts(ui::FontSet::Essential);

    auto appearance = createSystemAppearance();
    ui::ThemeController theme(core::getAppAsyncStorage(), appearance.get());
    ui::ThemeController::setInstance(&theme);
    theme.load();

    // The application context: QML sees it as AppContext. A click on the tray icon brings the
    // main window forward.
    QPointer<QQuickWindow> mainWindow;
    const auto badge = createApplicationBadge(QString::fromUtf8(build::identifier),
                                              [&mainWindow] { restoreAndFocus(mainWindow); });
    core::AppContextOptions rootOptions;
#ifdef TOLLVANE_DEVELOPMENT_BUILD
    rootOptions.apiBaseUrl = developmentApiBaseUrl();
    rootOptions.transport = developmentTransport();
    if (const auto interval = developmentRefreshInterval())
        rootOptions.refreshIntervalMs = *interval;
#endif
    core::AppContext root{rootOptions};
    core::AppContext::setInstance(&root);
    registerFeatureModules();
    root.attachNotifications(notifications.get());
    root.setBadge(badge.get());

    QQmlApplicationEngine engine;
    ui::prepareEngine(engine);
    engine.load(config.mainWindowPage);
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window || window->objectName() != config.mainWindowLabel) {
        std::fprintf(stderr, "%s\n", SHELL_FAILED);
        return 1;
    }
    mainWindow = window;
#ifdef TOLLVANE_DEVELOPMENT_BUILD
    // End-to-end tests drive the window through this channel; it exists only when asked for.
    const auto automation = AutomationChannel::fromEnvironment(window);
#endif
    if constexpr (build::development) {
        // Start-up measurement for the benchmarks: report the first frame and leave.
        if (qEnvironmentVariableIsSet("TOLLVANE_EXIT_AFTER_FIRST_FRAME")) {
            QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&sinceStart] {
                std::printf("first-frame-ms %lld\n", static_cast<long long>(sinceStart.elapsed()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
    }

    placeMainWindow(window, config);
    window->show();
    window->requestActivate();

    connectSecondStarts(*singleInstance, deepLinks, window);
    root.followWindow(window);
    auth::SignInLinks::instance().attach(deepLinks); // before the root takes the start link
    root.attachDeepLinks(deepLinks);
    // Reading the session (keychain, network) starts once the first frame is on screen; a window
    // that is never drawn (started hidden) starts it shortly after all the same.
    auto startRoot = [&root, started = std::make_shared<bool>(false)] {
        if (!std::exchange(*started, true))
            core::runDetached(root.start());
    };
    QObject::connect(window, &QQuickWindow::frameSwapped, &root, startRoot, Qt::SingleShotConnection);
    QTimer::singleShot(500, &root, startRoot);
    // The other font weights are not needed for the first frame.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app, [] { ui::installFonts(ui::FontSet::Remaining); },
        Qt::SingleShotConnection);

    const int status = app.exec();
    return status;
}

} // namespace tollvane::host
