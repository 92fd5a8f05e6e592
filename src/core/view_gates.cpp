#include "view_gates.h"

#include "session_state.h"

namespace tollvane::core {

BiometricCapabilities desktopBiometricCapabilities() {
    return BiometricCapabilities{};
}

bool shouldLockOnResume(bool lockEnabled, std::optional<qint64> backgroundSince, qint64 now) {
    return lockEnabled && backgroundSince && now - *backgroundSince >= 30000;
}

ViewGates::ViewGates(const SessionState& session, bool restoring, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_restoring(restoring) {
    // The view also depends on the session; one signal covers both.
    connect(&session, &SessionState::signedInChanged, this, &ViewGates::changed);
}

QString ViewGates::view() const {
    if (m_restoring)
        return QStringLiteral("restoring");
    if (m_upgradeMessage)
        return QStringLiteral("upgrade");
    if (m_session.signedIn()) {
        if (m_onboardingPending)
            return m_onboardingGuideOpen ? QStringLiteral("onboardingGuide") : QStringLiteral("onboarding");
        if (m_locked && m_biometricEnabled)
            return QStringLiteral("locked");
        return QStringLiteral("shell");
    }
    return m_pendingMfaEmail ? QStringLiteral("mfa") : QStringLiteral("signIn");
}

void ViewGates::changed() {
    emit viewChanged();
}

void ViewGates::setRestoring(bool restoring) {
    if (m_restoring == restoring)
        return;
    m_restoring = restoring;
    changed();
}

void ViewGates::requireUpgrade(const QString& message) {
    if (m_upgradeMessage)
        return;
    m_upgradeMessage = message;
    changed();
}

void ViewGates::setOnboardingPending(bool pending) {
    if (m_onboardingPending == pending)
        return;
    m_onboardingPending = pending;
    if (!pending)
        m_onboardingGuideOpen = false;
    changed();
}

void ViewGates::setAppLocked(bool locked) {
    if (m_locked == locked)
        return;
    m_locked = locked;
    changed();
}

void ViewGates::setBiometricEnabled(bool enabled) {
    if (m_biometricEnabled == enabled)
        return;
    m_biometricEnabled = enabled;
    changed();
}

void ViewGates::setPrivacyOverlay(bool shown) {
    if (m_privacyOverlay == shown)
        return;
    m_privacyOverlay = shown;
    emit privacyOverlayChanged();
}

void ViewGates::resetForSignOut() {
    m_onboardingPending = false;
    m_onboardingGuideOpen = false;
    m_locked = false;
    m_pendingMfaEmail.reset();
    changed();
}

void ViewGates::setPendingMfa(const QString& email) {
    m_pendingMfaEmail = email;
    changed();
}

void ViewGates::clearPendingMfa() {
    if (!m_pendingMfaEmail)
        return;
    m_pendingMfaEmail.reset();
    changed();
}

void ViewGates::finishOnboarding() {
    if (!m_onboardingPending && !m_onboardingGuideOpen)
        return;
    m_onboardingPending = false;
    m_onboardingGuideOpen = false;
    changed();
}

void ViewGates::setOnboardingGuideOpen(bool open) {
    if (m_onboardingGuideOpen == open)
        return;
    m_onboardingGuideOpen = open;
    changed();
}

} // namespace tollvane::core
