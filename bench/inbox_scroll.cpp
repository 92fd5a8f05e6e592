// The real inbox screen (IncidentInboxScreen from Tollvane.Incidents, on an application root without
// a session) with 10,000 incidents in the software renderer: memory before and after filling the feed
// and with the list shown, frame times while the list scrolls, and the cost of a refresh while the
// list is shown. Target: 60 frames per second or better while scrolling.
//
//   bench_inbox_scroll [--frames N] [--step PX] [--size WxH] [--count N] [--skip-refill]
//
// The software renderer and the offscreen platform are the defaults (QT_QUICK_BACKEND and
// QT_QPA_PLATFORM override them; under Xvfb use QT_QPA_PLATFORM=xcb). Each scroll frame moves the
// list by --step pixels (30 by default: 1,800 px/s at 60 fps) and waits for the frame to be drawn.
// A frame's time is the work it costs the GUI thread: moving the list (which creates and binds
// the rows coming into view) plus the render loop's polish, sync and software rendering
// (afterAnimating to frameSwapped). The idle wait between frames (the platform's update timer) is
// left out, so frames per second is what the work allows.

#include "frame_timing.h"
#include "inbox_feed_data.h"

#include <app_context.h>
#include <feature_modules.h>
#include <key_value_store.h>
#include <lifetime.h>
#include <secure_store.h>
#include <system_appearance.h>
#include <theme_controller.h>
#include <ui_setup.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <vector>

using namespace tollvane;
using bench::findByName;
using bench::stats;
using bench::Stats;
using bench::waitForFrame;

namespace {

struct Memory {
    double rssMiB = 0;
    double peakMiB = 0;
};

Memory memory() {
    QFile status(QStringLiteral("/proc/self/status"));
    Memory m;
    if (!status.open(QIODevice::ReadOnly))
        return m;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const auto kib = [&line] {
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toDouble();
        };
        if (line.startsWith("VmRSS:"))
            m.rssMiB = kib() / 1024.0;
        else if (line.startsWith("VmHWM:"))
            m.peakMiB = kib() / 1024.0;
    }
    return m;
}

