#include "link_trust.h"

#include "external_url.h"

#include <tollvane/build_settings.h>

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace tollvane::core {

namespace {

constexpr char kFallbackConsoleOrigin[] = "https://console.vesperline.example";

bool isHttpScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// An absolute URL; http(s) URLs must name a host.
std::optional<QUrl> parseAbsoluteUrl(const QString& text) {
    const QUrl url(text, QUrl::TolerantMode);
    if (text.isEmpty() || !url.isValid() || url.isRelative())
        return std::nullopt;
    if (isHttpScheme(url.scheme()) && url.host().isEmpty())
        return std::nullopt;
    return url;
}

bool hasUserInfo(const QUrl& url) {
    return !url.userName().isEmpty() || !url.password().isEmpty();
}

QString originOf(const QUrl& url) {
    const QString scheme = url.scheme();
    const int defaultPort = scheme == QLatin1String("https")  ? 443
                            : scheme == QLatin1String("http") ? 80
                                                              : -1;
    return scheme + QLatin1String("://") + url.host() + QLatin1Char(':') +
           QString::number(url.port(defaultPort));
}

std::optional<QString>& runtimeConsoleBaseUrl() {
    static std::optional<QString> slot;
    return slot;
}

std::optional<QString>& configConsoleBaseUrl() {
    static std::optional<QString> slot;
    return slot;
}

// Form encoding, as web pages write query values: a space becomes "+".
QString formEncode(const QString& value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value))
        .replace(QLatin1String("%20"), QLatin1String("+"));
}

} // namespace

QString productionConsoleOrigin() {
    const QString configured = QString::fromUtf8(build::consoleOrigin).trimmed();
    return configured.isEmpty() ? QString::fromLatin1(kFallbackConsoleOrigin) : configured;
}

QString consoleHost() {
    return QUrl(productionConsoleOrigin()).host().toLower();
}

QString devConsoleOrigin() {
    return QString::fromUtf8(build::devConsoleOrigin);
}

QStringList publicSiteHosts() {
    const QString apex = QString::fromUtf8(build::publicSiteHost).toLower();
    return {apex, QStringLiteral("www.") + apex};
}

QString statusSiteHost() {
    return QString::fromUtf8(build::statusSiteHost).toLower();
}

ConsoleTrustOptions consoleTrustOptions() {
    return ConsoleTrustOptions{.allowLocal = build::development, .extraHosts = {}};
}

