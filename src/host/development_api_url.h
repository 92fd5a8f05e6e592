#pragma once

// Development builds only: this file is compiled when TOLLVANE_DEVELOPMENT is on, never in a
// release build.

#include <QString>
#include <optional>

namespace tollvane::host {

inline constexpr char API_BASE_URL_VARIABLE[] = "TOLLVANE_DEV_API_BASE_URL";

// The API origin named by TOLLVANE_DEV_API_BASE_URL, so a development build can talk to a sandbox on
// any port. Only an http(s) origin is taken (no user, path, query or fragment), and it still has to
// pass the build's API host lock; anything else is reported on stderr and the build's URL stays.
std::optional<QString> developmentApiBaseUrl();

// The rule itself, for a given value.
std::optional<QString> acceptedApiOrigin(const QString& value);

} // namespace tollvane::host
