#pragma once

#include "account_records.h"
#include "request_routine.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoroTask>

namespace tollvane::client {

// Account and authentication operations of VesperlineOnCallClient: sign-in (e-mail code, password,
// single sign-on, second factor), the account and its workspaces, sessions, configuration, the
// home snapshots, hubs, billing and short links.
class AccountOperations : public virtual RequestRoutine {
public:
    // Both POST /v1/auth/mobile/code; the presence of `code` makes it a verification.
    QCoro::Task<> requestLoginCode(QString email);
    QCoro::Task<AuthOutcome> verifyLoginCode(QString email, QString code);
    QCoro::Task<AuthOutcome> signInWithPassword(QString email, QString password);
    // Fails with "MFA verification failed" when the answer carries no session token.
    QCoro::Task<MfaVerification> verifyMfa(QString mfaToken, QString code);
    QCoro::Task<> logout();

    // The address is trimmed and lower-cased before it goes into the query.
    QCoro::Task<SsoRouting> discoverSsoRouting(QString email);
    QCoro::Task<SsoStartResult> startMobileSso(SsoStartRequest request);
    QCoro::Task<AuthOutcome> exchangeMobileSsoTicket(SsoExchangeRequest request);

    QCoro::Task<AccountRecord> getMe();
    QCoro::Task<MfaStatus> getMfaStatus();
    QCoro::Task<QList<SessionEntry>> listSessions();
    QCoro::Task<> revokeSession(QString sessionId);
    QCoro::Task<> revokeOtherSessions();
    QCoro::Task<> revokeAllSessions();
    QCoro::Task<QList<PortfolioWorkspace>> getPortfolio();
    QCoro::Task<OrgBilling> getOrgBilling(QString orgId);

    QCoro::Task<MobileConfig> getMobileConfig();
    QCoro::Task<MobileHome> getMobileHome();
    // Each query value only when given (minutes 0 and empty texts count as not given).
    QCoro::Task<HomeSnapshot> getHome(int minutes = 0, QString env = {}, QString service = {});
    QCoro::Task<QList<MobileHub>> listMobileHubs();
    QCoro::Task<QJsonObject> getConsoleSession();
    // link: an absolute URL or a path; yields the short URL (the link itself when none is given back).
    QCoro::Task<QString> createShortLink(QString link);
};

} // namespace tollvane::client
