#pragma once

// Records of the account and authentication operations.

#include "incident_records.h"
#include "json_fields.h"
#include "observability_records.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollvane::client {

struct AuthUser {
    QString id;
    QString email;
    std::optional<QString> name; // null when the account has none
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AuthUser)
};

// Outcome of code verification, password sign-in and the SSO ticket exchange.
struct AuthOutcome {
    QString status; // signed_in, mfa_required; anything else is a failed sign-in
    std::optional<QString> sessionToken;
    std::optional<QString> mfaToken;
    std::optional<AuthUser> user;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AuthOutcome)
};

// Result of verifyMfa: always a session token; a missing user is an empty one.
struct MfaVerification {
    QString sessionToken;
    AuthUser user;
};

struct SsoProviderRouting {
    bool enabled = false;
    std::optional<QString> label;
    bool orgRouted = false;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(SsoProviderRouting)
};

struct SsoRouting {
    std::optional<QString> domain;
    bool ssoRequiredForDomain = false;
    bool domainRouted = false;
    std::optional<SsoProviderRouting> saml;
    std::optional<SsoProviderRouting> oidc;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(SsoRouting)
};

struct SsoStartRequest {
    SsoStartRequest() = default; // not an aggregate: see the note on RequestOptions
    QString email;
    QString provider; // saml, oidc
    QString codeChallenge;
    QString state;
    QString redirectUri;

    QJsonObject toJson() const;
};

struct SsoStartResult {
    QString label;
    QString authorizeUrl;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(SsoStartResult)
};

struct SsoExchangeRequest {
    SsoExchangeRequest() = default; // not an aggregate: see the note on RequestOptions
    QString ticket;
    QString codeVerifier;
    QString state;

    QJsonObject toJson() const;
};

// One entry of the `orgs` of /v1/me.
struct WorkspaceMembership {
    QString id;
    QString name;
    QString slug;
    QString role;
    std::optional<QString> plan;
    std::optional<QString> effectivePlan;
    std::optional<QueryLimits> queryLimits;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(WorkspaceMembership)
};

// The account record of /v1/me.
struct AccountRecord {
    QList<WorkspaceMembership> orgs;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(AccountRecord)
};

struct MfaStatus {
    bool totpEnabled = false;
    bool totpPending = false;
    int recoveryCodesRemaining = 0;
    int passkeys = 0; // a number as sent, or the length of a list
    QStringList requiredByOrgs;

    static MfaStatus fromJson(const QJsonObject& body);
    QJsonObject toJson() const;
};

struct MobileConfig {
    std::optional<QString> consoleBaseUrl;
    std::optional<QString> minVersion;
    std::optional<QString> message; // text of the forced-upgrade screen
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(MobileConfig)
};

// Every field defaulted: booleans are the truthiness of the body's value, counts 0 unless numbers.
struct MobileSetup {
    bool pushDeviceRegistered = false;
    int pushDeviceCount = 0;
    bool onCallEnabled = false;
    int onCallShiftCount = 0;
    bool hasResponders = false;
    int uptimeChecksDown = 0;
    bool pagingReady = false;

    static MobileSetup fromJson(const QJsonObject& body);
    QJsonObject toJson() const;
};

struct MobileHome {
    QList<IncidentSummary> incidents;
    IncidentCounts counts;
    std::optional<OnCallNow> onCallNow;
    MobileSetup setup;

    static MobileHome fromJson(const QJsonObject& body);
    QJsonObject toJson() const;
};

struct MobileHub {
    QString id;
    QString title;
    QString path; // a web-console path
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(MobileHub)
};

// /v1/home; callers read overview.totals.
struct HomeSnapshot {
    std::optional<OverviewSnapshot> overview;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(HomeSnapshot)
};

struct SessionEntry {
    QString id;
    QString device;
    std::optional<QString> ip;
    QString signedInAt;
    QString lastSeenAt;
    QString method; // mobile_code, link, password, passkey
    bool current = false;

    static SessionEntry fromJson(const QJsonObject& entry);
    QJsonObject toJson() const;
};

struct PortfolioWorkspace {
    QString id;
    QString name;
    QString role;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(PortfolioWorkspace)
};

struct OrgBilling {
    QString plan;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(OrgBilling)
};

// The body of createShortLink for a link: an absolute URL gives its path ("/" when empty) and its
// query parameters; a text starting with "/" is the path as is; anything else the incidents page.
QJsonObject shortLinkRequestBody(const QString& link);

// The result of createShortLink: the body's link, else its url, else the link itself.
QString shortLinkFrom(const QJsonObject& body, const QString& link);

// The workspaces of a portfolio body: `orgs`, else `workspaces`, else none.
QList<PortfolioWorkspace> portfolioFrom(const QJsonObject& body);

} // namespace tollvane::client
