#include "auth_services.h"

#include <app_context.h>
#include <client_errors.h>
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

QString failureMessage(const std::exception_ptr& error, const QString& fallback) {
    try {
        std::rethrow_exception(error);
    } catch (const client::ClientError& failure) {
        return failure.message().isEmpty() ? fallback : failure.message();
    } catch (const std::exception& failure) {
        const QString message = QString::fromUtf8(failure.what());
        return message.isEmpty() ? fallback : message;
    } catch (...) {
        return fallback;
    }
}

} // namespace tollvane::auth
