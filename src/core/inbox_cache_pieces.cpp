#include "inbox_cache_pieces.h"

#include <QJsonDocument>
#include <algorithm>
#include <cmath>

namespace tollvane::core {

namespace {

// A count beyond the largest copy the program writes is not one it wrote; it is read as no pieced
// cache instead of sending a clear through millions of store calls.
constexpr int kMaxPieceCount =
    (INBOX_CACHE_MAX_CHARS + INBOX_CACHE_CHUNK_CHARS - 1) / INBOX_CACHE_CHUNK_CHARS;

} // namespace

int inboxPieceCount(const std::optional<QString>& stored) {
    if (!stored)
        return 0;
    bool ok = false;
    const double value = stored->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 1 || value != std::floor(value) || value > kMaxPieceCount)
        return 0;
    return int(value);
}

QJsonObject inboxOwnerJson(const InboxCacheOwner& owner) {
    return QJsonObject{{QStringLiteral("account"), owner.account},
                       {QStringLiteral("workspace"), owner.workspace}};
}

std::optional<QJsonArray> decodeInboxPayload(const QString& text, const std::optional<InboxCacheOwner>& owner,
                                             QDateTime* savedAt) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    if (owner && document.object().value(QStringLiteral("owner")) != QJsonValue(inboxOwnerJson(*owner)))
        return std::nullopt;
    const QJsonValue incidents = document.object().value(QStringLiteral("incidents"));
    if (!incidents.isArray())
        return std::nullopt;
    const QJsonValue saved = document.object().value(QStringLiteral("savedAt"));
    if (savedAt && saved.isDouble() && saved.toDouble() > 0)
        *savedAt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(saved.toDouble()));
    return incidents.toArray();
}

QStringList chunkInboxPayload(const QString& text, int size) {
    if (size < 2)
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

} // namespace tollvane::core
