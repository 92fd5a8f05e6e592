#include "external_url.h"

#include <QDesktopServices>

namespace tollvane::core {

namespace {

SystemUrlOpener& opener() {
    static SystemUrlOpener slot = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return slot;
}

} // namespace

bool isAllowedExternalScheme(const QUrl& url) {
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("tel");
}

bool openExternalUrl(const QUrl& url) {
    if (!isAllowedExternalScheme(url))
        return false;
    return opener()(url);
}

void setSystemUrlOpener(SystemUrlOpener newOpener) {
    opener() = std::move(newOpener);
}

} // namespace tollvane::core
