#pragma once

#include "key_value_store.h"
#include "secure_store.h"

#include <QCoroTask>
#include <QDateTime>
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

// The largest feed kept offline, in UTF-16 code units of the stored text (1,166 pieces): about
// ten times the service's 200-incident feed at its usual size. A larger feed is not written and
// the older copy is removed, so an outdated feed never stands in for it.
inline constexpr int INBOX_CACHE_MAX_CHARS = 2 * 1024 * 1024;

// Whose feed a copy is: the account's e-mail and the workspace id. A copy made for one owner reads
// as no copy for any other (and for a load that names an owner, so does a copy without one).
struct InboxCacheOwner {
    QString account;
    QString workspace;
    friend bool operator==(const InboxCacheOwner&, const InboxCacheOwner&) = default;
};

// Pieces of at most `size` code units, in order; none for an empty text. A piece never ends
// between the two halves of a surrogate pair (that piece is one unit shorter), so every piece is
// valid text on its own and survives a store that keeps text as UTF-8.
QStringList chunkInboxPayload(const QString& text, int size = INBOX_CACHE_CHUNK_CHARS);
QString joinInboxChunks(const QStringList& pieces);

// Stores {savedAt, owner, incidents} with the incidents exactly as given. The count is removed
// before the pieces are written and written again last, so a save cut short reads as no copy,
// never as a mixture of two feeds.
QCoro::Task<> saveInboxCache(QJsonArray incidents, SecureStore& secure = appSecureStore(),
                             KeyValueStore& keyValue = getAppAsyncStorage(),
                             std::optional<InboxCacheOwner> owner = std::nullopt);

// The stored incidents; none when nothing usable is stored, or when an owner is named and the copy
// is not that owner's. An older single-value cache is returned once (only when no owner is named)
// and moved into the pieced form.
QCoro::Task<std::optional<QJsonArray>> loadInboxCache(SecureStore& secure = appSecureStore(),
                                                      KeyValueStore& keyValue = getAppAsyncStorage(),
                                                      std::optional<InboxCacheOwner> owner = std::nullopt);

// The same, with the time the copy was saved (invalid for a copy that does not say).
struct InboxCacheEntry {
    QJsonArray incidents;
    QDateTime savedAt;
};
QCoro::Task<std::optional<InboxCacheEntry>> loadInboxCacheEntry(SecureStore& secure, KeyValueStore& keyValue,
                                                                std::optional<InboxCacheOwner> owner);

// Removes every piece, the count and the older single value.
QCoro::Task<> clearOfflineCache(SecureStore& secure = appSecureStore(),
                                KeyValueStore& keyValue = getAppAsyncStorage());

} // namespace tollvane::core
