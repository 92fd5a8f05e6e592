#pragma once

#include "key_value_store.h"
#include "secure_store.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <optional>

// The offline copy of the incident feed: the last list the service delivered, kept in the secure
// store in pieces, read back only when a feed refresh fails. None of these ever fail towards the
// caller: store failures end a save silently and make a load yield nothing.
namespace tollvane::core {

// The most UTF-16 code units in one stored piece.
inline constexpr int INBOX_CACHE_CHUNK_CHARS = 1800;

inline constexpr char INBOX_CACHE_COUNT_KEY[] = "vesperline.oncall.inbox.n";
inline constexpr char INBOX_CACHE_PIECE_KEY_PREFIX[] = "vesperline.oncall.inbox.";
// The older single-value form in the key-value store; only read, migrated and removed.
inline constexpr char INBOX_CACHE_LEGACY_KEY[] = "vesperline_oncall_inbox_cache";

// Pieces of at most `size` code units, in order; none for an empty text. A piece never ends
// between the two halves of a surrogate pair (that piece is one unit shorter), so every piece is
// valid text on its own and survives a store that keeps text as UTF-8.
QStringList chunkInboxPayload(const QString& text, int size = INBOX_CACHE_CHUNK_CHARS);
QString joinInboxChunks(const QStringList& pieces);

// Stores {savedAt, incidents} with the incidents exactly as given.
QCoro::Task<> saveInboxCache(QJsonArray incidents, SecureStore& secure = appSecureStore(),
                             KeyValueStore& keyValue = getAppAsyncStorage());

// The stored incidents; none when nothing usable is stored. An older single-value cache is
// returned once and moved into the pieced form.
QCoro::Task<std::optional<QJsonArray>> loadInboxCache(SecureStore& secure = appSecureStore(),
                                                      KeyValueStore& keyValue = getAppAsyncStorage());

// Removes every piece, the count and the older single value.
QCoro::Task<> clearOfflineCache(SecureStore& secure = appSecureStore(),
                                KeyValueStore& keyValue = getAppAsyncStorage());

} // namespace tollvane::core
