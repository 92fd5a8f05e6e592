#include "console_link_controller.h"

#include <link_trust.h>

#include <QUrl>

namespace tollvane::auth {

void ConsoleLinkController::setConsolePath(const QString& value) {
    if (m_consolePath != value) {
        m_consolePath = value;
        emit changed();
    }
}

void ConsoleLinkController::setExternalUri(const QString& value) {
    if (m_externalUri != value) {
        m_externalUri = value;
        emit changed();
    }
}

void ConsoleLinkController::setOrgId(const QString& value) {
    if (m_orgId != value) {
        m_orgId = value;
        emit changed();
    }
}

QString ConsoleLinkController::target() const {
    if (!m_externalUri.isEmpty())
        return m_externalUri;
    if (m_consolePath.isEmpty())
        return {};
    const auto safePath = core::safeConsolePath(m_consolePath);
    if (!safePath)
        return {};
    const QString base = core::resolveVesperlineConsoleBaseUrl();
    // The session form must be buildable (trusted base, path stays inside); the page itself is
    // opened plain, without the workspace parameter or the session fragment.
    const std::optional<QString> org = m_orgId.isEmpty() ? std::nullopt : std::optional<QString>(m_orgId);
    if (!core::consoleSessionUrl(base, *safePath, QStringLiteral("placeholder"), org))
        return {};
    const QUrl baseUrl(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
    const QUrl resolved = baseUrl.resolved(QUrl(safePath->mid(1)));
    return resolved.isValid() ? resolved.toString() : QString();
}

QString ConsoleLinkController::warning() const {
    if (!m_consolePath.isEmpty() && m_externalUri.isEmpty() && target().isEmpty())
        return QStringLiteral("This link is not on an allowlisted Vesperline host.");
    if (!m_externalUri.isEmpty() && !core::isPublicVesperlinePage(m_externalUri))
        return QStringLiteral("External resource - opens safely in your system browser.");
    return {};
}

bool ConsoleLinkController::canOpen() const {
    const QString url = target();
    return !url.isEmpty() && core::isSafeHttpUrl(url);
}

bool ConsoleLinkController::open() const {
    return canOpen() && core::safeOpenExternalUrl(target());
}

} // namespace tollvane::auth
