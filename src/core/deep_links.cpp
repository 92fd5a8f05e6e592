#include "deep_links.h"

#include <QUrl>

namespace tollvane::core {

std::optional<QString> DeepLinks::linkFromCommandLine(const QStringList& arguments) {
    if (arguments.size() != 2)
        return std::nullopt;
    const QString& candidate = arguments.at(1);
    const QUrl url(candidate, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String(DEEP_LINK_SCHEME), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return candidate;
}

void DeepLinks::readCommandLine(const QStringList& arguments) {
    if (const auto link = linkFromCommandLine(arguments)) {
        m_initial = *link;
        setCurrent(*link);
    }
}

void DeepLinks::handleForwardedCommandLine(const QStringList& arguments) {
    if (const auto link = linkFromCommandLine(arguments)) {
        setCurrent(*link);
        emit linkReceived(*link);
    }
}

QString DeepLinks::takeInitialLink() {
    return std::exchange(m_initial, QString());
}

void DeepLinks::setCurrent(const QString& link) {
    m_current = link;
    emit currentLinkChanged();
}

} // namespace tollvane::core
