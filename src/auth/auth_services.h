#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace tollvane::core {
class AppContext;
class SecureStore;
} // namespace tollvane::core

// What the signed-out screens share: the application root they hand the session to, the secure
// store for the records kept while a sign-in is under way, the clock, and the one pending second
// factor of the program.
namespace tollvane::auth {

struct AuthServices {
    core::AppContext* root = nullptr;         // none: AppContext's instance
    core::SecureStore* secureStore = nullptr; // none: the program's secure store
    std::function<qint64()> clock;            // none: the system clock
};

// Replaced by tests; controllers read it when they act.
void setAuthServices(AuthServices services);
core::AppContext* authRoot();
core::SecureStore& authSecureStore();
qint64 authNow();

// The MFA token of an "mfa_required" outcome, kept while the two-factor screen is up. The root
// shows the screen; the token stays here so that no screen reads it back from the root.
struct PendingSecondFactor {
    QString mfaToken;
    QString email;
};
void setPendingSecondFactor(std::optional<PendingSecondFactor> pending);
const std::optional<PendingSecondFactor>& pendingSecondFactor();

// The failure's message for the user, or `fallback` when it carries none.
QString failureMessage(const std::exception_ptr& error, const QString& fallback);

} // namespace tollvane::auth
