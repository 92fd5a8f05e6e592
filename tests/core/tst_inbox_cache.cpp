/*
 * Tests the offline inbox copy. A save turns the incident list into compact JSON text with a
 * savedAt time and splits it into pieces of at most INBOX_CACHE_CHUNK_CHARS. It writes the pieces
 * to the secure store under numbered piece keys, plus a count key. A load accepts the copy only
 * when the count and every piece are usable, the joined text parses, and any owner tag matches. An
 * older single value in the key-value store is moved into pieces on load, and removed on save and
 * on clear. ScriptedSecureStore can fail on demand, so each test can check what is left behind
 * after a failed step.
 */
#include <test_main.h>

#include "inbox_cache.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tollvane::core;

namespace {

// A secure store that records deletions, can refuse everything (no keychain), and can keep its
// values as UTF-8 bytes the way the system keychain does.
class ScriptedSecureStore final : public SecureStore {
public:
    // When set, every call except isAvailable throws StoreError before touching values.
    bool unavailable = false;
    // Chooses how each value is kept as bytes: as UTF-8 like the system keychain, or as raw UTF-16
    // code units.
    bool utf8 = false;
    QString failingKey; // a write of this key fails (a store that gives up halfway through a save)
    QHash<QString, QByteArray> values;
    QStringList deleted;

    QCoro::Task<bool> isAvailable() override { co_return !unavailable; }
    QCoro::Task<std::optional<QString>> getItem(QString key) override {
        refuseWhenUnavailable();
        const auto it = values.constFind(key);
        // decode reverses the byte form chosen when the value was written, so a read returns the
        // text unchanged unless UTF-8 could not hold it.
        co_return it == values.cend() ? std::nullopt : std::optional<QString>(decode(*it));
    }
    QCoro::Task<> setItem(QString key, QString value, SecureStoreOptions) override {
        refuseWhenUnavailable();
        // The throw comes before the insert, so the failing key keeps whatever value it had
        // before.
        if (key == failingKey)
            throw StoreError(QStringLiteral("write failed"));
        // In UTF-8 mode a lone surrogate cannot round-trip, so a piece that ends halfway through a
        // pair would come back altered. The default mode stores two bytes per UTF-16 unit and
        // keeps any text exactly.
        values.insert(key, utf8 ? value.toUtf8()
                                : QByteArray(reinterpret_cast<const char*>(value.utf16()), value.size() * 2));
        co_return;
    }
    QCoro::Task<> deleteItem(QString key) override {
        refuseWhenUnavailable();
        // The key is recorded even when nothing is stored under it, so tests can check the order
        // and number of deletions the code asked for.
        deleted.append(key);
        values.remove(key);
        co_return;
    }

    // A synchronous read for assertions that skips the unavailable check, so a test can inspect
    // what a refused store still holds.
    std::optional<QString> value(const QString& key) const {
        return values.contains(key) ? std::optional<QString>(decode(values.value(key))) : std::nullopt;
    }
    // Goes through setItem, so failingKey, unavailable and the UTF-8 mode all apply to values a
    // test plants.
    void put(const QString& key, const QString& value) { QCoro::waitFor(setItem(key, value, {})); }

private:
    void refuseWhenUnavailable() const {
        if (unavailable)
            throw StoreError(QStringLiteral("unavailable"));
    }
    QString decode(const QByteArray& bytes) const {
        return utf8 ? QString::fromUtf8(bytes)
                    : QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    }
};

const QString countKey = QString::fromLatin1(INBOX_CACHE_COUNT_KEY);
const QString legacyKey = QString::fromLatin1(INBOX_CACHE_LEGACY_KEY);

// Piece keys are the prefix followed by a decimal index starting at 0, e.g. the prefix plus "2"
// for the third piece.
QString pieceKey(int i) {
    return QString::fromLatin1(INBOX_CACHE_PIECE_KEY_PREFIX) + QString::number(i);
}

// One incident that includes a field the code does not know, so a round trip also shows that
// unknown fields are kept.
QJsonArray incidentsWithTitle(const QString& title) {
    return QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("alert")},
                                  {QStringLiteral("id"), QStringLiteral("a1")},
                                  {QStringLiteral("title"), title},
                                  {QStringLiteral("unknownField"), QJsonArray{1, true}}}};
}

// Builds the same payload shape the cache saves. The length of its savedAt number is what lets the
// size tests compute their padding.
QString payloadText(const QJsonArray& incidents) {
    const QJsonObject payload{{QStringLiteral("savedAt"), QDateTime::currentMSecsSinceEpoch()},
                              {QStringLiteral("incidents"), incidents}};
    return QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

QList<qsizetype> pieceSizes(const ScriptedSecureStore& store) {
    QList<qsizetype> sizes;
    // Walks piece indexes from 0 and stops at the first missing one, so a gap hides every piece
    // after it.
    for (int i = 0; store.value(pieceKey(i)); ++i)
        sizes.append(store.value(pieceKey(i))->size());
    return sizes;
}

} // namespace

