#pragma once

#include "application_badge.h"

#include <QString>
#include <memory>

class QWindow;

namespace tollvane::host {

// The desktop's application badge: on Linux the launcher entry's count (the launcher-entry
// signal that docks and task bars listen to, keyed by the desktop file); on Windows a tray icon
// whose tooltip carries the count. Failures are silent.
std::unique_ptr<core::ApplicationBadge> createApplicationBadge(const QString& desktopFileId);

} // namespace tollvane::host
