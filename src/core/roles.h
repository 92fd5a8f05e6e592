#pragma once

#include <QString>
#include <optional>

// What a workspace role allows the program to offer. The service enforces the same rights.
namespace tollvane::core {

// The role a user has before a workspace is resolved, and whenever a membership has none.
inline constexpr char READ_ONLY_ROLE[] = "read";

// Read-only when the trimmed, lower-cased role is empty, "viewer" or "read" (absent counts as empty).
bool isReadOnlyRole(const std::optional<QString>& role);

// True exactly for "owner" and "admin", in any letter case.
bool canManageBilling(const std::optional<QString>& role);

} // namespace tollvane::core
