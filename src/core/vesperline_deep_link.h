#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <variant>

// Links from outside the program: the vesperline: scheme (incidents, Observe screens, single
// sign-on) and the web sign-in link on the public and console hosts.
namespace tollvane::core {

inline constexpr char AUTH_APP_LINK_PATH[] = "/app/auth";
// The public site's host, the same with "www.", and the console host.
extern const QStringList AUTH_APP_LINK_HOSTS;

struct IncidentDeepLink {
    QString kind;  // "alert", "uptime", "declared" or "slo"
    QString id;    // as it stands in the link (still percent-encoded)
    QString panel; // "detail", "logs", "traces" or "runbook"
    friend bool operator==(const IncidentDeepLink&, const IncidentDeepLink&) = default;
};

struct ObserveTarget {
    QString screen; // the link's segment as written; "overview" when there is none
    std::optional<QString> env;
    std::optional<QString> service;
    friend bool operator==(const ObserveTarget&, const ObserveTarget&) = default;
};

struct ObserveDeepLink {
    ObserveTarget target;
    friend bool operator==(const ObserveDeepLink&, const ObserveDeepLink&) = default;
};

struct SsoTicketDeepLink {
    QString ticket;
    QString state;
    friend bool operator==(const SsoTicketDeepLink&, const SsoTicketDeepLink&) = default;
};

struct AuthCodeDeepLink {
    QString email;
    QString code;
    friend bool operator==(const AuthCodeDeepLink&, const AuthCodeDeepLink&) = default;
};

using VesperlineDeepLink =
    std::variant<IncidentDeepLink, ObserveDeepLink, SsoTicketDeepLink, AuthCodeDeepLink>;

// "incident", "observe", "sso_ticket" or "auth_code".
QString deepLinkType(const VesperlineDeepLink& link);

// The link named by `text`, or none for anything malformed or unknown. Never fails.
std::optional<VesperlineDeepLink> parseVesperlineDeepLink(const QString& text);

// https, no user info, a host of AUTH_APP_LINK_HOSTS and the path /app/auth (trailing "/" ignored).
bool isAuthAppLink(const QUrl& url);

// "logs" → Logs, "traces" → Traces, "runbook" → Runbook, anything else → Detail.
QString incidentPanelToStackScreen(const QString& panel);

// The Observe stack route of a link segment (trimmed, lower-cased); Overview for an unknown one.
QString observeSegmentToScreen(const QString& segment);

} // namespace tollvane::core
