#include "development_api_url.h"

#include <api_config.h>
#include <client_errors.h>
#include <network_transport.h>

#include <QUrl>
#include <cstdio>

namespace tollvane::host {

std::optional<QString> acceptedApiOrigin(const QString& value) {
    const QUrl url(value.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty() ||
        (!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    QString origin = url.toString(QUrl::RemovePath | QUrl::FullyEncoded);
    try {
        client::assertApiHostAllowedWhenPinned(origin);
    } catch (const client::ClientError&) {
        return std::nullopt;
    }
    return origin;
}

std::optional<QString> developmentApiBaseUrl() {
    const QString value = qEnvironmentVariable(API_BASE_URL_VARIABLE);
    if (value.isEmpty())
        return std::nullopt;
    auto origin = acceptedApiOrigin(value);
    if (!origin)
        std::fprintf(stderr, "%s is not an API origin this build may use; using the built-in one\n",
                     API_BASE_URL_VARIABLE);
    return origin;
}

std::optional<std::chrono::milliseconds> developmentRequestLimit(const QString& value) {
    bool ok = false;
    const int ms = value.trimmed().toInt(&ok);
    if (!ok || ms < 100 || ms > 30000)
        return std::nullopt;
    return std::chrono::milliseconds(ms);
}

std::shared_ptr<client::ServiceTransport> developmentTransport() {
    const QString value = qEnvironmentVariable(REQUEST_LIMIT_VARIABLE);
    if (value.isEmpty())
        return nullptr;
    const auto limit = developmentRequestLimit(value);
    if (!limit) {
        std::fprintf(stderr,
                     "%s must be a number of milliseconds from 100 to 30000; the normal limit stays\n",
                     REQUEST_LIMIT_VARIABLE);
        return nullptr;
    }
    return std::make_shared<client::NetworkTransport>(*limit);
}

std::optional<int> developmentRefreshInterval() {
    const QString value = qEnvironmentVariable(REFRESH_INTERVAL_VARIABLE);
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const int ms = value.trimmed().toInt(&ok);
    if (!ok || ms < 500 || ms > 30000) {
        std::fprintf(stderr,
                     "%s must be a number of milliseconds from 500 to 30000; the normal interval stays\n",
                     REFRESH_INTERVAL_VARIABLE);
        return std::nullopt;
    }
    return ms;
}

} // namespace tollvane::host
