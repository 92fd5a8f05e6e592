/*
 * Tests for the secure and plain key-value stores and for the stored-session helpers built on
 * them. Three fake SecureStore types model, in turn, a keychain whose item calls always throw, one
 * whose availability probe waits for a signal, and one locked behind an unlock prompt. The last
 * two are wrapped in FallbackSecureStore to check that the keychain-or-memory choice is made once
 * for concurrent callers, that keychain calls are cut off by a timeout, and that a sign-out's
 * removal keeps being retried until the keychain answers. The session tests rely on an in-memory
 * mirror of the session, which init resets before every test.
 */
#include <test_main.h>

#include "key_value_store.h"
#include "secure_store.h"
#include "stored_session.h"

#include <QCoroSignal>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace tollvane::core;

namespace {

// A store whose every operation fails, as a locked or missing keychain does.
class FailingSecureStore final : public SecureStore {
public:
    // Counts item calls but not probes, so failingStoreKeepsTheMirror expects exactly three: one
    // each for save, load and clear.
    int calls = 0;
    QCoro::Task<bool> isAvailable() override { co_return false; }
    QCoro::Task<std::optional<QString>> getItem(QString) override {
        ++calls;
        throw StoreError(QStringLiteral("unavailable"));
        // The co_return makes the body a coroutine, so the throw goes into the returned task and
        // is raised where the task is awaited, not at the call.
        co_return std::nullopt;
    }
    QCoro::Task<> setItem(QString, QString, SecureStoreOptions) override {
        ++calls;
        throw StoreError(QStringLiteral("unavailable"));
        co_return;
    }
    QCoro::Task<> deleteItem(QString) override {
        ++calls;
        throw StoreError(QStringLiteral("unavailable"));
        co_return;
    }
};

// Answers its availability probe only when told to, so concurrent first uses can be observed.
class SlowProbeStore final : public QObject, public SecureStore {
    Q_OBJECT
public:
    // What the probe reports once it is released; set this before the first call.
    bool available = true;
    // Two callers start before the release, and fallbackDecidesOnceForConcurrentCallers expects
    // this count to stay at one.
    int probes = 0;
    QCoro::Task<bool> isAvailable() override {
        ++probes;
        // Suspends until release is emitted, which keeps the probe pending while both callers are
        // started.
        co_await qCoro(this, &SlowProbeStore::release);
        co_return available;
    }
    // Item calls go straight to the inner memory store, so a value found here proves the fallback
    // chose this store.
    QCoro::Task<std::optional<QString>> getItem(QString key) override { return m_inner.getItem(key); }
    QCoro::Task<> setItem(QString key, QString value, SecureStoreOptions options) override {
        return m_inner.setItem(key, value, options);
    }
    QCoro::Task<> deleteItem(QString key) override { return m_inner.deleteItem(key); }

signals:
    void release();

private:
    MemorySecureStore m_inner;
};

// A keychain behind an unlock prompt: while locked, every call waits for the unlock; `hangRead`
// keeps reads waiting even after the probe was answered.
class LockableStore final : public QObject, public SecureStore {
    Q_OBJECT
public:
    bool locked = true;
    bool hangRead = false;
    // Public so a test can seed an earlier run's session directly, bypassing the lock, and later
    // check what a removal left behind.
    MemorySecureStore inner;