bool isDevConsoleHost(const QString& host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    static const QRegularExpression ipv4(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const auto match = ipv4.match(host);
    if (!match.hasMatch())
        return false;
    int octets[4];
    for (int i = 0; i < 4; ++i) {
        octets[i] = match.captured(i + 1).toInt();
        if (octets[i] > 255)
            return false;
    }
    return octets[0] == 127 || octets[0] == 10 || (octets[0] == 192 && octets[1] == 168) ||
           (octets[0] == 172 && octets[1] >= 16 && octets[1] <= 31);
}

bool isTrustedConsoleUrl(const QString& url, const ConsoleTrustOptions& trust) {
    const auto parsed = parseAbsoluteUrl(url);
    if (!parsed || hasUserInfo(*parsed))
        return false;
    const QString scheme = parsed->scheme();
    const QString host = parsed->host().toLower();
    if (trust.allowLocal && isHttpScheme(scheme) && isDevConsoleHost(host))
        return true;
    if (scheme != QLatin1String("https"))
        return false;
    return host == consoleHost() || trust.extraHosts.contains(host);
}

std::optional<QString> acceptConsoleBaseUrl(const std::optional<QString>& value,
                                            const ConsoleTrustOptions& trust) {
    if (!value)
        return std::nullopt;
    QString candidate = value->trimmed();
    for (int i = 0; i < 2 && candidate.endsWith(QLatin1Char('/')); ++i)
        candidate.chop(1);
    if (candidate.isEmpty() || !isTrustedConsoleUrl(candidate, trust))
        return std::nullopt;
    return candidate;
}

std::optional<QString> getRuntimeConsoleBaseUrl() {
    return runtimeConsoleBaseUrl();
}

void setRuntimeConsoleBaseUrl(const std::optional<QString>& value) {
    QString cleaned = value ? value->trimmed() : QString();
    if (cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    runtimeConsoleBaseUrl() = cleaned.isEmpty() ? std::nullopt : std::optional<QString>(cleaned);
}

std::optional<QString> getConfigConsoleBaseUrl() {
    return configConsoleBaseUrl();
}

void setConfigConsoleBaseUrl(const std::optional<QString>& value) {
    configConsoleBaseUrl() = value;
}

ConsoleOrigins ConsoleOrigins::fromBuild() {
    return ConsoleOrigins{.configured = QString::fromUtf8(build::consoleOrigin),
                          .production = productionConsoleOrigin(),
                          .devConsole = devConsoleOrigin(),
                          .development = build::development};
}

QString resolveVesperlineConsoleBaseUrl(const ConsoleOrigins& origins, const ConsoleTrustOptions& trust) {
    const std::optional<QString> candidates[] = {
        origins.configured,
        getRuntimeConsoleBaseUrl(),
        getConfigConsoleBaseUrl(),
        origins.development ? origins.devConsole : origins.production,
    };
    for (const auto& candidate : candidates) {
        if (auto accepted = acceptConsoleBaseUrl(candidate, trust))
            return *accepted;
    }
    return origins.production;
}

bool isVesperlineConsoleUrl(const QString& url) {
    const auto parsed = parseAbsoluteUrl(url);
    const auto base = parseAbsoluteUrl(resolveVesperlineConsoleBaseUrl());
    return parsed && base && originOf(*parsed) == originOf(*base);
}

std::optional<QString> consolePathFromUrl(const QString& url) {
    if (!isVesperlineConsoleUrl(url))
        return std::nullopt;
    const QUrl parsed(url, QUrl::TolerantMode);
    QString path = parsed.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    const QString query = parsed.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        path += QLatin1Char('?') + query;
    return path;
}

std::optional<QString> safeConsolePath(const QString& path) {
    QString value = path.trimmed();
    if (value.isEmpty() || value.contains(QLatin1Char('\\')) || value.contains(QChar(0)))
        return std::nullopt;
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (scheme.match(value).hasMatch() || value.startsWith(QLatin1String("//")))
        return std::nullopt;
    if (!value.startsWith(QLatin1Char('/')))
        value.prepend(QLatin1Char('/'));
    if (value.contains(QLatin1String("//")) || value.contains(QLatin1Char('\\')) ||
        value.contains(QLatin1String("%2f"), Qt::CaseInsensitive) ||
        value.contains(QLatin1String("%5c"), Qt::CaseInsensitive))
        return std::nullopt;
    if (value.size() > 1 && (value.at(1) == QLatin1Char('/') || value.at(1) == QLatin1Char('\\')))
        return std::nullopt;
    return value;
}

namespace {

// The console URL for a path, as a URL object, checked as a whole.
std::optional<QUrl> consoleUrlFor(const QString& base, const QString& path,
                                  const ConsoleTrustOptions& trust) {
    if (!isTrustedConsoleUrl(base, trust))
        return std::nullopt;
    const auto safePath = safeConsolePath(path);
    if (!safePath)
        return std::nullopt;

    const auto baseUrl = parseAbsoluteUrl(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
    const QUrl reference(*safePath, QUrl::TolerantMode);
    if (!baseUrl || !reference.isValid() || !reference.isRelative())
        return std::nullopt;
    const QUrl result = baseUrl->resolved(reference);
    if (!result.isValid() || originOf(result) != originOf(*baseUrl) ||
        !isTrustedConsoleUrl(result.toString(QUrl::FullyEncoded), trust))
        return std::nullopt;
    return result;
}

} // namespace

std::optional<QString> consolePageUrl(const QString& base, const QString& path,
                                      const ConsoleTrustOptions& trust) {
    const auto url = consoleUrlFor(base, path, trust);
    if (!url)
        return std::nullopt;
    const QString text = url->toString(QUrl::FullyEncoded);
    // The text handed to the browser is read back and checked once more: what is opened is what
    // was checked.
    if (!isTrustedConsoleUrl(text, trust) || !isSafeHttpUrl(text) || originOf(QUrl(text)) != originOf(*url))
        return std::nullopt;
    return text;
}

std::optional<QString> consoleSessionUrl(const QString& base, const QString& path, const QString& token,
                                         const std::optional<QString>& orgId,
                                         const ConsoleTrustOptions& trust) {
    if (token.isEmpty())
        return std::nullopt;
    const auto checked = consoleUrlFor(base, path, trust);
    if (!checked)
        return std::nullopt;
    QUrl result = *checked;

    if (orgId && !orgId->isEmpty()) {
        QUrlQuery query(result.query(QUrl::FullyEncoded));
        query.removeAllQueryItems(QStringLiteral("mobileOrg"));
        QString encoded = query.query(QUrl::FullyEncoded);
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += QStringLiteral("mobileOrg=") + formEncode(*orgId);
        result.setQuery(encoded, QUrl::StrictMode);
    }
    // Characters that a web page's URI component encoding leaves as they are.
    const QByteArray encodedToken = QUrl::toPercentEncoding(token, QByteArrayLiteral("!*'()"));
    result.setFragment(QStringLiteral("mobileSession=") + QString::fromLatin1(encodedToken),
                       QUrl::StrictMode);
    if (!result.isValid())
        return std::nullopt;
    return result.toString(QUrl::FullyEncoded);
}

bool isPublicVesperlinePage(const QString& url) {
    const auto parsed = parseAbsoluteUrl(url);
    if (!parsed || hasUserInfo(*parsed) || parsed->scheme() != QLatin1String("https"))
        return false;
    const QString host = parsed->host().toLower();
    return publicSiteHosts().contains(host) || host == statusSiteHost();
}

bool isSafeHttpUrl(const QString& url) {
    const auto parsed = parseAbsoluteUrl(url.trimmed());
    return parsed && isHttpScheme(parsed->scheme());
}

bool safeOpenExternalUrl(const QString& url) {
    const QString trimmed = url.trimmed();
    if (!isSafeHttpUrl(trimmed))
        return false;
    try {
        return openExternalUrl(QUrl(trimmed, QUrl::TolerantMode));
    } catch (...) {
        return false;
    }
}

bool isDevelopmentBuild() {
    return build::development;
}

bool isServiceLinkAllowed(const QString& url, bool developmentBuild) {
    if (!isSafeHttpUrl(url))
        return false;
    const auto parsed = parseAbsoluteUrl(url.trimmed());
    if (!parsed || hasUserInfo(*parsed))
        return false;
    return parsed->scheme() == QLatin1String("https") || developmentBuild;
}

bool safeOpenServiceUrl(const QString& url) {
    return isServiceLinkAllowed(url) && safeOpenExternalUrl(url);
}

} // namespace tollvane::core
