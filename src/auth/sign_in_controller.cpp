#include "sign_in_controller.h"

#include "auth_services.h"
#include "sign_in_links.h"

#include <app_context.h>
#include <lifetime.h>
#include <link_trust.h>
#include <secure_store.h>

#include <QPointer>

namespace tollvane::auth {

namespace {

std::optional<PendingMobileSso>& pendingSsoSlot() {
    static std::optional<PendingMobileSso> slot;
    return slot;
}

const char SSO_MISMATCH_TEXT[] =
    "Sign-in session expired or did not match this device. Please start SSO sign-in again.";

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
    connect(&SignInLinks::instance(), &SignInLinks::linkArrived, this, &SignInController::handleLink);
}

void SignInController::takeStartLink() {
    const QString link = SignInLinks::instance().takeInitialLink();
    if (!link.isEmpty())
        handleLink(link);
}

SignInController::~SignInController() = default;

void SignInController::setEmail(const QString& value) {
    if (m_email == value)
        return;
    m_email = value;
    emit changed();
}

void SignInController::setCode(const QString& value) {
    const QString limited = value.left(6);
    if (m_code == limited)
        return;
    m_code = limited;
    emit changed();
}

void SignInController::setPassword(const QString& value) {
    if (m_password == value)
        return;
    m_password = value;
    emit changed();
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
    in.busy = m_busy;
    in.ssoBusy = m_ssoBusy;
    return primaryButtonEnabled(in);
}

void SignInController::setError(const QString& value) {
    m_error = value;
    emit changed();
}

void SignInController::run(QCoro::Task<> task) {
    core::runDetached(std::move(task));
}

QCoro::Task<> SignInController::continueWithEmailTask() {
    if (!emailValid() || m_busy)
        co_return;
    QPointer<SignInController> self(this);
    m_info.clear();
    m_error.clear();
    m_busy = true;
    emit changed();
    SignInPolicy policy;
    try {
        const client::SsoRouting routing =
            co_await authRoot()->client().discoverSsoRouting(m_email.trimmed());
        policy = resolveSignInPolicy(routing);
    } catch (...) {
        policy = SignInPolicy{}; // a failed lookup falls back to standard sign-in, silently
    }
    if (!self)
        co_return;
    m_policy = policy;
    m_breakGlassOpen = false;
    m_mode = policy.mode == QLatin1String("sso_enforced") ? AuthMode::Password : AuthMode::Code;
    m_step = SignInStep::Auth;
    m_busy = false;
    emit changed();
}

QCoro::Task<> SignInController::sendCodeTask() {
    if (m_busy || m_ssoBusy || !emailValid())
        co_return;
    QPointer<SignInController> self(this);
    const QString email = m_email.trimmed();
    m_info.clear();
    m_error.clear();
    m_busy = true;
    emit changed();
    try {
        co_await authRoot()->client().requestLoginCode(email);
        co_await savePendingSignIn(email);
        if (!self)
            co_return;
        m_codeSent = true;
        m_info = QStringLiteral("We sent a 6-digit code to ") + email + QStringLiteral(".");
    } catch (...) {
        if (!self)
            co_return;
        m_error =
            failureMessage(std::current_exception(), QStringLiteral("Failed to send verification code"));
    }
    m_busy = false;
    emit changed();
}

void SignInController::finishWithOutcome(const client::AuthOutcome& outcome, const QString& fallbackEmail) {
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
    setError(QStringLiteral("Two-factor verification required."));
}

QCoro::Task<> SignInController::verifyCodeTask() {
    if (!primaryEnabled() || m_mode != AuthMode::Code || !m_codeSent)
        co_return;
    QPointer<SignInController> self(this);
    const QString email = m_email.trimmed();
    m_error.clear();
    m_busy = true;
    emit changed();
    try {
        const client::AuthOutcome outcome =
            co_await authRoot()->client().verifyLoginCode(email, m_code.trimmed());
        if (outcome.status == QLatin1String("signed_in") && outcome.sessionToken)
            core::runDetached(clearPendingSignIn());
        if (!self)
            co_return;
        m_busy = false;
        emit changed();
        finishWithOutcome(outcome, email);
        co_return;
    } catch (...) {
        if (!self)
            co_return;
        m_error = failureMessage(std::current_exception(), QStringLiteral("Invalid verification code"));
    }
    m_busy = false;
    emit changed();
}

QCoro::Task<> SignInController::passwordSignInTask() {
    if (!primaryEnabled() || m_mode != AuthMode::Password || !showCredentials())
        co_return;
    QPointer<SignInController> self(this);
    const QString email = m_email.trimmed();
    m_error.clear();
    m_busy = true;
    emit changed();
    try {
        const client::AuthOutcome outcome =
            co_await authRoot()->client().signInWithPassword(email, m_password);
        if (!self)
            co_return;
        m_busy = false;
        emit changed();
        finishWithOutcome(outcome, email);
        co_return;
    } catch (...) {
        if (!self)
            co_return;
        m_error = failureMessage(std::current_exception(), QStringLiteral("Sign-in failed"));
    }
    m_busy = false;
    emit changed();
}

QCoro::Task<> SignInController::startSsoTask(QString provider) {
    if (m_busy || m_ssoBusy)
        co_return;
    QPointer<SignInController> self(this);
    m_error.clear();
    m_info.clear();
    m_ssoBusy = true;
    emit changed();
    try {
        const PkceSession session = createPkceSession(m_email, provider, authNow());
        co_await savePendingMobileSso(PendingMobileSso::fromSession(session));
        client::SsoStartRequest request;
        request.email = m_email.trimmed();
        request.provider = session.provider;
        request.codeChallenge = session.codeChallenge;
        request.state = session.state;
        request.redirectUri = resolveMobileSsoRedirectUri(std::nullopt);
        const client::SsoStartResult result = co_await authRoot()->client().startMobileSso(request);
        if (!self)
            co_return;
        m_info = QStringLiteral("Opening ") + result.label + QStringLiteral("...");
        emit changed();
        if (!core::safeOpenExternalUrl(result.authorizeUrl))
            throw std::runtime_error("");
    } catch (...) {
        const QString message =
            failureMessage(std::current_exception(), QStringLiteral("Could not start Single Sign-On"));
        core::runDetached(clearPendingMobileSso());
        if (!self)
            co_return;
        m_info.clear();
        m_error = message;
    }
    m_ssoBusy = false;
    emit changed();
}

QCoro::Task<> SignInController::completeSsoTask(core::SsoTicketDeepLink link) {
    if (m_completing)
        co_return;
    QPointer<SignInController> self(this);
    m_completing = true;
    m_ssoBusy = true;
    m_error.clear();
    m_info = QStringLiteral("Completing Single Sign-On...");
    emit changed();
    const std::optional<PendingMobileSso> pending = co_await loadPendingMobileSso();
    const SsoCallbackValidation validation = validatePendingSsoCallback(link, pending, authNow());
    co_await clearPendingMobileSso();
    if (!self)
        co_return;
    if (std::holds_alternative<SsoCallbackFailure>(validation)) {
        m_info.clear();
        m_error = QString::fromLatin1(SSO_MISMATCH_TEXT);
    } else {
        const PendingMobileSso record = std::get<PendingMobileSso>(validation);
        try {
            client::SsoExchangeRequest request;
            request.ticket = link.ticket;
            request.codeVerifier = record.codeVerifier;
            request.state = link.state;
            const client::AuthOutcome outcome =
                co_await authRoot()->client().exchangeMobileSsoTicket(request);
            if (!self)
                co_return;
            m_info.clear();
            m_ssoBusy = false;
            m_completing = false;
            emit changed();
            finishWithOutcome(outcome, record.email);
            co_return;
        } catch (...) {
            if (!self)
                co_return;
            m_info.clear();
            m_error = failureMessage(std::current_exception(),
                                     QStringLiteral("Single Sign-On failed. Please try again."));
        }
    }
    m_ssoBusy = false;
    m_completing = false;
    emit changed();
}

QCoro::Task<> SignInController::acceptAuthCodeTask(core::AuthCodeDeepLink link) {
    QPointer<SignInController> self(this);
    const std::optional<PendingSignIn> pending = co_await loadPendingSignIn();
    if (!self || !acceptAuthCodeLink(link, pending, authNow()))
        co_return;
    m_email = link.email;
    m_code = link.code.left(6);
    m_step = SignInStep::Auth;
    m_mode = AuthMode::Code;
    m_codeSent = true;
    emit changed();
}

void SignInController::continueWithEmail() {
    run(continueWithEmailTask());
}
void SignInController::sendCode() {
    run(sendCodeTask());
}
void SignInController::verifyCode() {
    run(verifyCodeTask());
}
void SignInController::passwordSignIn() {
    run(passwordSignInTask());
}
void SignInController::startSso(const QString& provider) {
    run(startSsoTask(provider));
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
    m_mode = next;
    m_error.clear();
    m_info.clear();
    if (next == AuthMode::Password) {
        m_codeSent = false;
        m_code.clear();
    } else {
        m_password.clear();
    }
    emit changed();
}

void SignInController::changeEmail() {
    m_step = SignInStep::Email;
    m_policy = SignInPolicy{};
    m_breakGlassOpen = false;
    m_mode = AuthMode::Code;
    m_codeSent = false;
    m_code.clear();
    m_password.clear();
    m_info.clear();
    m_error.clear();
    emit changed();
}

void SignInController::requestFreshCode() {
    m_codeSent = false;
    m_code.clear();
    m_info.clear();
    m_error.clear();
    emit changed();
}

void SignInController::toggleBreakGlass() {
    m_breakGlassOpen = !m_breakGlassOpen;
    m_mode = AuthMode::Password;
    m_error.clear();
    emit changed();
}

void SignInController::handleLink(const QString& text) {
    const auto link = core::parseVesperlineDeepLink(text);
    if (!link)
        return;
    if (const auto* sso = std::get_if<core::SsoTicketDeepLink>(&*link))
        run(completeSsoTask(*sso));
    else if (const auto* code = std::get_if<core::AuthCodeDeepLink>(&*link))
        run(acceptAuthCodeTask(*code));
}

void SignInController::openConsole() {
    core::safeOpenExternalUrl(core::resolveVesperlineConsoleBaseUrl());
}

} // namespace tollvane::auth
