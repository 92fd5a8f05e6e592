#include "inbox_cache.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace tollvane::core {

namespace {

const SecureStoreOptions kDeviceBound{.whenUnlockedThisDeviceOnly = true};

QString countKey() {
    return QString::fromLatin1(INBOX_CACHE_COUNT_KEY);
}

QString pieceKey(int index) {
    return QString::fromLatin1(INBOX_CACHE_PIECE_KEY_PREFIX) + QString::number(index);
}

QString legacyKey() {
    return QString::fromLatin1(INBOX_CACHE_LEGACY_KEY);
}

} // namespace

QCoro::Task<> saveInboxCache(QJsonArray incidents, SecureStore& secure, KeyValueStore& keyValue,
                             std::optional<InboxCacheOwner> owner) {
    try {
        QJsonObject payload{{QStringLiteral("savedAt"), QDateTime::currentMSecsSinceEpoch()},
                            {QStringLiteral("incidents"), incidents}};
        if (owner)
            payload.insert(QStringLiteral("owner"), inboxOwnerJson(*owner));
        const QString text = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
        if (text.size() > INBOX_CACHE_MAX_CHARS) {
            co_await clearOfflineCache(secure, keyValue);
            co_return;
        }
        const int previousCount = inboxPieceCount(co_await secure.getItem(countKey()));
        // No count while the pieces change: a save that stops halfway leaves no copy at all.
        co_await secure.deleteItem(countKey());
        const QStringList pieces = chunkInboxPayload(text);
        for (int i = 0; i < pieces.size(); ++i)
            co_await secure.setItem(pieceKey(i), pieces.at(i), kDeviceBound);
        for (int i = int(pieces.size()); i < previousCount; ++i) {
            try {
                co_await secure.deleteItem(pieceKey(i));
            } catch (...) {
                // A stale piece beyond the new count is never read.
            }
        }
        co_await secure.setItem(countKey(), QString::number(pieces.size()), kDeviceBound);
        co_await keyValue.removeItem(legacyKey());
    } catch (...) {
        // Best effort: whatever was written stays; a load detects a torn cache.
    }
}

QCoro::Task<std::optional<InboxCacheEntry>> loadInboxCacheEntry(SecureStore& secure, KeyValueStore& keyValue,
                                                                std::optional<InboxCacheOwner> owner) {
    Q_UNUSED(keyValue) // the older single-value form names no owner
    if (!owner)
        co_return std::nullopt;
    try {
        const int count = inboxPieceCount(co_await secure.getItem(countKey()));
        QStringList pieces;
        for (int i = 0; i < count; ++i) {
            const auto piece = co_await secure.getItem(pieceKey(i));
            if (!piece)
                co_return std::nullopt;
            pieces.append(*piece);
        }
        InboxCacheEntry entry;
        const auto incidents = decodeInboxPayload(joinInboxChunks(pieces), owner, &entry.savedAt);
        if (!incidents)
            co_return std::nullopt;
        entry.incidents = *incidents;
        co_return entry;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<QJsonArray>> loadInboxCache(SecureStore& secure, KeyValueStore& keyValue,
                                                      std::optional<InboxCacheOwner> owner) {
    try {
        const int count = inboxPieceCount(co_await secure.getItem(countKey()));
        if (count > 0) {
            QStringList pieces;
            for (int i = 0; i < count; ++i) {
                const auto piece = co_await secure.getItem(pieceKey(i));
                if (!piece)
                    co_return std::nullopt;
                pieces.append(*piece);
            }
            co_return decodeInboxPayload(joinInboxChunks(pieces), owner);
        }
        if (owner)
            co_return std::nullopt; // the older form names no owner

        const auto legacy = co_await keyValue.getItem(legacyKey());
        if (!legacy || legacy->isEmpty())
            co_return std::nullopt;
        const auto incidents = decodeInboxPayload(*legacy, std::nullopt);
        if (incidents)
            co_await saveInboxCache(*incidents, secure, keyValue); // also removes the older value
        else
            co_await keyValue.removeItem(legacyKey());
        co_return incidents;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> clearOfflineCache(SecureStore& secure, KeyValueStore& keyValue) {
    int count = 0;
    try {
        count = inboxPieceCount(co_await secure.getItem(countKey()));
    } catch (...) {
    }
    for (int i = 0; i < count; ++i) {
        try {
            co_await secure.deleteItem(pieceKey(i));
        } catch (...) {
        }
    }
    try {
        co_await secure.deleteItem(countKey());
    } catch (...) {
    }
    try {
        co_await keyValue.removeItem(legacyKey());
    } catch (...) {
    }
}

} // namespace tollvane::core
