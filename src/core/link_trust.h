#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Which web origins the program treats as the service's own, which console paths are safe to
// open, how a console link carries the workspace and the sign-in, and how an outside link leaves
// the program. Every console or outside page is opened in the system browser, never in-process.
namespace tollvane::core {

// The service's web console (the build's console origin); its host is the console host.
QString productionConsoleOrigin();
QString consoleHost();
// The loopback console of a development build.
QString devConsoleOrigin();
// The public web site's apex host and the same host with the www label in front.
QStringList publicSiteHosts();
QString statusSiteHost();

struct ConsoleTrustOptions {
    bool allowLocal = false; // loopback and private addresses count as console hosts
    QStringList extraHosts;  // further console hosts, lower-cased
};

// The build's trust options: local consoles only in a development build, no extra hosts.
ConsoleTrustOptions consoleTrustOptions();

// "localhost", or a dotted IPv4 address in 127/8, 10/8, 192.168/16 or 172.16/12.
bool isDevConsoleHost(const QString& host);

// No user info; http(s) on a local host when allowLocal; otherwise https on the console host or
// an extra host (any port).
bool isTrustedConsoleUrl(const QString& url, const ConsoleTrustOptions& trust = consoleTrustOptions());

// The trimmed value without trailing slashes (at most two) when it is a trusted console URL;
// none for an absent, blank or untrusted value.
std::optional<QString> acceptConsoleBaseUrl(const std::optional<QString>& value,
                                            const ConsoleTrustOptions& trust = consoleTrustOptions());

// Console base URL announced by the service at run time; held in memory only. The setter trims,
// removes one trailing "/" and stores none for an empty value. Callers pass the service's value
// through acceptConsoleBaseUrl first.
std::optional<QString> getRuntimeConsoleBaseUrl();
void setRuntimeConsoleBaseUrl(const std::optional<QString>& value);

// The console base URL of the application configuration; none in this program unless set.
std::optional<QString> getConfigConsoleBaseUrl();
void setConfigConsoleBaseUrl(const std::optional<QString>& value);

// Where console candidates come from; fromBuild() reads the build settings, tests pass their own.
struct ConsoleOrigins {
    QString configured; // console origin configured for the build; may be empty
    QString production;
    QString devConsole;
    bool development = false;

    static ConsoleOrigins fromBuild();
};

// The first accepted of: the build's console origin, the runtime value, the application
// configuration's value, the loopback console (development build) or the production origin.
// The production origin when none is accepted.
QString resolveVesperlineConsoleBaseUrl(const ConsoleOrigins& origins = ConsoleOrigins::fromBuild(),
                                        const ConsoleTrustOptions& trust = consoleTrustOptions());

// Same scheme, host and port as the resolved console base URL.
bool isVesperlineConsoleUrl(const QString& url);

// Path and query of a console URL ("/incidents/42?tab=logs"); none for any other URL.
std::optional<QString> consolePathFromUrl(const QString& url);

// A path inside the console, with "/" prefixed when missing; none for anything that could leave
// the console origin (schemes, "//", backslashes, NUL, encoded slashes or backslashes).
std::optional<QString> safeConsolePath(const QString& path);

// The plain console URL for `path` under `base` (no workspace parameter, no sign-in fragment),
// checked as it will be opened: none for an untrusted base or an unsafe path, or when the URL
// itself leaves the base's origin or is not a trusted console URL.
std::optional<QString> consolePageUrl(const QString& base, const QString& path,
                                      const ConsoleTrustOptions& trust = consoleTrustOptions());

// The console URL for `path` under `base`, with the workspace in the query parameter mobileOrg and
// the sign-in in the fragment (mobileSession=<token>, never in the path or query). None without a
// token, for an untrusted base or an unsafe path, or when the result leaves the base's origin.
std::optional<QString> consoleSessionUrl(const QString& base, const QString& path, const QString& token,
                                         const std::optional<QString>& orgId,
                                         const ConsoleTrustOptions& trust = consoleTrustOptions());

// https without user info on the public site (apex or www) or the status site.
bool isPublicVesperlinePage(const QString& url);

// The trimmed text is an absolute http or https URL with a host.
bool isSafeHttpUrl(const QString& url);

// A page the service names for the browser (the identity provider's sign-in page, a conference
// bridge): https only in a release build; a development build also takes http, which the local
// sandbox serves.
bool isDevelopmentBuild();
bool isServiceLinkAllowed(const QString& url, bool developmentBuild = isDevelopmentBuild());

// Opens a safe http(s) URL in the system browser. False, without opening anything, for any other
// text, and false when the system refuses. Never throws.
bool safeOpenExternalUrl(const QString& url);
// The same for a page the service names: nothing is opened unless isServiceLinkAllowed().
bool safeOpenServiceUrl(const QString& url);

} // namespace tollvane::core
