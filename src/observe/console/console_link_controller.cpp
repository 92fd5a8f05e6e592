/*
 * Decides where the console link screen sends the user and what it shows beside the link.
 * consolePath and externalUri feed target(); warning(), canOpen() and open() all derive from
 * target(). A nonempty externalUri always takes precedence over consolePath. The subtitle, firing
 * count, down checks and on-call text are read live from the shared AppContext, and its signals
 * are relayed as this object's change signals.
 */
#include "console_link_controller.h"

#include <app_context.h>
#include <link_trust.h>

#include <QUrl>

namespace tollvane::console {

QString onCallSummaryText(bool enabled, const QStringList& activeResponders) {
    if (!enabled)
        return QStringLiteral("Paused");
    // Example: enabled with {"ops@team"} gives "ops". An address without an at sign is returned
    // whole, and an empty first entry falls through to "Active".
    if (!activeResponders.isEmpty() && !activeResponders.first().isEmpty())
        return activeResponders.first().section(QLatin1Char('@'), 0, 0);
    return QStringLiteral("Active");
}

ConsoleLinkController::ConsoleLinkController(QObject* parent)
    : QObject(parent)
    , m_context(core::AppContext::instance()) {
    // Without a context there are no connections, and every reader falls back to its no-context
    // value.
    if (!m_context)
        return;
    // Both signals fire because target() checks the session URL with the selected org, and
    // subtitle() shows that org's name.
    connect(m_context->session(), &core::SessionState::selectedOrgChanged, this, [this] {
        emit targetChanged();
        emit subtitleChanged();
    });
    connect(m_context->feed(), &core::IncidentFeed::countsChanged, this,
            &ConsoleLinkController::firingChanged);
    connect(m_context->feed(), &core::IncidentFeed::onCallNowChanged, this,
            &ConsoleLinkController::onCallTextChanged);
    connect(m_context->checks(), &core::UptimeChecksState::checksChanged, this,
            &ConsoleLinkController::downChecksChanged);
}

void ConsoleLinkController::setConsolePath(const QString& value) {
    // Both signals fire because either field can change target() and subtitle().
    if (m_consolePath != value) {
        m_consolePath = value;
        emit targetChanged();
        emit subtitleChanged();
    }
}

void ConsoleLinkController::setExternalUri(const QString& value) {
    if (m_externalUri != value) {
        m_externalUri = value;
        emit targetChanged();
        emit subtitleChanged();
    }
}

QString ConsoleLinkController::subtitle() const {
    if (!m_consolePath.isEmpty()) {
        QString name;
        if (m_context && m_context->session()->selectedOrg()) {
            // The last membership whose id matches supplies the name. Example: "Ops" and path
            // "/alerts" give "Ops · /alerts"; with no match, the path is shown alone.
            for (const auto& membership : m_context->session()->memberships()) {
                if (membership.id == *m_context->session()->selectedOrg())
                    name = membership.name;
            }
        }
        return name.isEmpty() ? m_consolePath : name + QString::fromUtf8(" \u00B7 ") + m_consolePath;
    }
    return m_externalUri.isEmpty() ? QStringLiteral("Vesperline workspace") : m_externalUri;
}

int ConsoleLinkController::firing() const {
    return m_context ? m_context->feed()->counts().firing : 0;
}

int ConsoleLinkController::downChecks() const {
    return m_context ? m_context->checks()->downCount() : 0;
}

QString ConsoleLinkController::onCallText() const {
    if (!m_context)
        return onCallSummaryText(false, {});
    return onCallSummaryText(m_context->feed()->onCallEnabled(), m_context->feed()->activeResponders());
}

QString ConsoleLinkController::target() const {
    // externalUri takes precedence, so the console path is ignored while it is set.
    if (!m_externalUri.isEmpty())
        return m_externalUri;
    if (m_consolePath.isEmpty())
        return {};
    const QString base = core::resolveVesperlineConsoleBaseUrl();
    // The session form must be buildable (trusted base, path stays inside); the page itself is
    // opened plain, without the workspace parameter or the session fragment, and it is that very
    // URL that is checked before it is offered.
    const std::optional<QString> org = m_context ? m_context->session()->selectedOrg() : std::nullopt;
    // The session URL is built only to test that it can be built; its value, including the
    // placeholder token, is discarded.
    if (!core::consoleSessionUrl(base, m_consolePath, QStringLiteral("placeholder"), org))
        return {};
    return core::consolePageUrl(base, m_consolePath).value_or(QString());
}

QString ConsoleLinkController::warning() const {
    // A console path that yields no target is reported as off the allowlist. An outside page gets
    // a notice unless it is a public Vesperline page.
    if (!m_consolePath.isEmpty() && m_externalUri.isEmpty() && target().isEmpty())
        return QStringLiteral("This link is not on an allowlisted Vesperline host.");
    if (!m_externalUri.isEmpty() && !core::isPublicVesperlinePage(m_externalUri))
        return QStringLiteral("External resource - opens safely in your system browser.");
    return {};
}

bool ConsoleLinkController::canOpen() const {
    const QString url = target();
    // Even a built target must also pass the HTTP URL check before it can be opened.
    return !url.isEmpty() && core::isSafeHttpUrl(url);
}

bool ConsoleLinkController::open() const {
    // Re-checks canOpen() at the moment of opening and returns false if either the check or the
    // open fails.
    return canOpen() && core::safeOpenExternalUrl(target());
}

} // namespace tollvane::console
