#include "inbox_cache.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace tollvane::core {

namespace {

// A count beyond this is not one the program wrote (18 million code units of feed); it is read as
// no pieced cache instead of sending a clear through millions of store calls.
constexpr int kMaxPieceCount = 10000;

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

// A whole number above 0, else 0 (absent, empty, not a number, fractional, zero or negative).
int pieceCountFrom(const std::optional<QString>& stored) {
    if (!stored)
        return 0;
    bool ok = false;
    const double value = stored->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 1 || value != std::floor(value) || value > kMaxPieceCount)
        return 0;
    return int(value);
}

std::optional<QJsonArray> incidentsFromPayload(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue incidents = document.object().value(QStringLiteral("incidents"));
    if (!incidents.isArray())
        return std::nullopt;
    return incidents.toArray();
}

} // namespace

QStringList chunkInboxPayload(const QString& text, int size) {
    if (size < 1)
        size = INBOX_CACHE_CHUNK_CHARS;
    QStringList pieces;
    qsizetype position = 0;
    while (position < text.size()) {
        qsizetype length = std::min<qsizetype>(size, text.size() - position);
        const qsizetype end = position + length;
        if (length > 1 && end < text.size() && text.at(end - 1).isHighSurrogate() &&
            text.at(end).isLowSurrogate())
            --length;
        pieces.append(text.mid(position, length));
        position += length;
    }
    return pieces;
}

QString joinInboxChunks(const QStringList& pieces) {
    return pieces.join(QString());
}

QCoro::Task<> saveInboxCache(QJsonArray incidents, SecureStore& secure, KeyValueStore& keyValue) {
    try {
        const QJsonObject payload{{QStringLiteral("savedAt"), QDateTime::currentMSecsSinceEpoch()},
                                  {QStringLiteral("incidents"), incidents}};
        const QString text = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
        const int previousCount = pieceCountFrom(co_await secure.getItem(countKey()));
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

QCoro::Task<std::optional<QJsonArray>> loadInboxCache(SecureStore& secure, KeyValueStore& keyValue) {
    try {
        const int count = pieceCountFrom(co_await secure.getItem(countKey()));
        if (count > 0) {
            QStringList pieces;
            for (int i = 0; i < count; ++i) {
                const auto piece = co_await secure.getItem(pieceKey(i));
                if (!piece)
                    co_return std::nullopt;
                pieces.append(*piece);
            }
            co_return incidentsFromPayload(joinInboxChunks(pieces));
        }

        const auto legacy = co_await keyValue.getItem(legacyKey());
        if (!legacy || legacy->isEmpty())
            co_return std::nullopt;
        const auto incidents = incidentsFromPayload(*legacy);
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
        count = pieceCountFrom(co_await secure.getItem(countKey()));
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
