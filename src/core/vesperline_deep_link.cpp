#include "vesperline_deep_link.h"

#include "link_trust.h"
#include "navigation_routes.h"

#include <QHash>
#include <QRegularExpression>
#include <QUrlQuery>

namespace tollvane::core {

const QStringList AUTH_APP_LINK_HOSTS = [] {
    QStringList hosts = publicSiteHosts();
    hosts.append(consoleHost());
    return hosts;
}();

namespace {

constexpr char kScheme[] = "vesperline";

// A query value as a web form writes it ("+" stands for a space), trimmed; empty when absent.
QString queryValue(const QUrl& url, const QString& key) {
    const QUrlQuery query(url.query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QLatin1String("%20")));
    return query.queryItemValue(key, QUrl::FullyDecoded).trimmed();
}

bool matchesWhole(const QString& pattern, const QString& text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

std::optional<VesperlineDeepLink> ssoTicketFromQuery(const QUrl& url) {
    const QString ticket = queryValue(url, QStringLiteral("sso_ticket"));
    const QString state = queryValue(url, QStringLiteral("state"));
    if (!matchesWhole(QStringLiteral("[A-Za-z0-9_-]{32,128}"), ticket) ||
        !matchesWhole(QStringLiteral("[A-Za-z0-9._~-]{16,128}"), state))
        return std::nullopt;
    return SsoTicketDeepLink{ticket, state};
}

std::optional<VesperlineDeepLink> authCodeFromQuery(const QUrl& url) {
    const QString code = queryValue(url, QStringLiteral("code"));
    const QString email = queryValue(url, QStringLiteral("email"));
    if (email.isEmpty() || !matchesWhole(QStringLiteral("[0-9]{6}"), code))
        return std::nullopt;
    return AuthCodeDeepLink{email, code};
}

std::optional<VesperlineDeepLink> incidentLink(const QStringList& segments) {
    static const QStringList kinds = {QStringLiteral("alert"), QStringLiteral("uptime"),
                                      QStringLiteral("declared"), QStringLiteral("slo")};
    static const QStringList panels = {QStringLiteral("logs"), QStringLiteral("traces"),
                                       QStringLiteral("runbook")};
    const QString kind = segments.value(0);
    const QString id = segments.value(1);
    const QString panelSegment = segments.value(2).toLower();
    if (!kinds.contains(kind) || id.isEmpty())
        return std::nullopt;
    return IncidentDeepLink{kind, id,
                            panels.contains(panelSegment) ? panelSegment : QStringLiteral("detail")};
}

std::optional<QString> nonEmpty(const QString& value) {
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

} // namespace

QString deepLinkType(const VesperlineDeepLink& link) {
    static const char* const names[] = {"incident", "observe", "sso_ticket", "auth_code"};
    return QString::fromLatin1(names[link.index()]);
}

bool isAuthAppLink(const QUrl& url) {
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userName().isEmpty() ||
        !url.password().isEmpty())
        return false;
    if (!AUTH_APP_LINK_HOSTS.contains(url.host().toLower()))
        return false;
    QString path = url.path(QUrl::FullyEncoded);
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty())
        path = QStringLiteral("/");
    return path == QLatin1String(AUTH_APP_LINK_PATH);
}

std::optional<VesperlineDeepLink> parseVesperlineDeepLink(const QString& text) {
    const QString trimmed = text.trimmed();
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (trimmed.isEmpty() || !url.isValid() || url.isRelative())
        return std::nullopt;

    if (isAuthAppLink(url)) {
        if (auto sso = ssoTicketFromQuery(url))
            return sso;
        return authCodeFromQuery(url);
    }
    if (url.scheme() != QLatin1String(kScheme))
        return std::nullopt;

    // vesperline://incidents/alert/42 and vesperline:incidents/alert/42 name the same link.
    QStringList segments = url.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString firstWord = url.host();
    if (firstWord.isEmpty()) {
        if (segments.isEmpty())
            return std::nullopt;
        firstWord = segments.takeFirst();
    }

    if (firstWord == QLatin1String("auth")) {
        if (segments == QStringList{QStringLiteral("sso")})
            return ssoTicketFromQuery(url);
        return std::nullopt;
    }
    if (firstWord == QLatin1String("incidents"))
        return incidentLink(segments);
    if (firstWord == QLatin1String("observe")) {
        ObserveTarget target;
        target.screen = segments.isEmpty() ? QStringLiteral("overview") : segments.first();
        target.env = nonEmpty(queryValue(url, QStringLiteral("env")));
        target.service = nonEmpty(queryValue(url, QStringLiteral("service")));
        return ObserveDeepLink{target};
    }
    return std::nullopt;
}

QString incidentPanelToStackScreen(const QString& panel) {
    if (panel == QLatin1String("logs"))
        return QString::fromLatin1(routes::Logs);
    if (panel == QLatin1String("traces"))
        return QString::fromLatin1(routes::Traces);
    if (panel == QLatin1String("runbook"))
        return QString::fromLatin1(routes::Runbook);
    return QString::fromLatin1(routes::Detail);
}

QString observeSegmentToScreen(const QString& segment) {
    using namespace routes;
    static const QHash<QString, const char*> table = {
        {QStringLiteral("overview"), Overview},
        {QStringLiteral("metrics"), Metrics},
        {QStringLiteral("status"), Status},
        {QStringLiteral("logs"), Logs},
        {QStringLiteral("traces"), Traces},
        {QStringLiteral("cascades"), Cascades},
        {QStringLiteral("services"), Services},
        {QStringLiteral("ai"), AiTriage},
        {QStringLiteral("ai-triage"), AiTriage},
        {QStringLiteral("triage"), AiTriage},
        {QStringLiteral("carbon"), Carbon},
        {QStringLiteral("alerts"), AlertsSlos},
        {QStringLiteral("slos"), AlertsSlos},
        {QStringLiteral("alerts-slos"), AlertsSlos},
        {QStringLiteral("security"), Security},
        {QStringLiteral("analytics"), IncidentAnalytics},
        {QStringLiteral("health"), IncidentAnalytics},
        {QStringLiteral("responder-health"), IncidentAnalytics},
        {QStringLiteral("maintenance"), MaintenanceWindows},
        {QStringLiteral("maintenance-windows"), MaintenanceWindows},
        {QStringLiteral("workflows"), Workflows},
        {QStringLiteral("automation"), Workflows},
    };
    return QString::fromLatin1(table.value(segment.trimmed().toLower(), Overview));
}

} // namespace tollvane::core
