#pragma once

#include "secure_store.h"

#include <QCoroTask>
#include <QString>
#include <optional>

namespace tollvane::core {

inline constexpr char SESSION_STORAGE_KEY[] = "vesperline.oncall.session";

struct StoredSession {
    QString token;                // never empty
    QString email;                // "" when the record has none
    std::optional<QString> orgId; // selected workspace, if any

    // JSON text with the fields in the order token, email, orgId.
    QString toJsonText() const;
    // Null for text that is not JSON or has no non-empty string token; other fields fall back.
    static std::optional<StoredSession> fromJsonText(const QString& text);

    friend bool operator==(const StoredSession&, const StoredSession&) = default;
};

// Process-wide copy of the last session loaded or saved, readable synchronously.
std::optional<StoredSession> peekSessionMemory();
void setSessionMemory(const StoredSession& session);
void clearSessionMemory();

std::optional<StoredSession> peekStoredSession();
// Never fail: store failures read as no session, and writes are best effort after the mirror is set.
QCoro::Task<std::optional<StoredSession>> loadStoredSession(SecureStore& store = appSecureStore());
QCoro::Task<> saveStoredSession(StoredSession session, SecureStore& store = appSecureStore());
QCoro::Task<> clearStoredSession(SecureStore& store = appSecureStore());

} // namespace tollvane::core
