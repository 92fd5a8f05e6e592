#include "sign_in_controller.h"

#include "auth_services.h"
#include "sign_in_links.h"

#include <app_context.h>
#include <link_trust.h>
#include <secure_store.h>

#include <utility>

namespace tollvane::auth {

namespace {

std::optional<PendingMobileSso>& pendingSsoSlot() {
    static std::optional<PendingMobileSso> slot;
    return slot;
}

const char SSO_MISMATCH_TEXT[] =
    "Sign-in session expired or did not match this device. Please start SSO sign-in again.";
const char SECOND_FACTOR_TEXT[] = "Two-factor verification required.";

// Busy keys of the screen's actions.
const char EMAIL_KEY[] = "email";
const char SEND_CODE_KEY[] = "sendCode";
const char VERIFY_CODE_KEY[] = "verifyCode";
const char PASSWORD_KEY[] = "password";
const char START_SSO_KEY[] = "startSso";
const char COMPLETE_SSO_KEY[] = "completeSso";

bool isSsoKey(const QString& key) {
    return key == QLatin1String(START_SSO_KEY) || key == QLatin1String(COMPLETE_SSO_KEY);
}

// A session signs in at the root, an MFA token opens the two-factor screen; an answer with neither
// fails with the fixed text. Nothing happens once someone signed in or out since `scope`.
void takeOutcome(const client::AuthOutcome& outcome, const QString& fallbackEmail, quint64 scope) {
    if (!signInStillWanted(scope))
        return;
    const QString email =
        outcome.user && !outcome.user->email.isEmpty() ? outcome.user->email : fallbackEmail;
    core::AppContext* root = authRoot();
    if (outcome.status == QLatin1String("signed_in") && outcome.sessionToken &&
        !outcome.sessionToken->isEmpty()) {
        root->signInCompleted(*outcome.sessionToken, email);
        return;
    }
    if (outcome.status == QLatin1String("mfa_required") && outcome.mfaToken && !outcome.mfaToken->isEmpty()) {
        setPendingSecondFactor(PendingSecondFactor{*outcome.mfaToken, email});
        root->gates()->setPendingMfa(email);
        return;
    }
    throw core::ActionError(QString::fromLatin1(SECOND_FACTOR_TEXT));
}

// The coroutines below touch no screen: they run to their end even when the screen has gone.

QCoro::Task<> requestCode(QString email) {
    co_await authRoot()->client().requestLoginCode(email);
    co_await savePendingSignIn(email);
}

QCoro::Task<> signInWithCode(QString email, QString code, quint64 scope) {
    const client::AuthOutcome outcome = co_await authRoot()->client().verifyLoginCode(email, code);
    if (outcome.status == QLatin1String("signed_in") && outcome.sessionToken)
        core::runDetached(clearPendingSignIn());
    takeOutcome(outcome, email, scope);
}

QCoro::Task<> signInWithPassword(QString email, QString password, quint64 scope) {
    const client::AuthOutcome outcome = co_await authRoot()->client().signInWithPassword(email, password);
    takeOutcome(outcome, email, scope);
}

// The pending single sign-on the ticket answers, taken out of the store (whether it matches or not).
QCoro::Task<PendingMobileSso> takePendingSso(core::SsoTicketDeepLink link) {
    const std::optional<PendingMobileSso> pending = co_await loadPendingMobileSso();
    const SsoCallbackValidation validation = validatePendingSsoCallback(link, pending, authNow());
    co_await clearPendingMobileSso();
    if (std::holds_alternative<SsoCallbackFailure>(validation))
        throw core::ActionError(QString::fromLatin1(SSO_MISMATCH_TEXT));
    co_return std::get<PendingMobileSso>(validation);
}

QCoro::Task<> exchangeTicket(core::SsoTicketDeepLink link, PendingMobileSso record, quint64 scope) {
    client::SsoExchangeRequest request;
    request.ticket = link.ticket;
    request.codeVerifier = record.codeVerifier;
    request.state = link.state;
    const client::AuthOutcome outcome = co_await authRoot()->client().exchangeMobileSsoTicket(request);
    takeOutcome(outcome, record.email, scope);
}

// The generator's failure keeps its own text on the screen.
PkceSession newPkceSession(const QString& email, const QString& provider) {
    try {
        return createPkceSession(email, provider, authNow());
    } catch (const std::exception& failure) {
        throw core::ActionError(QString::fromUtf8(failure.what()));
    }
}

} // namespace

QCoro::Task<> savePendingMobileSso(PendingMobileSso record) {
    pendingSsoSlot() = record;
    try {
        co_await authSecureStore().setItem(QString::fromLatin1(PENDING_MOBILE_SSO_KEY), record.toJsonText());
    } catch (...) {
    }
}

QCoro::Task<std::optional<PendingMobileSso>> loadPendingMobileSso() {
    if (pendingSsoSlot())
        co_return pendingSsoSlot();
    try {
        const auto text = co_await authSecureStore().getItem(QString::fromLatin1(PENDING_MOBILE_SSO_KEY));
        co_return text ? PendingMobileSso::fromJsonText(*text) : std::nullopt;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> clearPendingMobileSso() {
    pendingSsoSlot().reset();
    try {
        co_await authSecureStore().deleteItem(QString::fromLatin1(PENDING_MOBILE_SSO_KEY));
    } catch (...) {
    }
}

QCoro::Task<> savePendingSignIn(QString email) {
    PendingSignIn record{email.trimmed(), authNow()};
    try {
        co_await authSecureStore().setItem(QString::fromLatin1(PENDING_SIGN_IN_KEY), record.toJsonText());
    } catch (...) {
    }
}

QCoro::Task<std::optional<PendingSignIn>> loadPendingSignIn() {
    try {
        const auto text = co_await authSecureStore().getItem(QString::fromLatin1(PENDING_SIGN_IN_KEY));
        co_return text ? PendingSignIn::fromJsonText(*text) : std::nullopt;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> clearPendingSignIn() {
    try {
        co_await authSecureStore().deleteItem(QString::fromLatin1(PENDING_SIGN_IN_KEY));
    } catch (...) {
    }
}

SignInController::SignInController(QObject* parent) : QObject(parent) {
    m_showCredentials = showCredentials();
    m_primaryEnabled = primaryEnabled();
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, [this] {
        emit busyChanged();
        updateDerived();
    });
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this, &SignInController::errorChanged);
    connect(&m_runner, &core::ActionRunner::successMessageChanged, this, &SignInController::infoChanged);
    // After the run's messages are set, and never from inside the run.
    connect(&m_runner, &core::ActionRunner::finished, this, &SignInController::takeHeldTicket,
            Qt::QueuedConnection);
    connect(&SignInLinks::instance(), &SignInLinks::linkArrived, this, &SignInController::handleLink);
}

SignInController::~SignInController() = default;

void SignInController::takeStartLink() {
    const QString link = SignInLinks::instance().takeInitialLink();
    if (!link.isEmpty())
        handleLink(link);
}

bool SignInController::busy() const {
    return m_runner.busy() && !isSsoKey(m_runner.busyKey());
}

bool SignInController::ssoBusy() const {
    return isSsoKey(m_runner.busyKey());
}

void SignInController::setEmail(const QString& value) {
    if (m_email == value)
        return;
    m_email = value;
    emit emailChanged();
    updateDerived();
}

void SignInController::setCode(const QString& value) {
    const QString limited = value.left(6);
    if (m_code == limited)
        return;
    m_code = limited;
    emit codeChanged();
    updateDerived();
}

void SignInController::setPassword(const QString& value) {
    if (m_password == value)
        return;
    m_password = value;
    emit passwordChanged();
    updateDerived();
}

void SignInController::setStep(SignInStep step) {
    if (m_step == step)
        return;
    m_step = step;
    emit stepChanged();
    updateDerived();
}

void SignInController::setMode(AuthMode mode) {
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit authModeChanged();
    updateDerived();
}

void SignInController::setCodeSent(bool sent) {
    if (m_codeSent == sent)
        return;
    m_codeSent = sent;
    emit codeSentChanged();
    updateDerived();
}

void SignInController::setPolicy(const SignInPolicy& policy) {
    if (m_policy == policy)
        return;
    m_policy = policy;
    emit policyChanged();
    updateDerived();
}

void SignInController::setBreakGlassOpen(bool open) {
    if (m_breakGlassOpen == open)
        return;
    m_breakGlassOpen = open;
    emit breakGlassOpenChanged();
    updateDerived();
}

void SignInController::clearError() {
    m_runner.showSuccess(m_runner.successMessage());
}

void SignInController::updateDerived() {
    if (const bool shown = showCredentials(); shown != m_showCredentials) {
        m_showCredentials = shown;
        emit showCredentialsChanged();
    }
    if (const bool enabled = primaryEnabled(); enabled != m_primaryEnabled) {
        m_primaryEnabled = enabled;
        emit primaryEnabledChanged();
    }
}

QString SignInController::enforcedText() const {
    if (m_policy.domain && !m_policy.domain->isEmpty())
        return *m_policy.domain + QStringLiteral(" requires SSO via your identity provider.");
    return QStringLiteral("Your organization requires SSO via your identity provider.");
}

bool SignInController::primaryEnabled() const {
    PrimaryButtonInputs in;
    in.step = m_step;
    in.mode = m_mode;
    in.email = m_email;
    in.code = m_code;
    in.password = m_password;
    in.codeSent = m_codeSent;
    in.busy = busy();
    in.ssoBusy = ssoBusy();
    return primaryButtonEnabled(in);
}

// ---------------------------------------------------------------- actions
//
// A work touches the screen only before its first await or after an await through run.guard(),
// which ends the work when the screen has gone.

std::optional<SignInController::Action> SignInController::continueWithEmailAction() {
    if (!emailValid())
        return std::nullopt;
    const QString email = m_email.trimmed();
    core::ActionRunner::Work work = [this, email](core::ActionRun run) -> QCoro::Task<> {
        SignInPolicy policy; // a failed lookup falls back to standard sign-in, silently
        try {
            const client::SsoRouting routing =
                co_await run.guard(authRoot()->client().discoverSsoRouting(email));
            policy = resolveSignInPolicy(routing);
        } catch (const core::OwnerGone&) {
            throw;
        } catch (...) {
        }
        setPolicy(policy);
        setBreakGlassOpen(false);
        setMode(policy.mode == QLatin1String("sso_enforced") ? AuthMode::Password : AuthMode::Code);
        setStep(SignInStep::Auth);
    };
    return Action{QString::fromLatin1(EMAIL_KEY), std::move(work), QString(), QString()};
}

std::optional<SignInController::Action> SignInController::sendCodeAction() {
    if (!emailValid())
        return std::nullopt;
    const QString email = m_email.trimmed();
    core::ActionRunner::Work work = [this, email](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(requestCode(email));
        setCodeSent(true);
    };
    return Action{QString::fromLatin1(SEND_CODE_KEY), std::move(work),
                  QStringLiteral("We sent a 6-digit code to ") + email + QStringLiteral("."),
                  QStringLiteral("Failed to send verification code")};
}

std::optional<SignInController::Action> SignInController::verifyCodeAction() {
    if (!primaryEnabled() || m_mode != AuthMode::Code || !m_codeSent)
        return std::nullopt;
    const QString email = m_email.trimmed();
    const QString code = m_code.trimmed();
    const QString shownInfo = info();
    const quint64 scope = sessionScope();
    core::ActionRunner::Work work = [this, email, code, shownInfo,
                                     scope](core::ActionRun run) -> QCoro::Task<> {
        m_runner.showSuccess(run, shownInfo); // the note of the sent code stays while it is checked
        co_await signInWithCode(email, code, scope);
    };
    return Action{QString::fromLatin1(VERIFY_CODE_KEY), std::move(work), QString(),
                  QStringLiteral("Invalid verification code")};
}

std::optional<SignInController::Action> SignInController::passwordSignInAction() {
    if (!primaryEnabled() || m_mode != AuthMode::Password || !showCredentials())
        return std::nullopt;
    const QString email = m_email.trimmed();
    const QString password = m_password;
    const QString shownInfo = info();
    const quint64 scope = sessionScope();
    core::ActionRunner::Work work = [this, email, password, shownInfo,
                                     scope](core::ActionRun run) -> QCoro::Task<> {
        m_runner.showSuccess(run, shownInfo);
        co_await signInWithPassword(email, password, scope);
    };
    return Action{QString::fromLatin1(PASSWORD_KEY), std::move(work), QString(),
                  QStringLiteral("Sign-in failed")};
}

std::optional<SignInController::Action> SignInController::startSsoAction(const QString& provider) {
    const QString email = m_email;
    core::ActionRunner::Work work = [this, email, provider](core::ActionRun run) -> QCoro::Task<> {
        try {
            const PkceSession session = newPkceSession(email, provider);
            co_await run.guard(savePendingMobileSso(PendingMobileSso::fromSession(session)));
            client::SsoStartRequest request;
            request.email = email.trimmed();
            request.provider = session.provider;
            request.codeChallenge = session.codeChallenge;
            request.state = session.state;
            request.redirectUri = resolveMobileSsoRedirectUri(std::nullopt);
            const client::SsoStartResult result =
                co_await run.guard(authRoot()->client().startMobileSso(request));
            m_runner.showSuccess(run, QStringLiteral("Opening ") + result.label + QStringLiteral("..."));
            if (!core::safeOpenServiceUrl(result.authorizeUrl))
                throw core::ActionError(QString());
        } catch (...) {
            // No browser shows the provider's page: the record waits for no ticket.
            core::runDetached(clearPendingMobileSso());
            if (run.current())
                m_runner.clearMessages();
            throw;
        }
    };
    return Action{QString::fromLatin1(START_SSO_KEY), std::move(work), QString(),
                  QStringLiteral("Could not start Single Sign-On")};
}

SignInController::Action SignInController::completeSsoAction(const core::SsoTicketDeepLink& link) {
    const quint64 scope = sessionScope();
    core::ActionRunner::Work work = [this, link, scope](core::ActionRun run) -> QCoro::Task<> {
        m_runner.showSuccess(run, QStringLiteral("Completing Single Sign-On..."));
        std::exception_ptr failure;
        try {
            const PendingMobileSso record = co_await run.guard(takePendingSso(link));
            co_await run.guard(exchangeTicket(link, record, scope));
        } catch (const core::OwnerGone&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        m_runner.clearMessages();
        if (failure)
            std::rethrow_exception(failure);
    };
    return Action{QString::fromLatin1(COMPLETE_SSO_KEY), std::move(work), QString(),
                  QStringLiteral("Single Sign-On failed. Please try again.")};
}

void SignInController::start(std::optional<Action> action) {
    if (action)
        m_runner.run(action->key, std::move(action->work), action->successText, action->failureText);
}

QCoro::Task<> SignInController::runToEnd(std::optional<Action> action) {
    if (!action)
        co_return;
    QCoro::Task<bool> run =
        m_runner.runAndWait(action->key, std::move(action->work), action->successText, action->failureText);
    co_await std::move(run);
}

void SignInController::completeSso(const core::SsoTicketDeepLink& link) {
    if (m_heldTicket || m_runner.busyKey() == QLatin1String(COMPLETE_SSO_KEY))
        return;
    if (m_runner.busy()) {
        m_heldTicket = link;
        return;
    }
    start(completeSsoAction(link));
}

void SignInController::takeHeldTicket() {
    if (!m_heldTicket || m_runner.busy())
        return;
    const core::SsoTicketDeepLink link = *std::exchange(m_heldTicket, std::nullopt);
    completeSso(link);
}

QCoro::Task<> SignInController::continueWithEmailTask() {
    return runToEnd(continueWithEmailAction());
}

QCoro::Task<> SignInController::sendCodeTask() {
    return runToEnd(sendCodeAction());
}

QCoro::Task<> SignInController::verifyCodeTask() {
    return runToEnd(verifyCodeAction());
}

QCoro::Task<> SignInController::passwordSignInTask() {
    return runToEnd(passwordSignInAction());
}

QCoro::Task<> SignInController::startSsoTask(QString provider) {
    return runToEnd(startSsoAction(provider));
}

QCoro::Task<> SignInController::completeSsoTask(core::SsoTicketDeepLink link) {
    return runToEnd(completeSsoAction(link));
}

QCoro::Task<> SignInController::acceptAuthCodeTask(core::AuthCodeDeepLink link) {
    const std::optional<PendingSignIn> pending =
        co_await core::guarded(m_lifetime.alive(), loadPendingSignIn());
    if (!acceptAuthCodeLink(link, pending, authNow()))
        co_return;
    setEmail(link.email);
    setCode(link.code);
    setStep(SignInStep::Auth);
    setMode(AuthMode::Code);
    setCodeSent(true);
}

void SignInController::continueWithEmail() {
    start(continueWithEmailAction());
}
void SignInController::sendCode() {
    start(sendCodeAction());
}
void SignInController::verifyCode() {
    start(verifyCodeAction());
}
void SignInController::passwordSignIn() {
    start(passwordSignInAction());
}
void SignInController::startSso(const QString& provider) {
    start(startSsoAction(provider));
}

void SignInController::submit() {
    if (m_step == SignInStep::Email)
        continueWithEmail();
    else if (m_mode == AuthMode::Password)
        passwordSignIn();
    else if (m_codeSent)
        verifyCode();
    else
        sendCode();
}

void SignInController::setAuthMode(const QString& mode) {
    const AuthMode next = mode == QLatin1String("password") ? AuthMode::Password : AuthMode::Code;
    setMode(next);
    m_runner.clearMessages();
    if (next == AuthMode::Password) {
        setCodeSent(false);
        setCode(QString());
    } else {
        setPassword(QString());
    }
}

void SignInController::changeEmail() {
    setStep(SignInStep::Email);
    setPolicy(SignInPolicy{});
    setBreakGlassOpen(false);
    setMode(AuthMode::Code);
    setCodeSent(false);
    setCode(QString());
    setPassword(QString());
    m_runner.clearMessages();
}

void SignInController::requestFreshCode() {
    setCodeSent(false);
    setCode(QString());
    m_runner.clearMessages();
}

void SignInController::toggleBreakGlass() {
    setBreakGlassOpen(!m_breakGlassOpen);
    setMode(AuthMode::Password);
    clearError();
}

void SignInController::handleLink(const QString& text) {
    const auto link = core::parseVesperlineDeepLink(text);
    if (!link)
        return;
    if (const auto* sso = std::get_if<core::SsoTicketDeepLink>(&*link))
        completeSso(*sso);
    else if (const auto* code = std::get_if<core::AuthCodeDeepLink>(&*link))
        core::runDetached(acceptAuthCodeTask(*code));
}

void SignInController::openConsole() {
    core::safeOpenExternalUrl(core::resolveVesperlineConsoleBaseUrl());
}

} // namespace tollvane::auth
