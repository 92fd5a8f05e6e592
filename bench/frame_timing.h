#pragma once

// What the screen benchmarks share: waiting for a drawn frame, the render loop's work per frame
// (afterAnimating to frameSwapped), scrolling a list one step per frame, summary statistics and
// finding an item by automation id. Header only; each benchmark is one translation unit.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <numeric>
#include <vector>

namespace bench {

// Runs the event loop until the window has drawn one more frame (at most `timeoutMs`).
inline bool waitForFrame(QQuickWindow* window, int timeoutMs = 5000) {
    QEventLoop loop;
    bool drawn = false;
    const auto connection = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        drawn = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    window->update();
    loop.exec();
    QObject::disconnect(connection);
    return drawn;
}

struct Stats {
    double mean = 0, p50 = 0, p95 = 0, max = 0;
};

inline Stats stats(std::vector<double> values) {
    Stats s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.mean = std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
    const auto at = [&values](double q) {
        return values.at(
            std::min(values.size() - 1, static_cast<size_t>(q * static_cast<double>(values.size()))));
    };
    s.p50 = at(0.50);
    s.p95 = at(0.95);
    s.max = values.back();
    return s;
}

inline QQuickItem* findByName(QQuickItem* item, const QString& name) {
    if (item->objectName() == name)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findByName(child, name))
            return found;
    return nullptr;
}

// Adds up the render loop's work on a window (polish, sync and rendering: afterAnimating to
// frameSwapped) while it lives; the idle wait between frames is left out.
class FrameWorkMeter {
public:
    explicit FrameWorkMeter(QQuickWindow* window) {
        m_clock.start();
        m_started = QObject::connect(
            window, &QQuickWindow::afterAnimating, window, [this] { m_frameStart = nowMs(); },
            Qt::DirectConnection);
        m_swapped = QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [this] { m_work += nowMs() - m_frameStart; },
            Qt::DirectConnection);
    }
    ~FrameWorkMeter() {
        QObject::disconnect(m_started);
        QObject::disconnect(m_swapped);
    }
    FrameWorkMeter(const FrameWorkMeter&) = delete;
    FrameWorkMeter& operator=(const FrameWorkMeter&) = delete;

    double nowMs() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e6; }
    void reset() { m_work = 0; }
    // The render loop's work since the last reset, in ms.
    double workMs() const { return m_work; }

private:
    QElapsedTimer m_clock;
    double m_frameStart = 0;
    double m_work = 0;
    QMetaObject::Connection m_started;
    QMetaObject::Connection m_swapped;
};

struct ScrollFrames {
    std::vector<double> work;  // per frame: moving the list plus the render loop's work, ms
    std::vector<double> moved; // per frame: moving the list only (rows created and bound), ms
    double lastY = 0;
    bool complete = true; // every frame was drawn
};

// Moves the list `step` px per frame for `frames` frames, waiting for each frame to be drawn.
inline ScrollFrames scrollFrames(QQuickWindow* window, QQuickItem* list, int frames, int step) {
    ScrollFrames out;
    out.work.reserve(static_cast<size_t>(frames));
    out.moved.reserve(static_cast<size_t>(frames));
    FrameWorkMeter meter(window);
    double y = list->property("contentY").toDouble();
    for (int f = 0; f < frames; ++f) {
        y += step;
        meter.reset();
        const double t0 = meter.nowMs();
        list->setProperty("contentY", y);
        const double moved = meter.nowMs() - t0;
        if (!waitForFrame(window)) {
            out.complete = false;
            break;
        }
        out.moved.push_back(moved);
        out.work.push_back(moved + meter.workMs());
    }
    out.lastY = y;
    return out;
}

} // namespace bench
