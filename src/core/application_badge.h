#pragma once

namespace tollvane::core {

// The platform's application badge (tray icon and taskbar or launcher count on the desktop).
// Implementations may fail by throwing; the application root ignores every failure.
class ApplicationBadge {
public:
    virtual ~ApplicationBadge() = default;
    virtual void setBadgeCount(int count) = 0;
};

} // namespace tollvane::core
