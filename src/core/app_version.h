#pragma once

#include <account_records.h>

#include <QString>
#include <optional>

namespace tollvane::core {

// Used when the build carries no version.
inline constexpr char FALLBACK_APP_VERSION[] = "1.1.0";

// The running version: the build's, else FALLBACK_APP_VERSION.
QString runningAppVersion();

// Negative, 0 or positive as `a` is lower than, equal to or higher than `b`. Only the first three
// dot-separated pieces count; a piece that is not a base-10 integer, and a missing one, count 0.
int compareVersions(const QString& a, const QString& b);

// The forced-upgrade text when `running` is lower than the configuration's minVersion: its
// message, else "Please update to version <minVersion> or later."; none otherwise.
std::optional<QString> upgradeMessageFor(const client::MobileConfig& config, const QString& running);

} // namespace tollvane::core
