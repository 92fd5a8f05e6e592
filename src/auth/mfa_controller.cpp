#include "mfa_controller.h"

#include "auth_services.h"

#include <app_context.h>

namespace tollvane::auth {

namespace {

const char VERIFY_KEY[] = "verify";

// Touches no screen: runs to its end even when the screen has gone. The MFA token is spent once the
// service accepted the code, whatever happens to the answer.
QCoro::Task<> verifySecondFactor(QString mfaToken, QString code, quint64 scope) {
    const client::MfaVerification result = co_await authRoot()->client().verifyMfa(mfaToken, code);
    const auto& pending = pendingSecondFactor();
    const bool stillPending = pending && pending->mfaToken == mfaToken;
    if (stillPending)
        setPendingSecondFactor(std::nullopt);
    if (!stillPending || !signInStillWanted(scope))
        co_return;
    core::AppContext* root = authRoot();
    root->signInCompleted(result.sessionToken, result.user.email);
    root->gates()->clearPendingMfa();
}

} // namespace

MfaController::MfaController(QObject* parent) : QObject(parent) {
    if (const auto& pending = pendingSecondFactor()) {
        m_mfaToken = pending->mfaToken;
        m_email = pending->email;
    }
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, [this] {
        emit busyChanged();
        updateCanVerify();
    });
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this, &MfaController::errorChanged);
}

void MfaController::setCode(const QString& value) {
    if (m_code == value)
        return;
    m_code = value;
    emit codeChanged();
    updateCanVerify();
}

void MfaController::updateCanVerify() {
    if (canVerify() == m_canVerify)
        return;
    m_canVerify = canVerify();
    emit canVerifyChanged();
}

QString MfaController::prompt() const {
    return m_recovery
               ? QStringLiteral("Enter one of your backup recovery codes for %1.").arg(m_email)
               : QStringLiteral("Enter the 6-digit code from your authenticator app for %1.").arg(m_email);
}

QCoro::Task<> MfaController::verifyTask() {
    if (!canVerify())
        co_return;
    const QString token = m_mfaToken;
    const QString code = m_code.trimmed();
    const quint64 scope = sessionScope();
    core::ActionRunner::Work work = [token, code, scope](core::ActionRun) -> QCoro::Task<> {
        co_await verifySecondFactor(token, code, scope);
    };
    QCoro::Task<bool> run = m_runner.runAndWait(QString::fromLatin1(VERIFY_KEY), std::move(work), QString(),
                                                QStringLiteral("Verification failed"));
    co_await std::move(run);
}

void MfaController::verify() {
    core::runDetached(verifyTask());
}

void MfaController::toggleRecoveryMode() {
    m_recovery = !m_recovery;
    emit recoveryModeChanged();
    setCode(QString());
    m_runner.clearMessages();
}

void MfaController::cancel() {
    setPendingSecondFactor(std::nullopt);
    authRoot()->gates()->clearPendingMfa();
}

} // namespace tollvane::auth
