#pragma once

#include "sign_in_rules.h"
#include "single_sign_on.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tollvane::auth {

// The sign-in screen: address step, then code, password or single sign-on. A sign-in ends in the
// application root (session) or in the two-factor screen (MFA token).
class SignInController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString step READ step NOTIFY changed)
    Q_PROPERTY(QString authMode READ authMode NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY changed)
    Q_PROPERTY(QString info READ info NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool ssoBusy READ ssoBusy NOTIFY changed)
    Q_PROPERTY(bool breakGlassOpen READ breakGlassOpen NOTIFY changed)
    Q_PROPERTY(QString policyMode READ policyMode NOTIFY changed)
    Q_PROPERTY(QString enforcedText READ enforcedText NOTIFY changed)
    Q_PROPERTY(QString primarySsoLabel READ primarySsoLabel NOTIFY changed)
    Q_PROPERTY(QString primarySsoProvider READ primarySsoProvider NOTIFY changed)
    Q_PROPERTY(QString secondarySsoLabel READ secondarySsoLabel NOTIFY changed)
    Q_PROPERTY(QString secondarySsoProvider READ secondarySsoProvider NOTIFY changed)
    Q_PROPERTY(bool allowBreakGlass READ allowBreakGlass NOTIFY changed)
    Q_PROPERTY(bool emailValid READ emailValid NOTIFY changed)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY changed)
    Q_PROPERTY(bool showTabs READ showTabs NOTIFY changed)
    Q_PROPERTY(bool showCredentials READ showCredentials NOTIFY changed)

public:
    explicit SignInController(QObject* parent = nullptr);
    ~SignInController() override;

    QString step() const {
        return m_step == SignInStep::Email ? QStringLiteral("email") : QStringLiteral("auth");
    }
    QString authMode() const {
        return m_mode == AuthMode::Code ? QStringLiteral("code") : QStringLiteral("password");
    }
    QString email() const { return m_email; }
    void setEmail(const QString& value);
    QString code() const { return m_code; }
    void setCode(const QString& value);
    QString password() const { return m_password; }
    void setPassword(const QString& value);
    bool codeSent() const { return m_codeSent; }
    QString info() const { return m_info; }
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    bool ssoBusy() const { return m_ssoBusy; }
    bool breakGlassOpen() const { return m_breakGlassOpen; }
    const SignInPolicy& policy() const { return m_policy; }
    QString policyMode() const { return m_policy.mode; }
    QString enforcedText() const;
    QString primarySsoLabel() const { return m_policy.primarySso ? m_policy.primarySso->label : QString(); }
    QString primarySsoProvider() const {
        return m_policy.primarySso ? m_policy.primarySso->provider : QString();
    }
    QString secondarySsoLabel() const {
        return m_policy.secondarySso ? m_policy.secondarySso->label : QString();
    }
    QString secondarySsoProvider() const {
        return m_policy.secondarySso ? m_policy.secondarySso->provider : QString();
    }
    bool allowBreakGlass() const { return m_policy.allowBreakGlassPassword; }
    bool emailValid() const { return isValidEmail(m_email); }
    bool primaryEnabled() const;
    bool showTabs() const { return m_policy.mode != QLatin1String("sso_enforced"); }
    bool showCredentials() const { return showTabs() || m_breakGlassOpen; }

    // Coroutines for tests; QML calls the invokables.
    QCoro::Task<> continueWithEmailTask();
    QCoro::Task<> sendCodeTask();
    QCoro::Task<> verifyCodeTask();
    QCoro::Task<> passwordSignInTask();
    QCoro::Task<> startSsoTask(QString provider);
    QCoro::Task<> completeSsoTask(core::SsoTicketDeepLink link);
    QCoro::Task<> acceptAuthCodeTask(core::AuthCodeDeepLink link);

    Q_INVOKABLE void continueWithEmail();
    Q_INVOKABLE void sendCode();
    Q_INVOKABLE void verifyCode();
    Q_INVOKABLE void passwordSignIn();
    // The primary button of the current step (Enter in a field).
    Q_INVOKABLE void submit();
    Q_INVOKABLE void setAuthMode(const QString& mode);
    Q_INVOKABLE void changeEmail();
    Q_INVOKABLE void requestFreshCode();
    Q_INVOKABLE void toggleBreakGlass();
    Q_INVOKABLE void startSso(const QString& provider);
    // A link delivered while the screen is shown (or the one the program was started with).
    Q_INVOKABLE void handleLink(const QString& link);
    // The link the program was started with, once (the screen calls it when it opens).
    Q_INVOKABLE void takeStartLink();
    // The footer link: the console's base address in the system browser.
    Q_INVOKABLE void openConsole();

signals:
    void changed();

private:
    void setError(const QString& value);
    void finishWithOutcome(const client::AuthOutcome& outcome, const QString& fallbackEmail);
    void run(QCoro::Task<> task);

    SignInStep m_step = SignInStep::Email;
    AuthMode m_mode = AuthMode::Code;
    QString m_email;
    QString m_code;
    QString m_password;
    bool m_codeSent = false;
    QString m_info;
    QString m_error;
    bool m_busy = false;
    bool m_ssoBusy = false;
    bool m_breakGlassOpen = false;
    bool m_completing = false;
    SignInPolicy m_policy;
};

// The one pending single sign-on of the program: memory first, secure store second.
QCoro::Task<> savePendingMobileSso(PendingMobileSso record);
QCoro::Task<std::optional<PendingMobileSso>> loadPendingMobileSso();
QCoro::Task<> clearPendingMobileSso();
QCoro::Task<> savePendingSignIn(QString email);
QCoro::Task<std::optional<PendingSignIn>> loadPendingSignIn();
QCoro::Task<> clearPendingSignIn();

} // namespace tollvane::auth
