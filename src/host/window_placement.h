#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace tollvane::host {

inline constexpr char WINDOW_PLACEMENT_KEY[] = "vesperline_oncall_window_placement";

// The main window's size and position (its normal geometry, also while maximised) and whether it
// is maximised, as kept between runs.
struct WindowPlacement {
    QRect geometry;
    bool maximized = false;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// "x,y,width,height,maximized(0|1)".
QString windowPlacementText(const WindowPlacement& placement);
std::optional<WindowPlacement> parseWindowPlacement(const QString& text);

// Where the window opens: the saved placement when a screen that exists now shows enough of it to
// grab (its top strip), its size kept within the minimum and that screen; else `defaultSize`
// centred on the primary screen's available area, not maximised.
WindowPlacement placeWindow(const std::optional<WindowPlacement>& saved, const QList<QRect>& availableScreens,
                            const QRect& primaryAvailable, QSize defaultSize, QSize minimumSize);

} // namespace tollvane::host
