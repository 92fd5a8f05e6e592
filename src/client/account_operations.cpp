#include "account_operations.h"

#include "client_errors.h"
#include "wire_format.h"

namespace tollvane::client {

QCoro::Task<> AccountOperations::requestLoginCode(QString email) {
    const QJsonObject payload{{QStringLiteral("email"), email}};
    co_await requestVoid(QStringLiteral("/v1/auth/mobile/code"), post(payload));
}

QCoro::Task<AuthOutcome> AccountOperations::verifyLoginCode(QString email, QString code) {
    const QJsonObject payload{{QStringLiteral("email"), email}, {QStringLiteral("code"), code}};
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/auth/mobile/code"), post(payload));
    co_return AuthOutcome::fromJson(body);
}

QCoro::Task<AuthOutcome> AccountOperations::signInWithPassword(QString email, QString password) {
    const QJsonObject payload{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/auth/login"), post(payload));
    co_return AuthOutcome::fromJson(body);
}

QCoro::Task<MfaVerification> AccountOperations::verifyMfa(QString mfaToken, QString code) {
    const QJsonObject payload{{QStringLiteral("mfaToken"), mfaToken}, {QStringLiteral("code"), code}};
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/auth/mfa/verify"), post(payload));
    const QJsonValue token = body.value(QLatin1String("sessionToken"));
    if (!token.isString() || token.toString().isEmpty()) {
        throw ClientError(QStringLiteral("MFA verification failed"));
    }
    co_return MfaVerification{token.toString(), json::read<AuthUser>(body.value(QLatin1String("user")))};
}

QCoro::Task<> AccountOperations::logout() {
    co_await requestVoid(QStringLiteral("/v1/auth/logout"), post());
}

QCoro::Task<SsoRouting> AccountOperations::discoverSsoRouting(QString email) {
    QueryString query;
    query.add("email", email.trimmed().toLower());
    const QJsonObject body = co_await requestObject(withQuery(QStringLiteral("/v1/auth/sso/routing"), query));
    co_return SsoRouting::fromJson(body);
}

QCoro::Task<SsoStartResult> AccountOperations::startMobileSso(SsoStartRequest request) {
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/auth/mobile/sso/start"), post(request.toJson()));
    co_return SsoStartResult::fromJson(body);
}

QCoro::Task<AuthOutcome> AccountOperations::exchangeMobileSsoTicket(SsoExchangeRequest request) {
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/auth/mobile/sso/exchange"), post(request.toJson()));
    co_return AuthOutcome::fromJson(body);
}

QCoro::Task<AccountRecord> AccountOperations::getMe() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/me"));
    co_return AccountRecord::fromJson(body);
}

QCoro::Task<MfaStatus> AccountOperations::getMfaStatus() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/me/mfa"));
    co_return MfaStatus::fromJson(body);
}

QCoro::Task<QList<SessionEntry>> AccountOperations::listSessions() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/me/sessions"));
    QList<SessionEntry> sessions;
    for (const QJsonValue& entry : body.value(QLatin1String("sessions")).toArray()) {
        sessions.append(SessionEntry::fromJson(entry.toObject()));
    }
    co_return sessions;
}

QCoro::Task<> AccountOperations::revokeSession(QString sessionId) {
    co_await requestVoid(QStringLiteral("/v1/me/sessions/") + pathSegment(sessionId), del());
}

QCoro::Task<> AccountOperations::revokeOtherSessions() {
    co_await requestVoid(QStringLiteral("/v1/me/sessions/revoke-others"), post());
}

QCoro::Task<> AccountOperations::revokeAllSessions() {
    co_await requestVoid(QStringLiteral("/v1/me/sessions"), del());
}

QCoro::Task<QList<PortfolioWorkspace>> AccountOperations::getPortfolio() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/me/portfolio"));
    co_return portfolioFrom(body);
}

QCoro::Task<OrgBilling> AccountOperations::getOrgBilling(QString orgId) {
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/orgs/") + pathSegment(orgId) + QStringLiteral("/billing"));
    co_return OrgBilling::fromJson(body);
}

QCoro::Task<MobileConfig> AccountOperations::getMobileConfig() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/mobile/config"));
    co_return MobileConfig::fromJson(body);
}

QCoro::Task<MobileHome> AccountOperations::getMobileHome() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/mobile/home"));
    co_return MobileHome::fromJson(body);
}

QCoro::Task<HomeSnapshot> AccountOperations::getHome(int minutes, QString env, QString service) {
    QueryString query;
    query.addNonZero("minutes", minutes).add("env", env).add("service", service);
    const QJsonObject body = co_await requestObject(withQuery(QStringLiteral("/v1/home"), query));
    co_return HomeSnapshot::fromJson(body);
}

QCoro::Task<QList<MobileHub>> AccountOperations::listMobileHubs() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/mobile/hubs"));
    co_return json::listOf<MobileHub>(body, "hubs");
}

QCoro::Task<QJsonObject> AccountOperations::getConsoleSession() {
    co_return co_await requestObject(QStringLiteral("/v1/mobile/console-session"));
}

QCoro::Task<QString> AccountOperations::createShortLink(QString link) {
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/short-links"), post(shortLinkRequestBody(link)));
    co_return shortLinkFrom(body, link);
}

} // namespace tollvane::client
