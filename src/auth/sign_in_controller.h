#pragma once

#include "sign_in_rules.h"
#include "single_sign_on.h"

#include <action_runner.h>
#include <lifetime.h>

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::auth {

// The sign-in screen: address step, then code, password or single sign-on. A sign-in ends in the
// application root (session) or in the two-factor screen (MFA token).
//
// Every action runs on the screen's action runner, one at a time: `busy` marks the address, code
// and password actions, `ssoBusy` the single sign-on ones; the runner holds the info and error
// texts. A sign-in the service granted is handed to the root even when the screen has gone
// meanwhile, but never once someone signed in or out since the request left.
class SignInController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString step READ step NOTIFY stepChanged FINAL)
    Q_PROPERTY(QString authMode READ authMode NOTIFY authModeChanged FINAL)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged FINAL)
    Q_PROPERTY(bool emailValid READ emailValid NOTIFY emailChanged FINAL)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged FINAL)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged FINAL)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY codeSentChanged FINAL)
    Q_PROPERTY(QString info READ info NOTIFY infoChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)
    // Both read the runner's one busy mark.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool ssoBusy READ ssoBusy NOTIFY busyChanged FINAL)
    Q_PROPERTY(bool breakGlassOpen READ breakGlassOpen NOTIFY breakGlassOpenChanged FINAL)
    // The policy found for the address.
    Q_PROPERTY(QString policyMode READ policyMode NOTIFY policyChanged FINAL)
    Q_PROPERTY(QString enforcedText READ enforcedText NOTIFY policyChanged FINAL)
    Q_PROPERTY(QString primarySsoLabel READ primarySsoLabel NOTIFY policyChanged FINAL)
    Q_PROPERTY(QString primarySsoProvider READ primarySsoProvider NOTIFY policyChanged FINAL)
    Q_PROPERTY(QString secondarySsoLabel READ secondarySsoLabel NOTIFY policyChanged FINAL)
    Q_PROPERTY(QString secondarySsoProvider READ secondarySsoProvider NOTIFY policyChanged FINAL)
    Q_PROPERTY(bool allowBreakGlass READ allowBreakGlass NOTIFY policyChanged FINAL)
    Q_PROPERTY(bool showTabs READ showTabs NOTIFY policyChanged FINAL)
    // Derived from several of the above; each signal fires only when its value changed.
    Q_PROPERTY(bool showCredentials READ showCredentials NOTIFY showCredentialsChanged FINAL)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY primaryEnabledChanged FINAL)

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
    QString info() const { return m_runner.successMessage(); }
    QString error() const { return m_runner.errorMessage(); }
    bool busy() const;
    bool ssoBusy() const;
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

    // Coroutines for tests; QML calls the invokables. Each ends when its action has ended (at once
    // when the action was refused).
    QCoro::Task<> continueWithEmailTask();
    QCoro::Task<> sendCodeTask();
    QCoro::Task<> verifyCodeTask();
    QCoro::Task<> passwordSignInTask();
    QCoro::Task<> startSsoTask(QString provider);
    // Refused while any action runs (handleLink holds the ticket instead).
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
    // A link delivered while the screen is shown (or the one the program was started with). A
    // single sign-on ticket that arrives while another action runs is completed after it; one
    // that arrives while another ticket is being completed (or waits) is dropped.
    Q_INVOKABLE void handleLink(const QString& link);
    // The link the program was started with, once (the screen calls it when it opens).
    Q_INVOKABLE void takeStartLink();
    // The footer link: the console's base address in the system browser.
    Q_INVOKABLE void openConsole();

signals:
    void stepChanged();
    void authModeChanged();
    void emailChanged();
    void codeChanged();
    void passwordChanged();
    void codeSentChanged();
    void infoChanged();
    void errorChanged();
    void busyChanged();
    void breakGlassOpenChanged();
    void policyChanged();
    void showCredentialsChanged();
    void primaryEnabledChanged();

private:
    // An action as the runner takes it; none when its preconditions do not hold.
    struct Action {
        QString key;
        core::ActionRunner::Work work;
        QString successText;
        QString failureText;
    };
    std::optional<Action> continueWithEmailAction();
    std::optional<Action> sendCodeAction();
    std::optional<Action> verifyCodeAction();
    std::optional<Action> passwordSignInAction();
    std::optional<Action> startSsoAction(const QString& provider);
    Action completeSsoAction(const core::SsoTicketDeepLink& link);
    void start(std::optional<Action> action);
    QCoro::Task<> runToEnd(std::optional<Action> action);
    void completeSso(const core::SsoTicketDeepLink& link);
    void takeHeldTicket();

    void setStep(SignInStep step);
    void setMode(AuthMode mode);
    void setCodeSent(bool sent);
    void setPolicy(const SignInPolicy& policy);
    void setBreakGlassOpen(bool open);
    // The error goes, the info stays.
    void clearError();
    // Emits the derived properties' signals when their values changed.
    void updateDerived();

    SignInStep m_step = SignInStep::Email;
    AuthMode m_mode = AuthMode::Code;
    QString m_email;
    QString m_code;
    QString m_password;
    bool m_codeSent = false;
    bool m_breakGlassOpen = false;
    SignInPolicy m_policy;
    bool m_showCredentials = true;
    bool m_primaryEnabled = false;
    // A ticket that arrived while another action ran.
    std::optional<core::SsoTicketDeepLink> m_heldTicket;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

// The one pending single sign-on of the program: memory first, secure store second.
QCoro::Task<> savePendingMobileSso(PendingMobileSso record);
QCoro::Task<std::optional<PendingMobileSso>> loadPendingMobileSso();
QCoro::Task<> clearPendingMobileSso();
QCoro::Task<> savePendingSignIn(QString email);
QCoro::Task<std::optional<PendingSignIn>> loadPendingSignIn();
QCoro::Task<> clearPendingSignIn();

} // namespace tollvane::auth
