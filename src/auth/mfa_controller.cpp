#include "mfa_controller.h"

#include "auth_services.h"

#include <app_context.h>
#include <lifetime.h>

#include <QPointer>

namespace tollvane::auth {

MfaController::MfaController(QObject* parent) : QObject(parent) {
    if (const auto& pending = pendingSecondFactor()) {
        m_mfaToken = pending->mfaToken;
        m_email = pending->email;
    }
}

void MfaController::setCode(const QString& value) {
    if (m_code == value)
        return;
    m_code = value;
    emit changed();
}

QString MfaController::prompt() const {
    return m_recovery
               ? QStringLiteral("Enter one of your backup recovery codes for %1.").arg(m_email)
               : QStringLiteral("Enter the 6-digit code from your authenticator app for %1.").arg(m_email);
}

QCoro::Task<> MfaController::verifyTask() {
    if (!canVerify())
        co_return;
    QPointer<MfaController> self(this);
    m_error.clear();
    m_busy = true;
    emit changed();
    try {
        const client::MfaVerification result =
            co_await authRoot()->client().verifyMfa(m_mfaToken, m_code.trimmed());
        setPendingSecondFactor(std::nullopt);
        core::AppContext* root = authRoot();
        root->signInCompleted(result.sessionToken, result.user.email);
        root->gates()->clearPendingMfa();
        if (!self)
            co_return;
    } catch (...) {
        if (!self)
            co_return;
        m_error = failureMessage(std::current_exception(), QStringLiteral("Verification failed"));
    }
    m_busy = false;
    emit changed();
}

void MfaController::verify() {
    core::runDetached(verifyTask());
}

void MfaController::toggleRecoveryMode() {
    m_recovery = !m_recovery;
    m_code.clear();
    m_error.clear();
    emit changed();
}

void MfaController::cancel() {
    setPendingSecondFactor(std::nullopt);
    authRoot()->gates()->clearPendingMfa();
}

} // namespace tollvane::auth
