#pragma once

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tollvane::auth {

// The two-factor screen: an authenticator or recovery code for the pending MFA token.
class MfaController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString email READ email CONSTANT)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY changed)
    Q_PROPERTY(bool recoveryMode READ recoveryMode NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canVerify READ canVerify NOTIFY changed)
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)

public:
    explicit MfaController(QObject* parent = nullptr);

    QString email() const { return m_email; }
    QString code() const { return m_code; }
    void setCode(const QString& value);
    bool recoveryMode() const { return m_recovery; }
    QString error() const { return m_error; }
    bool busy() const { return m_busy; }
    bool canVerify() const { return !m_busy && !m_code.trimmed().isEmpty(); }
    QString prompt() const;

    QCoro::Task<> verifyTask();
    Q_INVOKABLE void verify();
    Q_INVOKABLE void toggleRecoveryMode();
    // Drops the pending second factor: the sign-in screen starts again.
    Q_INVOKABLE void cancel();

signals:
    void changed();

private:
    QString m_mfaToken;
    QString m_email;
    QString m_code;
    bool m_recovery = false;
    QString m_error;
    bool m_busy = false;
};

} // namespace tollvane::auth
