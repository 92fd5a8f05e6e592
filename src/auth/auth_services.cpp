#include "auth_services.h"

#include <app_context.h>
#include <secure_store.h>

#include <QDateTime>

namespace tollvane::auth {

namespace {
AuthServices& services() {
    static AuthServices instance;
    return instance;
}
std::optional<PendingSecondFactor>& secondFactor() {
    static std::optional<PendingSecondFactor> pending;
    return pending;
}
} // namespace

void setAuthServices(AuthServices value) {
    services() = std::move(value);
}

core::AppContext* authRoot() {
    return services().root ? services().root : core::AppContext::instance();
}

core::SecureStore& authSecureStore() {
    return services().secureStore ? *services().secureStore : core::appSecureStore();
}

qint64 authNow() {
    return services().clock ? services().clock() : QDateTime::currentMSecsSinceEpoch();
}

void setPendingSecondFactor(std::optional<PendingSecondFactor> pending) {
    secondFactor() = std::move(pending);
}

const std::optional<PendingSecondFactor>& pendingSecondFactor() {
    return secondFactor();
}

quint64 sessionScope() {
    core::AppContext* root = authRoot();
    return root ? root->session()->scope() : 0;
}

bool signInStillWanted(quint64 scope) {
    core::AppContext* root = authRoot();
    return root && !root->session()->signedIn() && root->session()->scope() == scope;
}

} // namespace tollvane::auth
