#pragma once

#include <action_runner.h>

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tollvane::auth {

// The two-factor screen: an authenticator or recovery code for the pending MFA token. The verify
// action runs on the screen's action runner, which holds the busy mark and the error.
class MfaController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email CONSTANT FINAL)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged FINAL)
    Q_PROPERTY(bool recoveryMode READ recoveryMode NOTIFY recoveryModeChanged FINAL)
    Q_PROPERTY(QString prompt READ prompt NOTIFY recoveryModeChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged FINAL)
    // Fires only when its value changed.
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY canVerifyChanged FINAL)

public:
    explicit MfaController(QObject* parent = nullptr);

    QString email() const { return m_email; }
    QString code() const { return m_code; }
    void setCode(const QString& value);
    bool recoveryMode() const { return m_recovery; }
    QString error() const { return m_runner.errorMessage(); }
    bool busy() const { return m_runner.busy(); }
    bool canVerify() const { return !busy() && !m_code.trimmed().isEmpty(); }
    QString prompt() const;

    // Ends when the verification has ended (at once when it was refused). A session the service
    // granted is handed to the root even when the screen has gone meanwhile, while the second
    // factor it answers is still the pending one and nobody signed in or out since.
    QCoro::Task<> verifyTask();
    Q_INVOKABLE void verify();
    Q_INVOKABLE void toggleRecoveryMode();
    // Drops the pending second factor: the sign-in screen starts again.
    Q_INVOKABLE void cancel();

signals:
    void codeChanged();
    void recoveryModeChanged();
    void errorChanged();
    void busyChanged();
    void canVerifyChanged();

private:
    void updateCanVerify();

    QString m_mfaToken;
    QString m_email;
    QString m_code;
    bool m_recovery = false;
    bool m_canVerify = false;
    core::ActionRunner m_runner;
};

} // namespace tollvane::auth