    // A single emission resumes every call waiting on the prompt, including reads held back by
    // hangRead.
    void unlock() {
        locked = false;
        emit unlocked();
    }
    QCoro::Task<bool> isAvailable() override {
        if (locked)
            co_await qCoro(this, &LockableStore::unlocked);
        co_return true;
    }
    // With hangRead set, a read waits for unlocked even when the store is not locked. This models
    // a probe that answered followed by a read that does not.
    QCoro::Task<std::optional<QString>> getItem(QString key) override {
        if (locked || hangRead)
            co_await qCoro(this, &LockableStore::unlocked);
        co_return co_await inner.getItem(key);
    }
    QCoro::Task<> setItem(QString key, QString value, SecureStoreOptions options) override {
        if (locked)
            co_await qCoro(this, &LockableStore::unlocked);
        co_await inner.setItem(key, value, options);
    }
    QCoro::Task<> deleteItem(QString key) override {
        if (locked)
            co_await qCoro(this, &LockableStore::unlocked);
        co_await inner.deleteItem(key);
    }

signals:
    void unlocked();
};

// The key under which the session helpers keep their record. Tests read and write it directly to
// see exactly what was stored.
const QString sessionKey = QString::fromLatin1(SESSION_STORAGE_KEY);

// True when the task fails with StoreError. (Awaited from a coroutine: the stores can fail before
// their first suspension, which an event-loop wait would never see finish.)
template <typename T> bool failsWithStoreError(QCoro::Task<T> task) {
    // These flags live on this frame and are passed by reference to the coroutine. qWaitFor spins
    // the event loop for up to 5000 ms until done is set.
    bool failed = false;
    bool done = false;
    // The lambda is invoked immediately and takes the task by value, so the awaited task lives in
    // the lambda's coroutine frame.
    [](QCoro::Task<T> inner, bool& failedRef, bool& doneRef) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (const StoreError&) {
            failedRef = true;
        }
        doneRef = true;
    }(std::move(task), failed, done);
    // Returns true only if the task finished within the timeout and failed with StoreError.
    // Success or a timeout both give false.
    return QTest::qWaitFor([&done] { return done; }, 5000) && failed;
}

} // namespace

class TestStores : public QObject {
    Q_OBJECT

private slots:
    // Resets the mirror that peekStoredSession reads, so a session saved in one test cannot show
    // up in the next.
    void init() { clearSessionMemory(); }

    // A record loads only when it is a JSON object with a non-empty string token. A missing or
    // wrongly typed email reads as empty, and the same for orgId reads as none. Unknown fields are
    // ignored.
    void storedSessionDecoding_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("email");
        // An invalid QVariant stands for "no orgId"; a string gives the expected value.
        QTest::addColumn<QVariant>("orgId");

