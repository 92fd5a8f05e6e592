#pragma once

#include "inbox_cache_pieces.h"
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
