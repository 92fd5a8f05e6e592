// Memory of the signed-in program before and after visiting every screen once: the real main
// window (software renderer) signed in to an in-process sandbox, on the Incidents tab; then every
// route of every tab is opened in turn and left again; back on the inbox, the resident set is read
// again (after malloc_trim, so freed memory counts as freed). A screen that is left must release
// what it loaded: the second figure should come back close to the first.
// With --leave-each every screen is left (back to its tab's first screen) before the next is
// opened, as a responder opens and closes them; without it a tab's screens pile up on its stack.
//   bench_screen_memory [--settle-ms N] [--rounds N] [--leave-each]

#include <app_context.h>
#include <feature_modules.h>
#include <key_value_store.h>
#include <lifetime.h>
#include <navigation_routes.h>
#include <sandbox_fixture.h>
#include <secure_store.h>
#include <theme_controller.h>
#include <ui_setup.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

using namespace tollvane;

namespace {

double residentMiB() {
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

QQmlEngine* g_engine = nullptr;

void settle(int ms) {
    QTest::qWait(ms);
    if (g_engine)
        g_engine->collectGarbage(); // what the JavaScript heap no longer reaches
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Parameters a route needs to show something real.
QVariantMap paramsFor(const QString& route) {
    if (route == QLatin1String(core::routes::Console))
        return {{QStringLiteral("title"), QStringLiteral("Billing")},
                {QStringLiteral("path"), QStringLiteral("/billing")}};
    if (route == QLatin1String(core::routes::Web))
        return {{QStringLiteral("title"), QStringLiteral("Status")},
                {QStringLiteral("uri"), QStringLiteral("https://status.vesperline.example/")}};
    return {};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    int settleMs = 600;
    int rounds = 3;
    bool leaveEach = false;
    for (int i = 1; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--leave-each"))
            leaveEach = true;
        else if (args.at(i) == QLatin1String("--settle-ms") && i + 1 < args.size())
            settleMs = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("--rounds") && i + 1 < args.size())
            rounds = args.at(++i).toInt();
    }

    sandbox_fixture::SandboxFixture sandbox;
    sandbox.resetAndSignIn();
    registerFeatureModules();
    ui::installFonts(ui::FontSet::All);
    core::MemoryKeyValueStore keyValue;
    core::MemorySecureStore secure;
    ui::ThemeController theme(keyValue, nullptr);
    ui::ThemeController::setInstance(&theme);
    core::runDetached(theme.load());

    core::AppContextOptions options;
    options.apiBaseUrl = sandbox.baseUrl();
    options.secureStore = &secure;
    options.keyValueStore = &keyValue;
    options.refreshIntervalMs = 24 * 3600 * 1000; // no heartbeat while measuring
    core::AppContext context(options);
    core::AppContext::setInstance(&context);

    QQmlApplicationEngine engine;
    g_engine = &engine;
    ui::prepareEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Tollvane/App/Main.qml")));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    ui::trimComponentsAfterNavigation(engine, *context.navigation()); // as the program does
    window->resize(1280, 840);
    window->show();
    QCoro::waitFor(context.start());
    QCoro::waitFor(context.completeSignIn(sandbox.token(), QString::fromLatin1(sandbox_fixture::kResponder)));
    while (!context.idle())
        settle(50);
    core::NavigationModel& navigation = *context.navigation();
    auto inbox = [&] {
        for (const core::TabInfo& tab : core::navigationTabs())
            navigation.navigate(tab.name, core::stackRoutesOfTab(tab.name).value(0));
        navigation.navigate(QString::fromLatin1(core::routes::Incidents),
                            QString::fromLatin1(core::routes::Inbox));
        // Long enough for the left screens' types to be dropped.
        settle(std::max(settleMs, ui::kComponentTrimDelayMs + 200));
    };
    inbox();
    const double start = residentMiB();
    std::printf("inbox shown:                   %7.1f MiB\n", start);

    int screens = 0;
    double peak = start;
    for (int round = 1; round <= rounds; ++round) {
        for (const core::TabInfo& tab : core::navigationTabs()) {
            const QStringList routes = core::stackRoutesOfTab(tab.name);
            if (routes.isEmpty()) {
                navigation.navigate(tab.name);
                settle(settleMs);
                ++screens;
                continue;
            }
            for (const QString& route : routes) {
                navigation.navigate(tab.name, route, paramsFor(route));
                settle(settleMs);
                peak = std::max(peak, residentMiB());
                ++screens;
                if (leaveEach && route != routes.constFirst()) {
                    navigation.navigate(tab.name, routes.constFirst());
                    settle(settleMs);
                }
            }
        }
        inbox();
        std::printf("after round %d (%3d screens):   %7.1f MiB  (%+.1f MiB, peak %.1f MiB)\n", round, screens,
                    residentMiB(), residentMiB() - start, peak);
    }
    return 0;
}
