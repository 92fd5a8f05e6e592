// The logs preview holding 5,000 lines and the metrics screen with 500 explorer metrics, the real
// screens in the software renderer (application root without a session):
//
//   bench_observe_screens [--frames N] [--step PX] [--size WxH] [--lines N] [--metrics N]
//
// Logs: memory with the screen shown; the filter per keystroke ("checkout" typed letter by letter,
// then cleared; each change is the controller's filter plus the list's update, CPU on the GUI
// thread, without the frame, and again with the frame that shows it); frame work while the list scrolls
// --step px per frame (afterAnimating to frameSwapped plus moving the list). Targets: filter under 10 ms per
// keystroke, 60 fps or better. Metrics: the work from handing the answer (overview with 24 buckets, 500
// metrics) to the controller until the first frame that shows it is drawn. Target: under 16 ms.

#include "frame_timing.h"

#include <app_context.h>
#include <key_value_store.h>
#include <lifetime.h>
#include <metrics_controller.h>
#include <secure_store.h>
#include <system_appearance.h>
#include <telemetry_preview_controller.h>
#include <theme_controller.h>
#include <ui_setup.h>

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <vector>

// Only the modules of the two screens.
Q_IMPORT_QML_PLUGIN(Tollvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_Observe_TelemetryPlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_Observe_MetricsPlugin)

using namespace tollvane;
using bench::findByName;
using bench::stats;
using bench::Stats;
using bench::waitForFrame;

namespace {

double rssMiB() {
    malloc_trim(0);
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

QList<client::LogLine> logLines(int count) {
    static const char* services[] = {"checkout-api", "payments", "search", "auth", "inventory"};
    static const char* levels[] = {"info", "warn", "error", "debug", "INFO", "CRITICAL"};
    QList<client::LogLine> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        client::LogLine line;
        line.ts = QStringLiteral("2026-12-14T05:%1:%2.%3Z")
                      .arg(i / 3600 % 60, 2, 10, QLatin1Char('0'))
                      .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                      .arg(i % 1000, 3, 10, QLatin1Char('0'));
        line.severity = QString::fromLatin1(levels[i % 6]);
        QString message = QStringLiteral("%1 request %2 handled in %3 ms for tenant acme-%4")
                              .arg(QString::fromLatin1(services[i % 5]))
                              .arg(i)
                              .arg(i % 977)
                              .arg(i % 13);
        if (i % 7 == 0)
            message += QStringLiteral(" stack: ") + QString(300, QLatin1Char('x')); // a shortened line
        line.message = message;
        lines.append(line);
    }
    return lines;
}

QQuickWindow* load(QQmlApplicationEngine& engine, const QByteArray& qml, QSize size) {
    engine.loadData(qml);
    auto* window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow*>(engine.rootObjects().constLast());
    if (!window)
        return nullptr;
    window->resize(size);
    window->show();
    if (!waitForFrame(window, 20000))
        return nullptr;
    for (int i = 0; i < 5; ++i)
        waitForFrame(window);
    return window;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") && qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    int frames = 300;
    int step = 30;
    int lineCount = 5000;
    int metricCount = 500;
    QSize size(440, 840);
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString next = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (args.at(i) == QLatin1String("--frames"))
            frames = next.toInt(), ++i;
        else if (args.at(i) == QLatin1String("--step"))
            step = next.toInt(), ++i;
        else if (args.at(i) == QLatin1String("--lines"))
            lineCount = next.toInt(), ++i;
        else if (args.at(i) == QLatin1String("--metrics"))
            metricCount = next.toInt(), ++i;
        else if (args.at(i) == QLatin1String("--size"))
            size = QSize(next.section('x', 0, 0).toInt(), next.section('x', 1, 1).toInt()), ++i;
        else {
            std::fprintf(stderr, "usage: bench_observe_screens [--frames N] [--step PX] [--size WxH] "
                                 "[--lines N] [--metrics N]\n");
            return 2;
        }
    }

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
    QCoreApplication::processEvents();
    std::printf("backend %s, platform %s, window %dx%d\n", qgetenv("QT_QUICK_BACKEND").constData(),
                qPrintable(QGuiApplication::platformName()), size.width(), size.height());

    // --- logs preview
    const double rssStart = rssMiB();
    QQmlApplicationEngine engine;
    ui::prepareEngine(engine);
    QQuickWindow* window = load(engine,
                                "import QtQuick\nimport Tollvane.Observe.Telemetry\n"
                                "Window { LogsPreviewScreen { anchors.fill: parent } }",
                                size);
    if (!window) {
        std::fprintf(stderr, "the logs preview did not load\n");
        return 1;
    }
    auto* screen = findByName(window->contentItem(), QStringLiteral("logs-preview-screen"));
    auto* logs = screen ? qobject_cast<observe::telemetry::TelemetryPreviewController*>(
                              screen->property("controller").value<QObject*>())
                        : nullptr;
    auto* list = findByName(window->contentItem(), QStringLiteral("logs-list"));
    if (!logs || !list) {
        std::fprintf(stderr, "controller or list not found\n");
        return 1;
    }
    const double rssEmpty = rssMiB();
    QElapsedTimer timer;
    timer.start();
    logs->applyLogLines(logLines(lineCount));
    waitForFrame(window);
    std::printf("logs: %d lines in, first frame %.1f ms (wall)\n", logs->items()->count(),
                static_cast<double>(timer.nsecsElapsed()) / 1e6);
    for (int i = 0; i < 5; ++i)
        waitForFrame(window);
    const double rssShown = rssMiB();
    std::printf("rss: before the screen %.1f MiB, screen empty %.1f MiB, %d lines shown %.1f MiB\n", rssStart,
                rssEmpty, lineCount, rssShown);

