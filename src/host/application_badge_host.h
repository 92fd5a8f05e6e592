#pragma once

#include "application_badge.h"
#include "tray_text.h"

#include <QString>
#include <functional>
#include <memory>

namespace tollvane::host {

// What the tray icon and its menu do: "Open Tollvane" (also a click on the icon), "Pause desktop
// alerts for 1 hour" / "Resume desktop alerts", and "Quit".
struct TrayHooks {
    std::function<void()> open;
    std::function<void()> togglePause;
    std::function<void()> quit;
};

// The application badge with the tray's own state: the alert pause (menu entry and tooltip) and
// whether a tray shows the icon at all.
class DesktopTray : public core::ApplicationBadge {
public:
    // Empty when alerts are not paused; otherwise the tooltip's pause line.
    virtual void setPauseText(const QString& text) = 0;
    // The icon is shown by a tray now, so a hidden window can be brought back from it.
    virtual bool trayShown() const = 0;
};

// The desktop's application badge: a tray icon showing the count where the desktop has a tray (on
// Linux a StatusNotifierItem, its icon badged and its tooltip naming the count, with its menu over
// com.canonical.dbusmenu), and on Linux also the launcher entry's count (the launcher-entry signal
// docks and task bars listen to, keyed by the desktop file). Failures are silent.
std::unique_ptr<DesktopTray> createApplicationBadge(const QString& desktopFileId, TrayHooks hooks);
inline std::unique_ptr<DesktopTray> createApplicationBadge(const QString& desktopFileId,
                                                           std::function<void()> activate = {}) {
    return createApplicationBadge(desktopFileId, TrayHooks{std::move(activate), {}, {}});
}

} // namespace tollvane::host
