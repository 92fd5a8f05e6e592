#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The stored form of the offline copy of the incident feed, without the stores: how the text is
// cut into pieces and joined again, and how what was read back is checked and decoded. What is
// read back is outside input (another program may have written the store), so none of these
// trusts it.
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
// valid text on its own and survives a store that keeps text as UTF-8. A `size` below 2 (too small
// to keep a pair whole) takes the default.
QStringList chunkInboxPayload(const QString& text, int size = INBOX_CACHE_CHUNK_CHARS);
QString joinInboxChunks(const QStringList& pieces);

// The number of pieces a stored count names: a whole number from 1 up to the most pieces the
// program ever writes, else 0 (absent, empty, not a number, fractional, zero, negative, too many).
int inboxPieceCount(const std::optional<QString>& stored);

// The owner as stored with a copy.
QJsonObject inboxOwnerJson(const InboxCacheOwner& owner);

// The incidents of a stored text {savedAt, owner, incidents}; none when it is not such an object,
// or when an owner is named and the copy is not that owner's. `savedAt` receives the save time
// when the text gives a positive one.
std::optional<QJsonArray> decodeInboxPayload(const QString& text, const std::optional<InboxCacheOwner>& owner,
                                             QDateTime* savedAt = nullptr);

} // namespace tollvane::core
