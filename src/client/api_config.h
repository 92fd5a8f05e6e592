#pragma once

#include <QString>
#include <QStringList>

#include <exception>

namespace tollvane::client {

// The production service, used when nothing else is configured and pinned by the host lock.
inline constexpr char kProductionApiOrigin[] = "https://api.vesperline.example";
inline constexpr char kProductionApiHost[] = "api.vesperline.example";
inline constexpr char kDefaultUserAgent[] = "VesperlineOnCall/1.0";

// What the API functions below read from the build. fromBuild() takes the values compiled into
// <tollvane/build_settings.h>; tests pass their own.
struct ApiBuildSettings {
    QString apiBaseUrl;         // API base URL build setting
    QString manifestApiBaseUrl; // the application manifest's apiBaseUrl
    QString apiHostLock;        // "1" / "true" turns the lock on
    QString apiExtraHosts;      // comma-separated extra hosts allowed by the lock
    QString version;            // application version

    static ApiBuildSettings fromBuild();
};

// The API base URL in use: the build setting, else the manifest value, else the production
// origin; one trailing "/" removed, then checked against the host lock. Throws ApiHostLockError.
QString resolveVesperlineApiBaseUrl(const ApiBuildSettings& settings = ApiBuildSettings::fromBuild());

// On "android" a loopback host becomes 10.0.2.2 (and the URL loses a trailing "/"); every other
// platform gets the URL unchanged. The desktop program passes "web".
QString mapLocalhostForRuntime(const QString& url, const QString& platform);

bool isApiHostLockEnabled(const ApiBuildSettings& settings = ApiBuildSettings::fromBuild());

// Throws ApiHostLockError when the lock is on and the URL is not https on an allowed host.
void assertApiHostAllowedWhenPinned(const QString& url,
                                    const ApiBuildSettings& settings = ApiBuildSettings::fromBuild());

// Comma-separated host names, trimmed and lower-cased; pieces that are empty or hold "/", ":" or
// "*" are dropped.
QStringList parseExactHosts(const QString& text);

// "VesperlineOnCall/<version> (web)".
QString buildMobileUserAgent(const ApiBuildSettings& settings = ApiBuildSettings::fromBuild());

// The line shown when a workspace refresh fails: connection failures become the cannot-reach
// sentence naming the base URL, other messages pass through, an empty one becomes
// "Failed to refresh workspace".
QString formatApiConnectionError(const QString& message, const QString& baseUrl);
QString formatApiConnectionError(const std::exception& error, const QString& baseUrl);
QString formatApiConnectionError(const std::exception_ptr& error, const QString& baseUrl);

} // namespace tollvane::client
