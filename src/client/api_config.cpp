#include "api_config.h"

#include "client_errors.h"

#include <tollvane/build_settings.h>

#include <QUrl>

namespace tollvane::client {

ApiBuildSettings ApiBuildSettings::fromBuild() {
    ApiBuildSettings settings;
    settings.apiBaseUrl = QString::fromUtf8(build::apiBaseUrl);
    // The manifest value is the same build setting in this program.
    settings.manifestApiBaseUrl = QString::fromUtf8(build::apiBaseUrl);
    settings.apiHostLock = QString::fromUtf8(build::apiHostLock);
    settings.apiExtraHosts = QString::fromUtf8(build::apiExtraHosts);
    settings.version = QString::fromUtf8(build::version);
    return settings;
}

QString resolveVesperlineApiBaseUrl(const ApiBuildSettings& settings) {
    QString chosen = settings.apiBaseUrl.trimmed();
    if (chosen.isEmpty()) {
        chosen = settings.manifestApiBaseUrl.trimmed();
    }
    if (chosen.isEmpty()) {
        chosen = QString::fromLatin1(kProductionApiOrigin);
    }
    if (chosen.endsWith(QLatin1Char('/'))) {
        chosen.chop(1);
    }
    chosen = mapLocalhostForRuntime(chosen, QStringLiteral("web"));
    assertApiHostAllowedWhenPinned(chosen, settings);
    return chosen;
}

QString mapLocalhostForRuntime(const QString& url, const QString& platform) {
    if (platform != QLatin1String("android")) {
        return url;
    }
    QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative()) {
        return url;
    }
    const QString host = parsed.host().toLower();
    if (host != QLatin1String("127.0.0.1") && host != QLatin1String("localhost")) {
        return url;
    }
    parsed.setHost(QStringLiteral("10.0.2.2"));
    QString mapped = parsed.toString(QUrl::FullyEncoded);
    if (mapped.endsWith(QLatin1Char('/'))) {
        mapped.chop(1);
    }
    return mapped;
}

bool isApiHostLockEnabled(const ApiBuildSettings& settings) {
    const QString flag = settings.apiHostLock.trimmed().toLower();
    return flag == QLatin1String("1") || flag == QLatin1String("true");
}

QStringList parseExactHosts(const QString& text) {
    QStringList hosts;
    if (text.isEmpty()) {
        return hosts;
    }
    for (const QString& piece : text.split(QLatin1Char(','))) {
        const QString host = piece.trimmed().toLower();
        if (host.isEmpty() || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char(':')) ||
            host.contains(QLatin1Char('*'))) {
            continue;
        }
        hosts.append(host);
    }
    return hosts;
}

void assertApiHostAllowedWhenPinned(const QString& url, const ApiBuildSettings& settings) {
    if (!isApiHostLockEnabled(settings)) {
        return;
    }
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative()) {
        throw ApiHostLockError(QStringLiteral("Invalid API URL for locked Tollvane build"));
    }
    const QString host = parsed.host().toLower();
    const bool allowedHost =
        host == QLatin1String(kProductionApiHost) || parseExactHosts(settings.apiExtraHosts).contains(host);
    if (parsed.scheme().toLower() != QLatin1String("https") || !allowedHost) {
        throw ApiHostLockError(QStringLiteral("Locked Tollvane build cannot use API host %1").arg(host));
    }
}

QString buildMobileUserAgent(const ApiBuildSettings& settings) {
    const QString version = settings.version.isEmpty() ? QStringLiteral("1.1.0") : settings.version;
    return QStringLiteral("VesperlineOnCall/%1 (web)").arg(version);
}

QString formatApiConnectionError(const QString& message, const QString& baseUrl) {
    static const char* const connectionPhrases[] = {
        "could not connect", "fetch failed", "network request failed", "econnrefused", "failed to connect"};
    for (const char* phrase : connectionPhrases) {
        if (message.contains(QLatin1String(phrase), Qt::CaseInsensitive)) {
            return QStringLiteral("Cannot reach Vesperline API at %1. Check your network and try again.")
                .arg(baseUrl);
        }
    }
    return message.isEmpty() ? QStringLiteral("Failed to refresh workspace") : message;
}

QString formatApiConnectionError(const std::exception& error, const QString& baseUrl) {
    if (const auto* clientError = dynamic_cast<const ClientError*>(&error)) {
        return formatApiConnectionError(clientError->message(), baseUrl);
    }
    return formatApiConnectionError(QString::fromUtf8(error.what()), baseUrl);
}

QString formatApiConnectionError(const std::exception_ptr& error, const QString& baseUrl) {
    if (!error) {
        return formatApiConnectionError(QString(), baseUrl);
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return formatApiConnectionError(e, baseUrl);
    } catch (...) {
        return formatApiConnectionError(QString(), baseUrl);
    }
}

} // namespace tollvane::client
