#include "account_records.h"

#include <QUrl>

#include <algorithm>
#include <climits>

namespace tollvane::client {

using json::field;
using json::isTruthy;

TOLLVANE_JSON_FIELDS(AuthUser, field("id", &AuthUser::id), field("email", &AuthUser::email),
                     field("name", &AuthUser::name))

TOLLVANE_JSON_FIELDS(AuthOutcome, field("status", &AuthOutcome::status),
                     field("sessionToken", &AuthOutcome::sessionToken),
                     field("mfaToken", &AuthOutcome::mfaToken), field("user", &AuthOutcome::user))

TOLLVANE_JSON_FIELDS(SsoProviderRouting, field("enabled", &SsoProviderRouting::enabled),
                     field("label", &SsoProviderRouting::label),
                     field("orgRouted", &SsoProviderRouting::orgRouted))

TOLLVANE_JSON_FIELDS(SsoRouting, field("domain", &SsoRouting::domain),
                     field("ssoRequiredForDomain", &SsoRouting::ssoRequiredForDomain),
                     field("domainRouted", &SsoRouting::domainRouted), field("saml", &SsoRouting::saml),
                     field("oidc", &SsoRouting::oidc))

TOLLVANE_JSON_FIELDS(SsoStartResult, field("label", &SsoStartResult::label),
                     field("authorizeUrl", &SsoStartResult::authorizeUrl))

TOLLVANE_JSON_FIELDS(WorkspaceMembership, field("id", &WorkspaceMembership::id),
                     field("name", &WorkspaceMembership::name), field("slug", &WorkspaceMembership::slug),
                     field("role", &WorkspaceMembership::role), field("plan", &WorkspaceMembership::plan),
                     field("effectivePlan", &WorkspaceMembership::effectivePlan),
                     field("queryLimits", &WorkspaceMembership::queryLimits))

TOLLVANE_JSON_FIELDS(AccountRecord, field("orgs", &AccountRecord::orgs))

TOLLVANE_JSON_FIELDS(MobileConfig, field("consoleBaseUrl", &MobileConfig::consoleBaseUrl),
                     field("minVersion", &MobileConfig::minVersion), field("message", &MobileConfig::message))

TOLLVANE_JSON_FIELDS(MobileHub, field("id", &MobileHub::id), field("title", &MobileHub::title),
                     field("path", &MobileHub::path))

TOLLVANE_JSON_FIELDS(HomeSnapshot, field("overview", &HomeSnapshot::overview))

TOLLVANE_JSON_FIELDS(PortfolioWorkspace, field("id", &PortfolioWorkspace::id),
                     field("name", &PortfolioWorkspace::name), field("role", &PortfolioWorkspace::role))

TOLLVANE_JSON_FIELDS(OrgBilling, field("plan", &OrgBilling::plan))

QJsonObject SsoStartRequest::toJson() const {
    return QJsonObject{{QStringLiteral("email"), email.trimmed()},
                       {QStringLiteral("provider"), provider},
                       {QStringLiteral("codeChallenge"), codeChallenge},
                       {QStringLiteral("state"), state},
                       {QStringLiteral("redirectUri"), redirectUri}};
}

QJsonObject SsoExchangeRequest::toJson() const {
    return QJsonObject{{QStringLiteral("ticket"), ticket},
                       {QStringLiteral("codeVerifier"), codeVerifier},
                       {QStringLiteral("state"), state}};
}

namespace {

// The numeric value of a member, 0 when it is missing or not a number.
int countOf(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? json::toIntegral<int>(value.toDouble()) : 0;
}

bool truthOf(const QJsonObject& object, const char* key) {
    return isTruthy(object.value(QLatin1String(key)));
}

// Non-empty text of a member (numbers in decimal), else nullopt.
std::optional<QString> nonEmptyText(const QJsonObject& object, const char* key) {
    std::optional<QString> text = json::textOf(object.value(QLatin1String(key)));
    if (text && text->isEmpty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

MfaStatus MfaStatus::fromJson(const QJsonObject& body) {
    MfaStatus status;
    status.totpEnabled = truthOf(body, "totpEnabled");
    status.totpPending = truthOf(body, "totpPending");
    status.recoveryCodesRemaining = countOf(body, "recoveryCodesRemaining");
    const QJsonValue passkeys = body.value(QLatin1String("passkeys"));
    if (passkeys.isDouble()) {
        status.passkeys = json::toIntegral<int>(passkeys.toDouble());
    } else if (passkeys.isArray()) {
        status.passkeys = static_cast<int>(std::min<qsizetype>(passkeys.toArray().size(), INT_MAX));
    }
    status.requiredByOrgs = json::listOf<QString>(body, "requiredByOrgs");
    return status;
}

QJsonObject MfaStatus::toJson() const {
    return QJsonObject{{QStringLiteral("totpEnabled"), totpEnabled},
                       {QStringLiteral("totpPending"), totpPending},
                       {QStringLiteral("recoveryCodesRemaining"), recoveryCodesRemaining},
                       {QStringLiteral("passkeys"), passkeys},
                       {QStringLiteral("requiredByOrgs"), QJsonArray::fromStringList(requiredByOrgs)}};
}

MobileSetup MobileSetup::fromJson(const QJsonObject& body) {
    MobileSetup setup;
    setup.pushDeviceRegistered = truthOf(body, "pushDeviceRegistered");
    setup.pushDeviceCount = countOf(body, "pushDeviceCount");
    setup.onCallEnabled = truthOf(body, "onCallEnabled");
    setup.onCallShiftCount = countOf(body, "onCallShiftCount");
    setup.hasResponders = truthOf(body, "hasResponders");
    setup.uptimeChecksDown = countOf(body, "uptimeChecksDown");
    setup.pagingReady = truthOf(body, "pagingReady");
    return setup;
}

QJsonObject MobileSetup::toJson() const {
    return QJsonObject{{QStringLiteral("pushDeviceRegistered"), pushDeviceRegistered},
                       {QStringLiteral("pushDeviceCount"), pushDeviceCount},
                       {QStringLiteral("onCallEnabled"), onCallEnabled},
                       {QStringLiteral("onCallShiftCount"), onCallShiftCount},
                       {QStringLiteral("hasResponders"), hasResponders},
                       {QStringLiteral("uptimeChecksDown"), uptimeChecksDown},
                       {QStringLiteral("pagingReady"), pagingReady}};
}

MobileHome MobileHome::fromJson(const QJsonObject& body) {
    MobileHome home;
    home.incidents = json::listOf<IncidentSummary>(body, "incidents");
    const QJsonObject counts = body.value(QLatin1String("counts")).toObject();
    home.counts.firing = countOf(counts, "firing");
    home.counts.acknowledged = countOf(counts, "acknowledged");
    home.counts.investigating = countOf(counts, "investigating");
    home.counts.resolved = countOf(counts, "resolved");
    home.onCallNow = json::read<std::optional<OnCallNow>>(body.value(QLatin1String("onCallNow")));
    home.setup = MobileSetup::fromJson(body.value(QLatin1String("setup")).toObject());
    return home;
}

QJsonObject MobileHome::toJson() const {
    QJsonObject object{{QStringLiteral("incidents"), json::Codec<QList<IncidentSummary>>::write(incidents)},
                       {QStringLiteral("counts"), counts.toJson()},
                       {QStringLiteral("setup"), setup.toJson()}};
    if (onCallNow) {
        object.insert(QStringLiteral("onCallNow"), onCallNow->toJson());
    }
    return object;
}

SessionEntry SessionEntry::fromJson(const QJsonObject& entry) {
    SessionEntry session;
    session.id = json::textOf(entry.value(QLatin1String("id"))).value_or(QString());
    session.device = nonEmptyText(entry, "device").value_or(QStringLiteral("Unknown device"));
    session.ip = nonEmptyText(entry, "ip");
    session.signedInAt =
        nonEmptyText(entry, "signedInAt").value_or(nonEmptyText(entry, "createdAt").value_or(QString()));
    session.lastSeenAt = nonEmptyText(entry, "lastSeenAt").value_or(QString());
    session.method = nonEmptyText(entry, "method").value_or(QString());
    session.current = truthOf(entry, "current");
    return session;
}

QJsonObject SessionEntry::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("device"), device},
                       {QStringLiteral("ip"), ip ? QJsonValue(*ip) : QJsonValue(QJsonValue::Null)},
                       {QStringLiteral("signedInAt"), signedInAt},
                       {QStringLiteral("lastSeenAt"), lastSeenAt},
                       {QStringLiteral("method"), method},
                       {QStringLiteral("current"), current}};
}

namespace {

// Query text decoded the way a form decoder does: "+" is a blank, then percent-decoding.
QString formDecode(QString text) {
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

} // namespace

QJsonObject shortLinkRequestBody(const QString& link) {
    const QUrl url(link, QUrl::StrictMode);
    if (url.isValid() && !url.isRelative() && !url.host().isEmpty()) {
        QString path = url.path(QUrl::FullyEncoded);
        if (path.isEmpty()) {
            path = QStringLiteral("/");
        }
        QJsonObject params;
        const QString query = url.query(QUrl::FullyEncoded);
        if (!query.isEmpty()) {
            for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
                const qsizetype equals = pair.indexOf(QLatin1Char('='));
                const QString name = formDecode(equals < 0 ? pair : pair.left(equals));
                const QString value = equals < 0 ? QString() : formDecode(pair.mid(equals + 1));
                params.insert(name, value); // a later duplicate overwrites an earlier one
            }
        }
        return QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("params"), params}};
    }
    if (link.startsWith(QLatin1Char('/'))) {
        return QJsonObject{{QStringLiteral("path"), link}, {QStringLiteral("params"), QJsonObject{}}};
    }
    return QJsonObject{{QStringLiteral("path"), QStringLiteral("/observability/incidents")},
                       {QStringLiteral("params"), QJsonObject{}}};
}

QString shortLinkFrom(const QJsonObject& body, const QString& link) {
    for (const char* key : {"link", "url"}) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isString() && !value.toString().isEmpty()) {
            return value.toString();
        }
    }
    return link;
}

QList<PortfolioWorkspace> portfolioFrom(const QJsonObject& body) {
    for (const char* key : {"orgs", "workspaces"}) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isArray()) {
            return json::read<QList<PortfolioWorkspace>>(value);
        }
    }
    return {};
}

} // namespace tollvane::client