        QTest::newRow("complete") << "{\"token\":\"t1\",\"email\":\"a@b.example\",\"orgId\":\"org_1\"}"
                                  << true << "a@b.example" << QVariant(QStringLiteral("org_1"));
        QTest::newRow("numeric orgId reads as none")
            << "{\"token\":\"t1\",\"email\":\"a@b.example\",\"orgId\":42}" << true << "a@b.example"
            << QVariant();
        QTest::newRow("missing email reads as empty")
            << "{\"token\":\"t1\",\"orgId\":null}" << true << "" << QVariant();
        QTest::newRow("email of the wrong type")
            << "{\"token\":\"t1\",\"email\":7}" << true << "" << QVariant();
        QTest::newRow("extra fields are dropped")
            << "{\"token\":\"t1\",\"email\":\"e\",\"orgId\":\"o\",\"x\":1}" << true << "e"
            << QVariant(QStringLiteral("o"));
        QTest::newRow("not JSON") << "token=t1" << false << "" << QVariant();
        QTest::newRow("JSON but not an object") << "[\"t1\"]" << false << "" << QVariant();
        QTest::newRow("no token") << "{\"email\":\"a@b.example\"}" << false << "" << QVariant();
        QTest::newRow("empty token") << "{\"token\":\"\"}" << false << "" << QVariant();
        QTest::newRow("numeric token") << "{\"token\":12345}" << false << "" << QVariant();
    }

    void storedSessionDecoding() {
        QFETCH(QString, stored);
        QFETCH(bool, loads);
        QFETCH(QString, email);
        QFETCH(QVariant, orgId);

        MemorySecureStore store;
        // Writes the row's raw text under the session key, so loadStoredSession sees exactly that
        // record.
        QCoro::waitFor(store.setItem(sessionKey, stored));
        const auto session = QCoro::waitFor(loadStoredSession(store));
        QCOMPARE(session.has_value(), loads);
        // A successful load also fills the mirror. A failed one leaves it empty, because init
        // cleared it.
        QCOMPARE(peekStoredSession().has_value(), loads);
        if (loads) {
            QCOMPARE(session->token, QStringLiteral("t1"));
            QCOMPARE(session->email, email);
            QCOMPARE(session->orgId.has_value(), orgId.isValid());
            if (orgId.isValid())
                QCOMPARE(*session->orgId, orgId.toString());
        } else {
            // A malformed record is treated as absent, not deleted.
            QCOMPARE(QCoro::waitFor(store.getItem(sessionKey)), std::optional<QString>(stored));
        }
    }

    // The text must list token, email and orgId in that order, escape the quote inside the token,
    // keep ë unescaped and write a missing orgId as null. Decoding that text must give back an
    // equal session.
    void sessionTextKeepsFieldOrderAndEscapes() {
        const StoredSession session{QStringLiteral("tok\"en"), QStringLiteral("zoë@x.example"), std::nullopt};
        QCOMPARE(session.toJsonText(),
                 QStringLiteral("{\"token\":\"tok\\\"en\",\"email\":\"zoë@x.example\",\"orgId\":null}"));
        QCOMPARE(StoredSession::fromJsonText(session.toJsonText()), std::optional<StoredSession>(session));
    }

    // With every keychain call throwing, save still sets the mirror, load reports no session
    // without clearing the mirror, and clear empties it. The test expects none of the three to
    // raise.
    void failingStoreKeepsTheMirror() {
        FailingSecureStore store;
        const StoredSession session{QStringLiteral("t2"), QStringLiteral("r@acme.example"),
                                    QStringLiteral("o")};

        QCoro::waitFor(saveStoredSession(session, store));
        QCOMPARE(peekStoredSession(), std::optional<StoredSession>(session));

        // A failed read yields nothing and leaves the mirror alone.
        QCOMPARE(QCoro::waitFor(loadStoredSession(store)), std::nullopt);
        QCOMPARE(peekStoredSession(), std::optional<StoredSession>(session));

        QCoro::waitFor(clearStoredSession(store));
        QCOMPARE(peekStoredSession(), std::nullopt);
        QCOMPARE(store.calls, 3);
    }

    // Clearing the mirror between save and load forces the load to read the store, which proves
    // the record was written. The session has an empty email and no orgId.
    void saveThenClearRoundTrip() {
        MemorySecureStore store;
        const StoredSession session{QStringLiteral("t3"), QString(), std::nullopt};
        QCoro::waitFor(saveStoredSession(session, store));
        clearSessionMemory();
        QCOMPARE(QCoro::waitFor(loadStoredSession(store)), std::optional<StoredSession>(session));
        QCoro::waitFor(clearStoredSession(store));
        QCOMPARE(QCoro::waitFor(store.getItem(sessionKey)), std::nullopt);
    }

    // Keys that are empty or contain a slash or a space must be refused by both the secure and the
    // plain memory store.
    void invalidKeysAreRefused_data() {
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << QString();
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("space") << QStringLiteral("a b");
    }

    void invalidKeysAreRefused() {
        QFETCH(QString, key);
        MemorySecureStore secure;
        QVERIFY(failsWithStoreError(secure.setItem(key, QStringLiteral("v"))));
        MemoryKeyValueStore plain;
        QVERIFY(failsWithStoreError(plain.setItem(key, QStringLiteral("v"))));
    }

    void fallbackDecidesOnceForConcurrentCallers_data() {
        QTest::addColumn<bool>("keychainAnswers");
        QTest::newRow("keychain answers") << true;
        QTest::newRow("no keychain") << false;
    }

    // The write and the read are both started before the probe is released, so both meet the same
    // undecided choice. A probe count of 1 shows that the second caller joined the pending probe
    // rather than starting its own.
    void fallbackDecidesOnceForConcurrentCallers() {
        QFETCH(bool, keychainAnswers);
        auto preferred = std::make_unique<SlowProbeStore>();
        auto* probe = preferred.get();
        probe->available = keychainAnswers;
        FallbackSecureStore store(std::move(preferred), std::make_unique<MemorySecureStore>());

        auto write = store.setItem(QStringLiteral("k"), QStringLiteral("v"));
        auto read = store.getItem(QStringLiteral("k"));
        QCOMPARE(probe->probes, 1);
        emit probe->release();
        QCoro::waitFor(std::move(write));
        // The read was issued after the write, and it is expected to see the written value.
        QCOMPARE(QCoro::waitFor(std::move(read)), std::optional<QString>(QStringLiteral("v")));
        QCOMPARE(store.usingFallback(), !keychainAnswers);
        // The value reaches the preferred store only when the keychain answered. Otherwise it went
        // to the memory fallback alone.
        QCOMPARE(QCoro::waitFor(probe->getItem(QStringLiteral("k"))).has_value(), keychainAnswers);
    }

    void keychainCallsAreBoundedInTime_data() {
        QTest::addColumn<bool>("probeAnswers");
        QTest::addColumn<bool>("readFails");
        // The probe itself waits behind the prompt: the store falls back and the read answers from
        // this run's memory.
        QTest::newRow("probe waits for an unlock") << false << false;
        // The probe was answered but the read waits: the read fails, as a storage failure does.
        QTest::newRow("read waits for an unlock") << true << true;
    }

    // The 200 ms passed to FallbackSecureStore bounds each keychain call. hangRead is always set,
    // so the read never answers on its own.
    void keychainCallsAreBoundedInTime() {
        QFETCH(bool, probeAnswers);
        QFETCH(bool, readFails);
        auto preferred = std::make_unique<LockableStore>();
        LockableStore* keychain = preferred.get();
        // When the probe should answer, the store starts unlocked; then only the read hangs.
        preferred->locked = !probeAnswers;
        preferred->hangRead = true;
        FallbackSecureStore store(std::move(preferred), std::make_unique<MemorySecureStore>(),
                                  std::chrono::milliseconds(200));
        QElapsedTimer timer;
        timer.start();
        if (readFails) {
            QVERIFY(failsWithStoreError(store.getItem(sessionKey)));
        } else {
            QVERIFY(!QCoro::waitFor(store.getItem(sessionKey)).has_value());
            QVERIFY(store.usingFallback());
        }
        // 3000 ms leaves wide room over the 200 ms bound. On failure, the elapsed milliseconds are
        // printed.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));

        // The prompt is answered at last: the calls left waiting behind it finish (and free what
        // they hold) instead of outliving the store.
        keychain->hangRead = false;
        keychain->unlock();
        QCoreApplication::processEvents();
    }

    void signOutRemovalWaitsForTheKeychain_data() {
        QTest::addColumn<bool>("probeAnswers");
        // The keychain did not answer at start: this run used memory, and the sign-out's removal
        // reaches the keychain (holding an earlier run's session) once it answers.
        QTest::newRow("keychain locked from the start") << false;
        // The keychain answered at start, then stopped answering before the sign-out.
        QTest::newRow("keychain locked before the sign-out") << true;
    }

    void signOutRemovalWaitsForTheKeychain() {
        QFETCH(bool, probeAnswers);
        auto preferred = std::make_unique<LockableStore>();
        LockableStore* keychain = preferred.get();
        // Seeds the keychain's inner store directly, bypassing the lock, with a session from an
        // earlier run.
        QCoro::waitFor(saveStoredSession(
            StoredSession{QStringLiteral("tok-earlier-run"), QStringLiteral("a@b.c"), {}}, keychain->inner));
        keychain->locked = !probeAnswers;
        FallbackSecureStore store(std::move(preferred), std::make_unique<MemorySecureStore>(),
                                  std::chrono::milliseconds(100), std::chrono::milliseconds(50));
        if (probeAnswers) {
            // The probe answers while the store is unlocked, so the store settles on the keychain
            // before it is locked again.
            QVERIFY(QCoro::waitFor(store.isAvailable()));
            keychain->locked = true;
        }

        // The sign-out goes on whatever the keychain does; its removal stays pending.
        auto signOut = clearStoredSession(store);
        // The clear must put the session key into pendingRemovals within 3 s, even though the
        // keychain never answers.
        QTRY_VERIFY_WITH_TIMEOUT(store.pendingRemovals().contains(sessionKey), 3000);
        QTest::qWait(300); // several retries while the keychain is still locked
        // While the store stays locked, the earlier run's session must still be in the keychain.
        QVERIFY(QCoro::waitFor(keychain->inner.getItem(sessionKey)).has_value());

        keychain->unlock();
        // After unlock, the retried removal must reach the keychain and drop the key from the
        // pending list.
        QTRY_VERIFY_WITH_TIMEOUT(store.pendingRemovals().isEmpty(), 3000);
        QVERIFY(!QCoro::waitFor(keychain->inner.getItem(sessionKey)).has_value());
        // isReady checks that the sign-out task has finished, without awaiting it.
        QVERIFY(signOut.isReady());
    }

    // Writes through one instance, then rereads the same file through new ones. The value
    // containing =, ;, brackets, a newline and a quote must come back unchanged.
    void fileStoreSurvivesRestart() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("preferences.ini"));
        {
            FileKeyValueStore store(path);
            QCoro::waitFor(store.setItem(QStringLiteral("vesperline_oncall_theme"), QStringLiteral("light")));
            QCoro::waitFor(store.setItem(QStringLiteral("vesperline.oncall.inbox.n"), QStringLiteral("2")));
            QCoro::waitFor(
                store.setItem(QStringLiteral("vesperline.oncall.inbox.0"), QStringLiteral("x=y;[]\n\"")));
        }
        FileKeyValueStore reopened(path);
        QCOMPARE(QCoro::waitFor(reopened.getItem(QStringLiteral("vesperline_oncall_theme"))),
                 std::optional<QString>(QStringLiteral("light")));
        QCOMPARE(QCoro::waitFor(reopened.getItem(QStringLiteral("vesperline.oncall.inbox.0"))),
                 std::optional<QString>(QStringLiteral("x=y;[]\n\"")));
        // A key that was never stored ("absent") is expected to be accepted alongside the real
        // ones.
        QCoro::waitFor(
            reopened.multiRemove({QStringLiteral("vesperline.oncall.inbox.n"),
                                  QStringLiteral("vesperline.oncall.inbox.0"), QStringLiteral("absent")}));
        QCoro::waitFor(reopened.removeItem(QStringLiteral("vesperline_oncall_theme")));
        // A third instance rereads the file, so the removals must have reached the disk and not
        // only the second instance.
        FileKeyValueStore third(path);
        QCOMPARE(QCoro::waitFor(third.getItem(QStringLiteral("vesperline_oncall_theme"))), std::nullopt);
        QCOMPARE(QCoro::waitFor(third.getItem(QStringLiteral("vesperline.oncall.inbox.n"))), std::nullopt);
    }

    // No folder can be created under /proc, so the write fails. That failure must surface as
    // StoreError.
    void fileStoreReportsUnwritableFolder() {
        FileKeyValueStore store(QStringLiteral("/proc/tollvane-not-writable/preferences.ini"));
        QVERIFY(failsWithStoreError(store.setItem(QStringLiteral("k"), QStringLiteral("v"))));
    }
};

// The moc include follows because the Q_OBJECT classes in this file are declared in a .cpp file.
TOLLVANE_TEST_GUILESS_MAIN(TestStores)
#include "tst_stores.moc"
