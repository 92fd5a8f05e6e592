#include "stored_session.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tollvane::core {

namespace {

QString jsonString(const QString& value) {
    // QJsonDocument escapes a lone string only inside a container.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

std::optional<StoredSession>& mirror() {
    static std::optional<StoredSession> slot;
    return slot;
}

} // namespace

QString StoredSession::toJsonText() const {
    return QStringLiteral("{\"token\":%1,\"email\":%2,\"orgId\":%3}")
        .arg(jsonString(token), jsonString(email), orgId ? jsonString(*orgId) : QStringLiteral("null"));
}

std::optional<StoredSession> StoredSession::fromJsonText(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue token = object.value(QStringLiteral("token"));
    if (!token.isString() || token.toString().isEmpty())
        return std::nullopt;
    StoredSession session;
    session.token = token.toString();
    const QJsonValue email = object.value(QStringLiteral("email"));
    session.email = email.isString() ? email.toString() : QString();
    const QJsonValue orgId = object.value(QStringLiteral("orgId"));
    if (orgId.isString())
        session.orgId = orgId.toString();
    return session;
}

std::optional<StoredSession> peekSessionMemory() {
    return mirror();
}
void setSessionMemory(const StoredSession& session) {
    mirror() = session;
}
void clearSessionMemory() {
    mirror().reset();
}

std::optional<StoredSession> peekStoredSession() {
    return peekSessionMemory();
}

QCoro::Task<std::optional<StoredSession>> loadStoredSession(SecureStore& store) {
    std::optional<QString> text;
    try {
        text = co_await store.getItem(QString::fromLatin1(SESSION_STORAGE_KEY));
    } catch (...) {
        co_return std::nullopt;
    }
    if (!text)
        co_return std::nullopt;
    auto session = StoredSession::fromJsonText(*text);
    if (session)
        setSessionMemory(*session);
    co_return session;
}

QCoro::Task<> saveStoredSession(StoredSession session, SecureStore& store) {
    setSessionMemory(session);
    try {
        co_await store.setItem(QString::fromLatin1(SESSION_STORAGE_KEY), session.toJsonText(),
                               SecureStoreOptions{.whenUnlockedThisDeviceOnly = true});
    } catch (...) {
        // The mirror keeps the session for the life of the process.
    }
}

QCoro::Task<> clearStoredSession(SecureStore& store) {
    clearSessionMemory();
    try {
        co_await store.deleteItem(QString::fromLatin1(SESSION_STORAGE_KEY));
    } catch (...) {
        // Signing out goes on; the session is already gone from memory.
    }
}

} // namespace tollvane::core
