#pragma once

#include <QString>
#include <optional>

// Badges of the tab bar (and the application badge count). None means no badge is drawn.
namespace tollvane::core {

// Incidents that still ask for a responder: firing plus investigating.
int actionableIncidentCount(int firing, int investigating);

// None for 0 or less, "99+" above 99, otherwise the number.
std::optional<QString> formatNumericBadge(int count);

// The You tab's dot: none when paging is ready, otherwise a one-space text drawn as a dot.
std::optional<QString> setupAttentionTabBadge(bool pagingReady);

// The Observe tab's badge from the number of uptime checks that are down: none at 0, the number
// up to 9, "9+" above 9.
std::optional<QString> downChecksTabBadge(int downChecks);

} // namespace tollvane::core
