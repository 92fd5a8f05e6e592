#pragma once

#include <QObject>
#include <QString>

namespace tollvane::core {
class DeepLinks;
}

namespace tollvane::auth {

// The sign-in links (SSO ticket, e-mail code) for the sign-in screen: the one the program was
// started with, kept until a sign-in screen takes it, and every later one as it arrives.
class SignInLinks : public QObject {
    Q_OBJECT
public:
    static SignInLinks& instance();

    // Called by the host once, before the application root takes the initial link.
    void attach(core::DeepLinks& links);
    // Tests and the host: a link as if delivered now.
    void deliver(const QString& link);
    // The start link, handed out once (empty when none or already taken).
    QString takeInitialLink();

signals:
    void linkArrived(const QString& link);

private:
    QString m_initial;
};

bool isSignInLink(const QString& link);

} // namespace tollvane::auth
