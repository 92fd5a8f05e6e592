#pragma once

#include <QString>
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

// The root's session scope now (0 without a root). A sign-in answer is taken only while the scope
// its request left in still holds and nobody is signed in: a late answer never replaces a newer
// session nor undoes a sign-out.
quint64 sessionScope();
bool signInStillWanted(quint64 scope);

} // namespace tollvane::auth
