#pragma once

#include <QString>

namespace tollvane::core {

// The platform's application badge (tray icon and taskbar or launcher count on the desktop).
// Implementations may fail by throwing; the application root ignores every failure.
class ApplicationBadge {
public:
    virtual ~ApplicationBadge() = default;
    virtual void setBadgeCount(int count) = 0;
    // While the workspace is offline, the line saying so (empty when online); shown where the
    // platform's badge has a tooltip.
    virtual void setOfflineText(const QString& line) { Q_UNUSED(line) }
};

} // namespace tollvane::core
