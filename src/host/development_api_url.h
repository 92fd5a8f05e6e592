#pragma once

// Development builds only: this file is compiled when TOLLVANE_DEVELOPMENT is on, never in a
// release build.

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace tollvane::client {
class ServiceTransport;
}

namespace tollvane::host {

inline constexpr char API_BASE_URL_VARIABLE[] = "TOLLVANE_DEV_API_BASE_URL";

// The API origin named by TOLLVANE_DEV_API_BASE_URL, so a development build can talk to a sandbox on
// any port. Only an http(s) origin is taken (no user, path, query or fragment), and it still has to
// pass the build's API host lock; anything else is reported on stderr and the build's URL stays.
std::optional<QString> developmentApiBaseUrl();

// The rule itself, for a given value.
std::optional<QString> acceptedApiOrigin(const QString& value);

inline constexpr char REQUEST_LIMIT_VARIABLE[] = "TOLLVANE_DEV_REQUEST_LIMIT_MS";

// A shorter time limit for every request, named by TOLLVANE_DEV_REQUEST_LIMIT_MS (100 to 30000 ms),
// so the end-to-end tests can see a time-out without waiting 30 seconds. None when unset; any
// other value is reported on stderr and the normal limit stays.
std::optional<std::chrono::milliseconds> developmentRequestLimit(const QString& value);
// The transport with that limit, or none (the client's default transport).
std::shared_ptr<client::ServiceTransport> developmentTransport();

inline constexpr char REFRESH_INTERVAL_VARIABLE[] = "TOLLVANE_DEV_REFRESH_INTERVAL_MS";

// A shorter workspace heartbeat, named by TOLLVANE_DEV_REFRESH_INTERVAL_MS (500 to 30000 ms), so
// the end-to-end tests see each refresh's outcome within a second or two. None when unset or out
// of range (reported on stderr).
std::optional<int> developmentRefreshInterval();

} // namespace tollvane::host
