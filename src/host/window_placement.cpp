/*
 * Turns a saved window placement into text and back, and picks where the main window opens. The
 * text form is five comma-separated integers. Parsing rejects anything but exactly five integers,
 * a width or height of zero or less, or a maximised flag other than 0 or 1. placeWindow keeps the
 * saved placement on the first screen that shows at least half the width and height of the
 * window's top grab strip; otherwise it centres the default size on the primary screen.
 */
#include "window_placement.h"

#include <QStringList>

namespace tollvane::host {

namespace {

// How much of the window's top strip must be on a screen to count as reachable.
constexpr int GRAB_WIDTH = 120;
constexpr int GRAB_HEIGHT = 32;

} // namespace

QString windowPlacementText(const WindowPlacement& placement) {
    const QRect& g = placement.geometry;
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(g.x())
        .arg(g.y())
        .arg(g.width())
        .arg(g.height())
        .arg(placement.maximized ? 1 : 0);
}

std::optional<WindowPlacement> parseWindowPlacement(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char(','));
    if (parts.size() != 5)
        return std::nullopt;
    int values[5] = {};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        values[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0 || (values[4] != 0 && values[4] != 1))
        return std::nullopt;
    return WindowPlacement{QRect(values[0], values[1], values[2], values[3]), values[4] == 1};
}

WindowPlacement placeWindow(const std::optional<WindowPlacement>& saved, const QList<QRect>& availableScreens,
                            const QRect& primaryAvailable, QSize defaultSize, QSize minimumSize) {
    if (saved) {
        const QRect& g = saved->geometry;
        // The strip starts at the saved top-left corner and is 32 tall. It is 120 wide, or
        // narrower for a window narrower than that.
        const QRect grip(g.x(), g.y(), std::min(g.width(), GRAB_WIDTH), GRAB_HEIGHT);
        for (const QRect& screen : availableScreens) {
            const QRect shown = screen.intersected(grip);
            // A screen counts only if it shows at least half the strip each way, for example 60 by
            // 16 pixels for any window 120 or more wide. Screens are tried in list order and the
            // first match wins.
            if (shown.width() < std::min(g.width(), GRAB_WIDTH) / 2 || shown.height() < GRAB_HEIGHT / 2)
                continue;
            // The size is raised to the minimum, then capped at the screen size. The screen size
            // is itself raised to the minimum first, so on a screen smaller than the minimum the
            // minimum still wins. The top-left corner stays as saved.
            QSize size = g.size().expandedTo(minimumSize).boundedTo(screen.size().expandedTo(minimumSize));
            return WindowPlacement{QRect(g.topLeft(), size), saved->maximized};
        }
    }
    QRect frame(QPoint(), defaultSize);
    frame.moveCenter(primaryAvailable.center());
    return WindowPlacement{frame, false};
}

} // namespace tollvane::host