class TestInboxCache : public QObject {
    Q_OBJECT

private slots:
    void chunking() {
        // 3601 characters at 1800 per piece split as 1800, 1800 and 1. An empty text gives no
        // pieces at all. The optional second argument sets the piece size, e.g. 2 turns "abcde"
        // into "ab", "cd", "e".
        const QString text(3601, QLatin1Char('x'));
        const QStringList pieces = chunkInboxPayload(text);
        QCOMPARE(pieces.size(), 3);
        QCOMPARE(pieces.at(0).size(), 1800);
        QCOMPARE(pieces.at(2), QStringLiteral("x"));
        QCOMPARE(joinInboxChunks(pieces), text);
        QVERIFY(chunkInboxPayload(QString()).isEmpty());
        QCOMPARE(chunkInboxPayload(QStringLiteral("abcde"), 2), (QStringList{"ab", "cd", "e"}));
    }

    void surrogatePairAcrossABoundarySurvivesTheKeychain() {
        const QString emoji = QString::fromUtf8("\xF0\x9F\x9A\xA8"); // outside the basic plane
        // Pad so that a pair starts one unit before the first boundary.
        const qsizetype titleStart =
            payloadText(incidentsWithTitle(QString())).indexOf(QStringLiteral("\"title\":\"")) + 9;
        // Each emoji takes two UTF-16 units. Adding one 'a' when the distance to the last unit of
        // the first piece is odd puts a high surrogate exactly at that unit. 1000 emoji (2000
        // units) reach past the boundary.
        QString title((INBOX_CACHE_CHUNK_CHARS - 1 - titleStart) % 2, QLatin1Char('a'));
        for (int i = 0; i < 1000; ++i)
            title += emoji;
        const QJsonArray incidents = incidentsWithTitle(title);
        const QString payload = payloadText(incidents);
        // Make sure the fixture really puts a pair across the first boundary.
        QVERIFY(payload.at(INBOX_CACHE_CHUNK_CHARS - 1).isHighSurrogate());

        const QStringList pieces = chunkInboxPayload(payload);
        QCOMPARE(joinInboxChunks(pieces), payload);
        // Every piece staying within the size limit and surviving a UTF-8 round trip shows the
        // chunker ends a piece before the pair rather than splitting it.
        for (const QString& piece : pieces) {
            QVERIFY(piece.size() <= INBOX_CACHE_CHUNK_CHARS);
            QCOMPARE(QString::fromUtf8(piece.toUtf8()), piece); // valid text on its own
        }

        ScriptedSecureStore secure;
        secure.utf8 = true;
        MemoryKeyValueStore keyValue;
        QCoro::waitFor(saveInboxCache(incidents, secure, keyValue));
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::optional<QJsonArray>(incidents));
    }

    void savePayloadOf3601Characters() {
        // overhead is the payload length with an empty title, so the title pads the payload to
        // exactly 3601. This assumes savedAt has the same number of digits in both calls.
        const int overhead = int(payloadText(incidentsWithTitle(QString())).size());
        const QJsonArray incidents = incidentsWithTitle(QString(3601 - overhead, QLatin1Char('t')));
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        // An older single value present before the save must be gone after it.
        QCoro::waitFor(keyValue.setItem(legacyKey, QStringLiteral("{\"incidents\":[]}")));

        QCoro::waitFor(saveInboxCache(incidents, secure, keyValue));
        QCOMPARE(secure.value(countKey), std::optional<QString>(QStringLiteral("3")));
        QCOMPARE(pieceSizes(secure), (QList<qsizetype>{1800, 1800, 1}));
        QCOMPARE(QCoro::waitFor(keyValue.getItem(legacyKey)), std::nullopt);
        // Incidents come back exactly as given, unknown fields included.
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::optional<QJsonArray>(incidents));
    }

    void shorterSaveDeletesTheStalePieces() {
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        // An 8500-character title gives a payload that needs five 1800-character pieces; the
        // 3000-character save below needs two.
        QCoro::waitFor(saveInboxCache(incidentsWithTitle(QString(8500, QLatin1Char('l'))), secure, keyValue));
        QCOMPARE(secure.value(countKey), std::optional<QString>(QStringLiteral("5")));

        const QJsonArray shorter = incidentsWithTitle(QString(3000, QLatin1Char('s')));
        secure.deleted.clear();
        QCoro::waitFor(saveInboxCache(shorter, secure, keyValue));
        // The count goes first (no copy while the pieces change), then the stale pieces.
        QCOMPARE(secure.deleted, (QStringList{countKey, pieceKey(2), pieceKey(3), pieceKey(4)}));
        QCOMPARE(secure.value(countKey), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(pieceSizes(secure).size(), 2);
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::optional<QJsonArray>(shorter));
    }

    void unusableCountsMeanNoPiecedCache_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("loads");
        QTest::newRow("whole number") << "2" << true;
        // Only a positive whole number loads. A fraction, zero, a negative, text, an empty string
        // and the very large count are all refused.
        for (const char* count : {"2.5", "0", "-1", "abc", "", "1000000000"})
            QTest::newRow(count) << QString::fromLatin1(count) << false;
    }

    void unusableCountsMeanNoPiecedCache() {
        QFETCH(QString, count);
        QFETCH(bool, loads);
        const QJsonArray incidents = incidentsWithTitle(QString(2000, QLatin1Char('c')));
        const QStringList pieces = chunkInboxPayload(payloadText(incidents));
        QCOMPARE(pieces.size(), 2);
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        secure.put(pieceKey(0), pieces.at(0));
        secure.put(pieceKey(1), pieces.at(1));
        secure.put(countKey, count);

        const auto loaded = QCoro::waitFor(loadInboxCache(secure, keyValue));
        QCOMPARE(loaded.has_value(), loads);
        // A clear is bounded by the count it can use, whatever the stored text says.
        QCoro::waitFor(clearOfflineCache(secure, keyValue));
        // With a usable count of 2, clear deletes two pieces and the count, 3 deletions. With an
        // unusable count it deletes only the count key.
        QCOMPARE(secure.deleted.size(), loads ? 3 : 1);
    }

    void tornCacheLoadsNothing_data() {
        QTest::addColumn<bool>("dropMiddlePiece");
        QTest::newRow("missing piece") << true;
        QTest::newRow("pieces that do not parse") << false;
    }

    void tornCacheLoadsNothing() {
        QFETCH(bool, dropMiddlePiece);
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        QCoro::waitFor(saveInboxCache(incidentsWithTitle(QString(4000, QLatin1Char('m'))), secure, keyValue));
        QCOMPARE(secure.value(countKey), std::optional<QString>(QStringLiteral("3")));
        // Removing the middle piece breaks the chain of pieces; overwriting it with a lone quote
        // keeps the count right but makes the joined text fail to parse.
        if (dropMiddlePiece)
            secure.values.remove(pieceKey(1));
        else
            secure.put(pieceKey(1), QStringLiteral("\""));
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::nullopt);
    }

    void olderSingleValueIsMigrated() {
        const QJsonArray incidents = incidentsWithTitle(QStringLiteral("legacy"));
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        QCoro::waitFor(keyValue.setItem(legacyKey, payloadText(incidents)));

        // The first load reads the older value, writes it as pieces (count "1") and removes it.
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::optional<QJsonArray>(incidents));
        QCOMPARE(QCoro::waitFor(keyValue.getItem(legacyKey)), std::nullopt);
        QCOMPARE(secure.value(countKey), std::optional<QString>(QStringLiteral("1")));
        // The older value is gone, so this load can only come from the pieces.
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::optional<QJsonArray>(incidents));
    }

    void olderSingleValueWithoutIncidentsIsRemoved_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("no incidents field") << "{\"savedAt\":1}";
        QTest::newRow("incidents not a list") << "{\"incidents\":{}}";
        QTest::newRow("not JSON") << "{\"incidents\":[";
    }

    void olderSingleValueWithoutIncidentsIsRemoved() {
        QFETCH(QString, stored);
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        // Each of these stored texts is removed on load without returning a copy or writing
        // anything to the secure store.
        QCoro::waitFor(keyValue.setItem(legacyKey, stored));
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::nullopt);
        QCOMPARE(QCoro::waitFor(keyValue.getItem(legacyKey)), std::nullopt);
        QVERIFY(secure.values.isEmpty());
    }

    void clearRemovesPiecesCountAndOlderValue() {
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        QCoro::waitFor(saveInboxCache(incidentsWithTitle(QString(6000, QLatin1Char('k'))), secure, keyValue));
        QCOMPARE(secure.value(countKey), std::optional<QString>(QStringLiteral("4")));
        QCoro::waitFor(keyValue.setItem(legacyKey, QStringLiteral("{}")));

        secure.deleted.clear();
        QCoro::waitFor(clearOfflineCache(secure, keyValue));
        // Clear deletes pieces in index order and the count last, and also removes the older value
        // from the key-value store.
        QCOMPARE(secure.deleted, (QStringList{pieceKey(0), pieceKey(1), pieceKey(2), pieceKey(3), countKey}));
        QVERIFY(secure.values.isEmpty());
        QCOMPARE(QCoro::waitFor(keyValue.getItem(legacyKey)), std::nullopt);
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::nullopt);
    }

    void copyBelongsToItsOwner_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<bool>("named"); // the load names an owner
        QTest::addColumn<bool>("loads");
        QTest::newRow("same account and workspace") << "ana@acme.example"
                                                    << "org_prod" << true << true;
        QTest::newRow("another workspace") << "ana@acme.example"
                                           << "org_staging" << true << false;
        QTest::newRow("another account") << "bo@acme.example"
                                         << "org_prod" << true << false;
        // A load that names no owner accepts a copy tagged with any owner.
        QTest::newRow("a load that names no owner") << ""
                                                    << "" << false << true;
    }
    void copyBelongsToItsOwner() {
        QFETCH(QString, account);
        QFETCH(QString, workspace);
        QFETCH(bool, named);
        QFETCH(bool, loads);
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        const QJsonArray incidents = incidentsWithTitle(QStringLiteral("mine"));
        QCoro::waitFor(
            saveInboxCache(incidents, secure, keyValue,
                           InboxCacheOwner{QStringLiteral("ana@acme.example"), QStringLiteral("org_prod")}));
        const auto owner =
            named ? std::optional<InboxCacheOwner>(InboxCacheOwner{account, workspace}) : std::nullopt;
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue, owner)).has_value(), loads);
    }

    void untaggedCopiesReadAsNoneForAnOwner() {
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        // Neither the untagged pieces nor the untagged older value may be returned when the load
        // names an owner, before or after a clear.
        QCoro::waitFor(saveInboxCache(incidentsWithTitle(QStringLiteral("untagged")), secure, keyValue));
        QCoro::waitFor(keyValue.setItem(legacyKey, payloadText(incidentsWithTitle(QStringLiteral("old")))));
        const InboxCacheOwner owner{QStringLiteral("ana@acme.example"), QStringLiteral("org_prod")};
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue, owner)), std::nullopt);
        QCoro::waitFor(clearOfflineCache(secure, keyValue));
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue, owner)), std::nullopt);
    }

    void saveCutShortLeavesNoCopy() {
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        QCoro::waitFor(saveInboxCache(incidentsWithTitle(QString(5000, QLatin1Char('a'))), secure, keyValue));
        QVERIFY(QCoro::waitFor(loadInboxCache(secure, keyValue)).has_value());
        // The next save's second piece cannot be written: neither the old feed nor a mixture of
        // both reads back.
        secure.failingKey = pieceKey(1);
        QCoro::waitFor(saveInboxCache(incidentsWithTitle(QString(5000, QLatin1Char('b'))), secure, keyValue));
        QCOMPARE(secure.value(countKey), std::nullopt);
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::nullopt);
    }

    void feedAboveTheCapIsNotKept() {
        ScriptedSecureStore secure;
        MemoryKeyValueStore keyValue;
        QCoro::waitFor(saveInboxCache(incidentsWithTitle(QStringLiteral("small")), secure, keyValue));
        // 200 incidents of the usual size fit with room to spare...
        QJsonArray feed;
        // 200 incidents of about 2000 characters each, over 400,000 characters in all, are still
        // saved and load back exactly.
        for (int i = 0; i < 200; ++i)
            feed.append(incidentsWithTitle(QString(2000, QLatin1Char('t'))).at(0));
        QCoro::waitFor(saveInboxCache(feed, secure, keyValue));
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::optional<QJsonArray>(feed));
        // ...a feed beyond the cap is not written, and the older copy does not stand in for it.
        const QJsonArray huge = incidentsWithTitle(QString(INBOX_CACHE_MAX_CHARS, QLatin1Char('h')));
        QCoro::waitFor(saveInboxCache(huge, secure, keyValue));
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::nullopt);
        QVERIFY(secure.values.isEmpty());
    }

    void unavailableSecureStoreNeverFailsTheCaller() {
        ScriptedSecureStore secure;
        secure.unavailable = true;
        MemoryKeyValueStore keyValue;
        const QString legacy = payloadText(incidentsWithTitle(QStringLiteral("old")));
        QCoro::waitFor(keyValue.setItem(legacyKey, legacy));

        // With the secure store refusing everything, none of the calls throws. The save leaves the
        // older value where it is, the load finds nothing, and clear still removes the older value
        // from the key-value store.
        QCoro::waitFor(saveInboxCache(incidentsWithTitle(QStringLiteral("new")), secure, keyValue));
        QCOMPARE(QCoro::waitFor(keyValue.getItem(legacyKey)), std::optional<QString>(legacy));
        QCOMPARE(QCoro::waitFor(loadInboxCache(secure, keyValue)), std::nullopt);
        QCoro::waitFor(clearOfflineCache(secure, keyValue));
        QCOMPARE(QCoro::waitFor(keyValue.getItem(legacyKey)), std::nullopt);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestInboxCache)
#include "tst_inbox_cache.moc"