    // Filter per keystroke: the controller's filter and the model's signals (CPU), and the same plus
    // the frame that shows the result (wall time of the change plus the render loop's work).
    std::vector<double> filterMs;
    std::vector<double> filterFrameMs;
    std::vector<double> filterFrameCpuMs;
    const QString typed = QStringLiteral("checkout");
    const auto keystroke = [&](const QString& query) {
        bench::FrameWorkMeter meter(window);
        const double t0 = threadCpuMs();
        const double w0 = meter.nowMs();
        logs->setQuery(query);
        filterMs.push_back(threadCpuMs() - t0);
        const double changed = meter.nowMs() - w0;
        waitForFrame(window);
        filterFrameMs.push_back(changed + meter.workMs());
        filterFrameCpuMs.push_back(threadCpuMs() - t0);
    };
    for (int round = 0; round < 5; ++round) {
        for (int n = 1; n <= typed.size(); ++n)
            keystroke(typed.left(n));
        keystroke(QString());
    }
    const Stats f = stats(filterMs);
    const Stats ff = stats(filterFrameMs);
    const Stats fc = stats(filterFrameCpuMs);
    std::printf("filter per keystroke (CPU, %zu changes): mean %.2f  p50 %.2f  p95 %.2f  max %.2f ms\n",
                filterMs.size(), f.mean, f.p50, f.p95, f.max);
    std::printf("filter per keystroke with its frame (work): mean %.2f  p50 %.2f  p95 %.2f  max %.2f ms\n",
                ff.mean, ff.p50, ff.p95, ff.max);
    std::printf(
        "filter per keystroke with its frame (GUI thread CPU): mean %.2f  p50 %.2f  p95 %.2f  max %.2f ms\n",
        fc.mean, fc.p50, fc.p95, fc.max);

    // Scrolling.
    const bench::ScrollFrames scrolled = bench::scrollFrames(window, list, frames, step);
    if (!scrolled.complete) {
        std::fprintf(stderr, "frame %zu not drawn\n", scrolled.work.size());
        return 1;
    }
    const Stats s = stats(scrolled.work);
    std::printf("scroll %d frames of %d px: frame work mean %.2f  p50 %.2f  p95 %.2f  max %.2f ms"
                " -> %.0f fps at p95\n",
                frames, step, s.mean, s.p50, s.p95, s.max, 1000.0 / s.p95);
    std::printf("rss after scrolling %.1f MiB\n", rssMiB());
    window->close();

    // --- metrics
    QQmlApplicationEngine metricsEngine;
    ui::prepareEngine(metricsEngine);
    QQuickWindow* metricsWindow = load(metricsEngine,
                                       "import QtQuick\nimport Tollvane.Observe.Metrics\n"
                                       "Window { MetricsScreen { anchors.fill: parent } }",
                                       QSize(1280, 840));
    auto* metricsScreen =
        metricsWindow ? findByName(metricsWindow->contentItem(), QStringLiteral("metrics-screen")) : nullptr;
    auto* metrics = metricsScreen ? qobject_cast<observe::metrics::MetricsController*>(
                                        metricsScreen->property("controller").value<QObject*>())
                                  : nullptr;
    if (!metrics) {
        std::fprintf(stderr, "the metrics screen did not load\n");
        return 1;
    }
    client::OverviewSnapshot snapshot;
    snapshot.totals.requests = 182344;
    snapshot.totals.errors5xx = 412;
    snapshot.totals.p95Ms = 231;
    for (int i = 0; i < 24; ++i) {
        client::OverviewBucket bucket;
        bucket.requests = 4000 + (i * 733) % 2100;
        bucket.errors = (i * 17) % 23;
        snapshot.series.append(bucket);
    }
    QList<client::ExplorerMetric> explorer;
    static const char* types[] = {"counter", "gauge", "histogram"};
    for (int i = 0; i < metricCount; ++i) {
        client::ExplorerMetric m;
        m.name = QStringLiteral("service.requests.%1.duration").arg(i);
        m.type = QString::fromLatin1(types[i % 3]);
        m.points = 1000 + i * 37;
        m.aggregations = {QStringLiteral("sum"), QStringLiteral("p95")};
        explorer.append(m);
    }
    std::vector<double> firstFrame;
    std::vector<double> firstFrameCpu;
    for (int round = 0; round < 10; ++round) {
        metrics->applyAnswer(client::OverviewSnapshot{}, {});
        waitForFrame(metricsWindow);
        bench::FrameWorkMeter meter(metricsWindow);
        const double cpu0 = threadCpuMs();
        const double t0 = meter.nowMs();
        metrics->applyAnswer(snapshot, explorer);
        const double applied = meter.nowMs() - t0;
        waitForFrame(metricsWindow);
        firstFrameCpu.push_back(threadCpuMs() - cpu0);
        firstFrame.push_back(applied + meter.workMs());
    }
    const Stats m = stats(firstFrame);
    const Stats mc = stats(firstFrameCpu);
    std::printf(
        "metrics, %d metrics (80 kept) + 2 sparklines: answer to first frame, work mean %.2f  p50 %.2f"
        "  p95 %.2f  max %.2f ms; GUI thread CPU mean %.2f  p50 %.2f  p95 %.2f  max %.2f ms\n",
        metricCount, m.mean, m.p50, m.p95, m.max, mc.mean, mc.p50, mc.p95, mc.max);
    return 0;
}
