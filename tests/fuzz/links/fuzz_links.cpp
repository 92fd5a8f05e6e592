// libFuzzer entry point over the decoders of outside text that is not a service answer: deep links
// (command line, second start, notification data), the second start's hand-over payload, the
// offline copy's stored pieces, and console paths from the service. None may crash, and:
// - a hand-over payload decoded and encoded again reads the same, and gives the same bytes when it
//   was UTF-8;
// - pieces of a text join back to that text, none longer than asked and none split inside a
//   surrogate pair; a stored count is 0 or a number of pieces the program could have written; a
//   stored text that is some owner's copy is also a copy when no owner is named;
// - an accepted console path stays inside the console: the page and session URLs built from it are
//   trusted console URLs on the base's own origin.

#include <inbox_cache_pieces.h>
#include <link_trust.h>
#include <single_instance.h>
#include <vesperline_deep_link.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tollvane;

namespace {

[[noreturn]] void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, qPrintable(detail));
    std::abort();
}

QString originOf(const QString& url) {
    const QUrl parsed(url);
    return parsed.scheme() + QStringLiteral("://") + parsed.host() + QLatin1Char(':') +
           QString::number(parsed.port());
}

void checkHandOver(const QByteArray& bytes) {
    const host::SecondStart start = host::decodeSecondStart(bytes);
    const QByteArray again = host::encodeSecondStart(start);
    // Bytes that are not UTF-8 are read with replacement characters; what was read is then stable.
    const host::SecondStart reread = host::decodeSecondStart(again);
    if (reread.directory != start.directory || reread.arguments != start.arguments)
        fail("a decoded hand-over payload reads differently once encoded", QString::fromUtf8(bytes.toHex()));
    if (QString::fromUtf8(bytes).toUtf8() == bytes && again != bytes)
        fail("a UTF-8 hand-over payload does not encode back to itself", QString::fromUtf8(bytes.toHex()));
}

void checkPieces(const QString& text, int size) {
    const QStringList pieces = core::chunkInboxPayload(text, size);
    const int most = size < 2 ? core::INBOX_CACHE_CHUNK_CHARS : size; // below 2: the default
    for (const QString& piece : pieces) {
        if (piece.size() > most || piece.isEmpty())
            fail("a piece is empty or longer than asked", piece);
        if (piece.size() > 0 && piece.back().isHighSurrogate() && &piece != &pieces.back())
            fail("a piece ends inside a surrogate pair", piece);
    }
    if (core::joinInboxChunks(pieces) != text)
        fail("the pieces do not join back to the text", text);
}

void checkStoredCopy(const QString& text) {
    const int count = core::inboxPieceCount(text);
    const int most =
        (core::INBOX_CACHE_MAX_CHARS + core::INBOX_CACHE_CHUNK_CHARS - 1) / core::INBOX_CACHE_CHUNK_CHARS;
    if (count < 0 || count > most)
        fail("a stored count names more pieces than are ever written", text);
    QDateTime savedAt;
    const auto owned = core::decodeInboxPayload(
        text, core::InboxCacheOwner{QStringLiteral("a@example.test"), QStringLiteral("org_1")}, &savedAt);
    if (owned && !core::decodeInboxPayload(text, std::nullopt))
        fail("an owner's copy is no copy without an owner", text);
}

void checkConsolePath(const QString& path) {
    const auto safe = core::safeConsolePath(path);
    if (!safe)
        return;
    if (!safe->startsWith(QLatin1Char('/')) || safe->contains(QLatin1String("//")) ||
        safe->contains(QLatin1Char('\\')))
        fail("an accepted console path can leave the console", *safe);
    const QString base = QStringLiteral("https://console.vesperline.example/app");
    core::ConsoleTrustOptions trust;
    if (const auto page = core::consolePageUrl(base, path, trust)) {
        if (!core::isTrustedConsoleUrl(*page, trust) || originOf(*page) != originOf(base))
            fail("a console page URL left the console", *page);
    }
    if (const auto session =
            core::consoleSessionUrl(base, path, QStringLiteral("tok"), QStringLiteral("org_1"), trust)) {
        if (!core::isTrustedConsoleUrl(*session, trust) || originOf(*session) != originOf(base))
            fail("a console session URL left the console", *session);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);

    if (const auto link = core::parseVesperlineDeepLink(text)) {
        if (core::deepLinkType(*link).isEmpty())
            fail("a parsed link has no type", text);
    }
    core::parseVesperlineDeepLink(QStringLiteral("vesperline://") + text);
    core::consolePathFromUrl(text);
    checkHandOver(bytes);
    checkPieces(text, 1 + (size > 0 ? data[0] % 64 : 0));
    checkStoredCopy(text);
    checkConsolePath(text);
    return 0;
}
