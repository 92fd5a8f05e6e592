#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::core {

class SessionState;

inline constexpr char BIOMETRICS_NOT_ENROLLED[] =
    "Biometrics are not enrolled on this device. Set up Face ID or fingerprint in device Settings.";

// What the local-authentication facility reports. The desktop has no biometrics: no hardware,
// nothing enrolled, not available, no kinds, the label "Biometrics".
struct BiometricCapabilities {
    bool hasHardware = false;
    bool isEnrolled = false;
    bool available = false;
    QStringList kinds; // "face", "fingerprint"
    QString label = QStringLiteral("Biometrics");
};
BiometricCapabilities desktopBiometricCapabilities();

// Lock on return when the lock setting is on and the program was away for at least 30 s.
bool shouldLockOnResume(bool lockEnabled, std::optional<qint64> backgroundSince, qint64 now);

// What stands between the window and the signed-in tabs, and which top-level view shows:
// "restoring", "upgrade", "onboarding", "onboardingGuide", "locked", "shell", "mfa" or "signIn".
class ViewGates : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString view READ view NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool restoring READ restoring NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString upgradeMessage READ upgradeMessage NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool onboardingPending READ onboardingPending NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool onboardingGuideOpen READ onboardingGuideOpen NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString pendingMfaEmail READ pendingMfaEmail NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool biometricEnabled READ biometricEnabled NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool appLocked READ appLocked WRITE setAppLocked NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool privacyOverlay READ privacyOverlay NOTIFY privacyOverlayChanged FINAL)
    // The local-authentication facility's capabilities, which decide whether any lock setting is
    // offered at all (none on the desktop).
    Q_PROPERTY(bool biometricsAvailable READ biometricsAvailable CONSTANT FINAL)
    Q_PROPERTY(bool biometricHardware READ biometricHardware CONSTANT FINAL)
    Q_PROPERTY(QString biometricLabel READ biometricLabel CONSTANT FINAL)

public:
    ViewGates(const SessionState& session, bool restoring, QObject* parent = nullptr);

    QString view() const;
    bool restoring() const { return m_restoring; }
    QString upgradeMessage() const { return m_upgradeMessage.value_or(QString()); }
    bool onboardingPending() const { return m_onboardingPending; }
    bool onboardingGuideOpen() const { return m_onboardingGuideOpen; }
    QString pendingMfaEmail() const { return m_pendingMfaEmail.value_or(QString()); }
    bool biometricEnabled() const { return m_biometricEnabled; }
    bool appLocked() const { return m_locked; }
    bool privacyOverlay() const { return m_privacyOverlay; }
    const BiometricCapabilities& biometricCapabilities() const { return m_biometrics; }
    bool biometricsAvailable() const { return m_biometrics.available; }
    bool biometricHardware() const { return m_biometrics.hasHardware; }
    QString biometricLabel() const { return m_biometrics.label; }

    void setRestoring(bool restoring);
    // Once set, the forced upgrade stays for the rest of the run.
    void requireUpgrade(const QString& message);
    void setOnboardingPending(bool pending);
    void setAppLocked(bool locked);
    void setBiometricEnabled(bool enabled);
    void setPrivacyOverlay(bool shown);
    // Signed out: no onboarding, no lock, no pending second factor.
    void resetForSignOut();

    Q_INVOKABLE void setPendingMfa(const QString& email);
    Q_INVOKABLE void clearPendingMfa();
    Q_INVOKABLE void finishOnboarding();
    Q_INVOKABLE void setOnboardingGuideOpen(bool open);

signals:
    void viewChanged();
    void privacyOverlayChanged();

private:
    void changed();

    const SessionState& m_session;
    bool m_restoring;
    std::optional<QString> m_upgradeMessage;
    bool m_onboardingPending = false;
    bool m_onboardingGuideOpen = false;
    std::optional<QString> m_pendingMfaEmail;
    bool m_biometricEnabled = false;
    bool m_locked = false;
    bool m_privacyOverlay = false;
    BiometricCapabilities m_biometrics = desktopBiometricCapabilities();
};

} // namespace tollvane::core