// Resident memory after returning the heap's free pages to the system (so that the figures show
// what is held, not what a decode left free in the heap).
void printMemory(const char* label) {
    malloc_trim(0);
    const Memory m = memory();
    std::printf("rss  %-34s %7.1f MiB (peak %.1f MiB)\n", label, m.rssMiB, m.peakMiB);
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void processEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Wall time of `change` plus the next frame, in ms.
double timedWithFrame(QQuickWindow* window, const std::function<void()>& change) {
    QElapsedTimer timer;
    timer.start();
    change();
    waitForFrame(window);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    registerFeatureModules();

    int frames = 300;
    int step = 30;
    int incidents = bench_inbox::kInboxSize;
    QSize size(440, 840);
    bool refill = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString next = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (args.at(i) == QLatin1String("--frames"))
            frames = next.toInt(), ++i;
        else if (args.at(i) == QLatin1String("--step"))
            step = next.toInt(), ++i;
        else if (args.at(i) == QLatin1String("--count"))
            incidents = next.toInt(), ++i;
        else if (args.at(i) == QLatin1String("--size"))
            size = QSize(next.section('x', 0, 0).toInt(), next.section('x', 1, 1).toInt()), ++i;
        else if (args.at(i) == QLatin1String("--skip-refill"))
            refill = false;
        else {
            std::fprintf(stderr,
                         "usage: bench_inbox_scroll [--frames N] [--step PX] [--size WxH] [--count N] "
                         "[--skip-refill]\n");
            return 2;
        }
    }
    std::printf("backend %s, platform %s, window %dx%d, %d incidents\n",
                qgetenv("QT_QUICK_BACKEND").isEmpty() ? qgetenv("QSG_RHI_BACKEND").constData()
                                                      : qgetenv("QT_QUICK_BACKEND").constData(),
                qPrintable(QGuiApplication::platformName()), size.width(), size.height(), incidents);

    ui::installFonts(ui::FontSet::All);
    core::MemoryKeyValueStore themeStore;
    ui::FixedSystemAppearance appearance(ui::ColorScheme::Light, false);
    ui::ThemeController theme(themeStore, &appearance);
    ui::ThemeController::setInstance(&theme);
    core::runDetached(theme.load());

    core::MemorySecureStore secure;
    core::MemoryKeyValueStore keyValue;
    core::AppContextOptions options;
    options.apiBaseUrl = QStringLiteral("http://127.0.0.1:9");
    options.secureStore = &secure;
    options.keyValueStore = &keyValue;
    core::AppContext root(options);
    core::AppContext::setInstance(&root);
    processEvents();

    printMemory("start (fonts, theme, root)");
    const auto feed = bench_inbox::decodedFeed(0, {}, incidents);
    printMemory("one feed decoded");

    QElapsedTimer timer;
    timer.start();
    root.feed()->model()->replace(feed);
    std::printf("fill %d incidents, no view:          %7.1f ms\n", root.feed()->model()->count(),
                static_cast<double>(timer.nsecsElapsed()) / 1e6);
    printMemory("after filling, no view");

    QQmlApplicationEngine engine;
    ui::prepareEngine(engine);
    timer.restart();
    engine.loadData(QByteArrayLiteral("import QtQuick\nimport Tollvane.Incidents\n"
                                      "Window { IncidentInboxScreen { anchors.fill: parent } }"));
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (!window) {
        std::fprintf(stderr, "the inbox screen did not load\n");
        return 1;
    }
    window->resize(size);
    window->show();
    if (!waitForFrame(window, 20000)) {
        std::fprintf(stderr, "no frame drawn\n");
        return 1;
    }
    std::printf("load screen, show, first frame:     %7.1f ms\n",
                static_cast<double>(timer.nsecsElapsed()) / 1e6);
    auto* list =
        qobject_cast<QQuickItem*>(findByName(window->contentItem(), QStringLiteral("incident-list")));
    if (!list) {
        std::fprintf(stderr, "incident-list not found\n");
        return 1;
    }
    for (int i = 0; i < 10; ++i)
        waitForFrame(window);
    std::printf("list count %d, content height %.0f px\n", list->property("count").toInt(),
                list->property("contentHeight").toDouble());
    printMemory("list shown");

    // Scrolling: one step per frame.
    const double originY = list->property("originY").toDouble();
    QElapsedTimer wall;
    wall.start();
    const double cpuStart = processCpuMs();
    const bench::ScrollFrames scrolled = bench::scrollFrames(window, list, frames, step);
    if (!scrolled.complete) {
        std::fprintf(stderr, "frame %zu not drawn\n", scrolled.work.size());
        return 1;
    }
    const double y = scrolled.lastY;
    const double wallMs = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    const double cpuMs = processCpuMs() - cpuStart;
    const Stats s = stats(scrolled.work);
    const Stats m = stats(scrolled.moved);
    int topRow = -1;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, topRow), Q_ARG(qreal, 10.0),
                              Q_ARG(qreal, y + 10.0));
    std::printf("scroll %d frames of %d px (contentY %.0f to %.0f, top row now %d of %d)\n", frames, step,
                originY, y, topRow, list->property("count").toInt());
    std::printf(
        "frame work ms: mean %.2f  p50 %.2f  p95 %.2f  max %.2f  -> %.0f fps possible (%.0f fps at p95)\n",
        s.mean, s.p50, s.p95, s.max, 1000.0 / s.mean, 1000.0 / s.p95);
    std::printf("  of which moving the list (rows created/bound): mean %.2f  p95 %.2f  max %.2f\n", m.mean,
                m.p95, m.max);
    std::printf("wall time %.0f ms for %d frames (%.0f fps including the platform's update timer)\n", wallMs,
                frames, 1000.0 * frames / wallMs);
    std::printf("process CPU %.0f ms for %d frames: %.2f ms per frame (all threads, event loop included)\n",
                cpuMs, frames, cpuMs / frames);
    printMemory("after scrolling");

    // Refreshes with the list shown: the diff, the bindings it wakes and the next frame. Each feed
    // is decoded on its own, as a refresh delivers it.
    const auto unchanged = bench_inbox::decodedFeed(0, {}, incidents);
    const auto acknowledged = bench_inbox::decodedFeed(0, {3, 120, 2500, 6001, 9998}, incidents);
    const auto churn = bench_inbox::decodedFeed(-5, {}, incidents);
    const auto again = bench_inbox::decodedFeed(0, {}, incidents);
    const auto refreshes = [&](const char* label, const QList<client::IncidentSummary>& a,
                               const QList<client::IncidentSummary>& b) {
        std::vector<double> times;
        for (int i = 0; i < 10; ++i)
            times.push_back(timedWithFrame(window, [&] { root.feed()->model()->replace(i % 2 ? a : b); }));
        const Stats r = stats(times);
        std::printf("refresh with list shown, %-22s mean %7.1f ms  max %7.1f ms (diff + next frame, wall)\n",
                    label, r.mean, r.max);
    };
    refreshes("unchanged:", again, unchanged);
    refreshes("5 acknowledged:", again, acknowledged);
    refreshes("5 new on top, 5 gone:", again, churn);

    if (refill) {
        // The first refresh after sign-in with the inbox already shown: empty to full.
        const double cleared = timedWithFrame(window, [&] { root.feed()->model()->replace({}); });
        const double filled = timedWithFrame(window, [&] { root.feed()->model()->replace(feed); });
        std::printf("with list shown: empty the feed %.1f ms, fill %d incidents %.1f ms\n", cleared,
                    root.feed()->model()->count(), filled);
        printMemory("end (with 4 more decoded feeds)");
    }
    return 0;
}
