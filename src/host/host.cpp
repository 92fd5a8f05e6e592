#include "host.h"

#include "app_config.h"
#include "app_context.h"
#include "application_badge_host.h"
#include "deep_links.h"
#include "external_url.h"
#include "feature_modules.h"
#include "key_value_store.h"
#include "lifetime.h"
#include "login_item_host.h"
#include "platform.h"
#include "second_start.h"
#include "sign_in_links.h"
#include "single_instance.h"
#include "theme_controller.h"
#include "ui_setup.h"
#include "window_placement.h"

#include <tollvane/build_settings.h>

#ifdef TOLLVANE_DEVELOPMENT_BUILD
#include "automation_channel.h"
#include "development_api_url.h"
#endif

#include <QCloseEvent>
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

QCoro::Task<> readSavedPlacement(core::KeyValueStore* store, std::shared_ptr<std::optional<QString>> out) {
    try {
        *out = co_await store->getItem(QString::fromLatin1(WINDOW_PLACEMENT_KEY));
    } catch (...) {
        // Unreadable: the first-start placement.
    }
}

// The window as the last run left it when a screen still shows it; otherwise centred at the
// configured size (the first start).
void placeMainWindow(QQuickWindow* window, const AppConfig& config, const std::optional<QString>& saved) {
    window->setTitle(config.mainWindowTitle);
    window->setMinimumSize(config.mainWindowMinimumSize);
    QList<QRect> screens;
    for (QScreen* screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    QScreen* primary = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect primaryArea = primary ? primary->availableGeometry() : QRect(QPoint(), config.mainWindowSize);
    const WindowPlacement placement =
        placeWindow(saved ? parseWindowPlacement(*saved) : std::nullopt, screens, primaryArea,
                    config.mainWindowSize, config.mainWindowMinimumSize);
    window->resize(placement.geometry.size());
    window->setPosition(placement.geometry.topLeft());
    if (placement.maximized)
        window->setWindowStates(Qt::WindowMaximized);
}

// Keeps the window's placement for the next run (its normal geometry, also while maximised), and
// hides it instead of closing while the program is to keep running in the notification area and a
// tray shows the icon to bring it back.
class MainWindowKeeper final : public QObject {
public:
    MainWindowKeeper(QQuickWindow* window, core::KeyValueStore& store, core::DesktopPreferences& desktop,
                     DesktopTray& tray)
        : QObject(window)
        , m_window(window)
        , m_store(store)
        , m_desktop(desktop)
        , m_tray(tray)
        , m_normal(window->geometry()) {
        window->installEventFilter(this);
        const auto track = [this] {
            if (m_window->visibility() == QWindow::Windowed)
                m_normal = m_window->geometry();
        };
        connect(window, &QWindow::xChanged, this, track);
        connect(window, &QWindow::yChanged, this, track);
        connect(window, &QWindow::widthChanged, this, track);
        connect(window, &QWindow::heightChanged, this, track);
        connect(qApp, &QCoreApplication::aboutToQuit, this, &MainWindowKeeper::save);
    }

    void save() {
        if (!m_window)
            return;
        const WindowPlacement placement{m_normal, m_window->visibility() == QWindow::Maximized ||
                                                      (m_window->windowStates() & Qt::WindowMaximized)};
        const QString text = windowPlacementText(placement);
        if (text == m_saved)
            return;
        m_saved = text;
        core::runDetached(writePlacement(&m_store, text));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Close) {
            save();
            if (m_desktop.keepRunningInTray() && m_tray.trayShown()) {
                event->ignore();
                m_window->hide();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static QCoro::Task<> writePlacement(core::KeyValueStore* store, QString text) {
        try {
            co_await store->setItem(QString::fromLatin1(WINDOW_PLACEMENT_KEY), text);
        } catch (...) {
        }
    }

    QPointer<QQuickWindow> m_window;
    core::KeyValueStore& m_store;
    core::DesktopPreferences& m_desktop;
    DesktopTray& m_tray;
    QRect m_normal;
    QString m_saved;
};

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

    // Where the window was last time (read before the window is placed).
    auto savedPlacement = std::make_shared<std::optional<QString>>();
    core::runDetached(readSavedPlacement(&core::getAppAsyncStorage(), savedPlacement));

    // The application context: QML sees it as AppContext. A click on the tray icon (or "Open
    // Tollvane" in its menu) brings the main window forward; its menu also pauses alerts and quits.
    QPointer<QQuickWindow> mainWindow;
    core::AppContext* rootPointer = nullptr;
    TrayHooks trayHooks;
    trayHooks.open = [&mainWindow] { restoreAndFocus(mainWindow); };
    trayHooks.togglePause = [&rootPointer] {
        if (!rootPointer)
            return;
        if (rootPointer->desktop()->paused())
            rootPointer->desktop()->resume();
        else
            rootPointer->desktop()->pauseForAnHour();
    };
    trayHooks.quit = [] { QCoreApplication::quit(); };
    const auto badge = createApplicationBadge(QString::fromUtf8(build::identifier), trayHooks);
    const auto loginItem = createLoginItem(QString::fromUtf8(build::identifier));
    core::AppContextOptions rootOptions;
#ifdef TOLLVANE_DEVELOPMENT_BUILD
    rootOptions.apiBaseUrl = developmentApiBaseUrl();
    rootOptions.transport = developmentTransport();
    if (const auto interval = developmentRefreshInterval())
        rootOptions.refreshIntervalMs = *interval;
#endif
    core::AppContext root{rootOptions};
    core::AppContext::setInstance(&root);
    rootPointer = &root;
    registerFeatureModules();
    root.attachNotifications(notifications.get());
    root.setBadge(badge.get());
    root.setLoginItem(loginItem.get());
    QObject::connect(root.desktop(), &core::DesktopPreferences::pausedChanged, &root,
                     [&root, tray = badge.get()] { tray->setPauseText(root.desktop()->pauseText()); });
    QObject::connect(&root, &core::AppContext::windowRequested, &root,
                     [&mainWindow] { restoreAndFocus(mainWindow); });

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
    ui::trimComponentsAfterNavigation(engine, *root.navigation());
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

    placeMainWindow(window, config, *savedPlacement);
    new MainWindowKeeper(window, core::getAppAsyncStorage(), *root.desktop(), *badge);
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
    rootPointer = nullptr;
    return status;
}

} // namespace tollvane::host
