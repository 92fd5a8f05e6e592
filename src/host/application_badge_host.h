#pragma once

#include "application_badge.h"

#include <QString>
#include <functional>
#include <memory>

namespace tollvane::host {

// The desktop's application badge: a tray icon showing the count where the desktop has a tray (on
// Linux a StatusNotifierItem, its icon badged and its tooltip naming the count), and on Linux also
// the launcher entry's count (the launcher-entry signal docks and task bars listen to, keyed by the
// desktop file). `activate` runs when the tray icon is clicked. Failures are silent.
std::unique_ptr<core::ApplicationBadge> createApplicationBadge(const QString& desktopFileId,
                                                               std::function<void()> activate = {});

} // namespace tollvane::host
