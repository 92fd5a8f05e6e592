#include "secure_store.h"

#include <tollvane/build_settings.h>

#include <QCoroSignal>
#include <QRegularExpression>
#include <qt6keychain/keychain.h>

using namespace std::chrono_literals;

namespace tollvane::core {

bool isValidStoreKey(const QString& key) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return pattern.match(key).hasMatch();
}

namespace {

void requireValidKey(const QString& key) {
    if (!isValidStoreKey(key))
        throw StoreError(QStringLiteral("Invalid store key"));
}

} // namespace

QCoro::Task<bool> MemorySecureStore::isAvailable() {
    co_return true;
}

QCoro::Task<std::optional<QString>> MemorySecureStore::getItem(QString key) {
    requireValidKey(key);
    const auto it = m_values.constFind(key);
    co_return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<> MemorySecureStore::setItem(QString key, QString value, SecureStoreOptions) {
    requireValidKey(key);
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::deleteItem(QString key) {
    requireValidKey(key);
    m_values.remove(key);
    co_return;
}

KeychainSecureStore::KeychainSecureStore(QString service) : m_service(std::move(service)) {}

namespace {

// Told when a bounded task has finished.
class Completion final : public QObject {
    Q_OBJECT
signals:
    void finished();
};

template <class T> struct BoundedState {
    Completion completion;
    bool done = false;
    std::exception_ptr failure;
    std::optional<T> value;
};

template <class T> QCoro::Task<> runToState(QCoro::Task<T> task, std::shared_ptr<BoundedState<T>> state) {
    try {
        state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->failure = std::current_exception();
    }
    state->done = true;
    emit state->completion.finished();
}

QCoro::Task<> runVoidToState(QCoro::Task<> task, std::shared_ptr<BoundedState<bool>> state) {
    try {
        co_await std::move(task);
        state->value = true;
    } catch (...) {
        state->failure = std::current_exception();
    }
    state->done = true;
    emit state->completion.finished();
}

template <class T>
QCoro::Task<T> awaitBounded(std::shared_ptr<BoundedState<T>> state, std::chrono::milliseconds limit) {
    if (!state->done) {
        co_await qCoro(&state->completion, &Completion::finished, limit);
    }
    if (!state->done)
        throw StoreError(QStringLiteral("The system keychain did not answer"));
    if (state->failure)
        std::rethrow_exception(state->failure);
    co_return std::move(*state->value);
}

} // namespace

QCoro::Task<bool> withinLimit(QCoro::Task<bool> task, std::chrono::milliseconds limit) {
    auto state = std::make_shared<BoundedState<bool>>();
    runToState(std::move(task), state);
    co_return co_await awaitBounded(state, limit);
}

QCoro::Task<std::optional<QString>> withinLimit(QCoro::Task<std::optional<QString>> task,
                                                std::chrono::milliseconds limit) {
    auto state = std::make_shared<BoundedState<std::optional<QString>>>();
    runToState(std::move(task), state);
    co_return co_await awaitBounded(state, limit);
}

QCoro::Task<> withinLimit(QCoro::Task<> task, std::chrono::milliseconds limit) {
    auto state = std::make_shared<BoundedState<bool>>();
    runVoidToState(std::move(task), state);
    co_await awaitBounded(state, limit);
}

namespace {

// Runs one keychain job to its end. The job deletes itself after finished().
QCoro::Task<QKeychain::Job*>
runJob(QKeychain::Job* job, std::chrono::milliseconds timeout = FallbackSecureStore::defaultCallLimit) {
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->start();
    const auto finished = co_await qCoro(job, &QKeychain::Job::finished, timeout);
    if (!finished)
        throw StoreError(QStringLiteral("The system keychain did not answer"));
    co_return job;
}

} // namespace

QCoro::Task<bool> KeychainSecureStore::isAvailable() {
    // A read of a key that is never written tells whether a keychain service answers at all.
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(QStringLiteral("vesperline.oncall.probe"));
    try {
        auto* done = co_await runJob(job, 3000ms);
        co_return done->error() == QKeychain::NoError || done->error() == QKeychain::EntryNotFound;
    } catch (const StoreError&) {
        co_return false;
    }
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::getItem(QString key) {
    requireValidKey(key);
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    auto* done = co_await runJob(job);
    if (done->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (done->error() != QKeychain::NoError)
        throw StoreError(done->errorString());
    co_return static_cast<QKeychain::ReadPasswordJob*>(done)->textData();
}

QCoro::Task<> KeychainSecureStore::setItem(QString key, QString value, SecureStoreOptions) {
    // The keychain entry is local to this user's login keyring; it is unlocked with the session.
    requireValidKey(key);
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setTextData(value);
    auto* done = co_await runJob(job);
    if (done->error() != QKeychain::NoError)
        throw StoreError(done->errorString());
}

QCoro::Task<> KeychainSecureStore::deleteItem(QString key) {
    requireValidKey(key);
    auto* job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(key);
    auto* done = co_await runJob(job);
    if (done->error() != QKeychain::NoError && done->error() != QKeychain::EntryNotFound)
        throw StoreError(done->errorString());
}

FallbackSecureStore::FallbackSecureStore(std::unique_ptr<SecureStore> preferred,
                                         std::unique_ptr<SecureStore> fallback,
                                         std::chrono::milliseconds callLimit,
                                         std::chrono::milliseconds retryInterval)
    : m_preferred(std::move(preferred))
    , m_fallback(std::move(fallback))
    , m_callLimit(callLimit) {
    m_retry.setInterval(retryInterval);
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, [this] { runDetachedRetry(); });
}

QCoro::Task<SecureStore*> FallbackSecureStore::active() {
    if (m_state == State::Undecided) {
        m_state = State::Probing;
        bool ok = false;
        try {
            ok = co_await withinLimit(m_preferred->isAvailable(), m_callLimit);
        } catch (const std::exception&) {
            ok = false;
        }
        m_state = ok ? State::Preferred : State::Fallback;
        emit decided();
    } else if (m_state == State::Probing) {
        co_await qCoro(this, &FallbackSecureStore::decided);
    }
    co_return m_state == State::Preferred ? m_preferred.get() : m_fallback.get();
}

QCoro::Task<bool> FallbackSecureStore::isAvailable() {
    auto* store = co_await active();
    if (store == m_preferred.get()) {
        co_return co_await withinLimit(store->isAvailable(), m_callLimit);
    }
    co_return co_await store->isAvailable();
}

QCoro::Task<std::optional<QString>> FallbackSecureStore::getItem(QString key) {
    auto* store = co_await active();
    if (store == m_preferred.get()) {
        co_return co_await withinLimit(store->getItem(key), m_callLimit);
    }
    co_return co_await store->getItem(key);
}

QCoro::Task<> FallbackSecureStore::setItem(QString key, QString value, SecureStoreOptions options) {
    auto* store = co_await active();
    if (store == m_preferred.get()) {
        co_await withinLimit(store->setItem(key, value, options), m_callLimit);
        // A value written since supersedes an earlier removal.
        if (m_pendingRemovals.remove(key))
            emit pendingRemovalsChanged();
        co_return;
    }
    co_await store->setItem(key, value, options);
}

QCoro::Task<> FallbackSecureStore::deleteItem(QString key) {
    auto* store = co_await active();
    if (store == m_fallback.get()) {
        // An earlier run may have stored the key in the keychain that does not answer now.
        co_await store->deleteItem(key);
        addPendingRemoval(key);
        co_return;
    }
    try {
        co_await withinLimit(store->deleteItem(key), m_callLimit);
    } catch (const StoreError&) {
        addPendingRemoval(key);
        throw;
    }
}

void FallbackSecureStore::addPendingRemoval(const QString& key) {
    if (!isValidStoreKey(key))
        return;
    m_pendingRemovals.insert(key);
    emit pendingRemovalsChanged();
    if (!m_retrying && !m_retry.isActive())
        m_retry.start();
}

void FallbackSecureStore::runDetachedRetry() {
    [](QCoro::Task<> task) -> QCoro::Task<> {
        try {
            co_await std::move(task);
        } catch (...) {
        }
    }(retryRemovals());
}

QCoro::Task<> FallbackSecureStore::retryRemovals() {
    const std::shared_ptr<bool> alive = m_alive;
    m_retrying = true;
    for (const QString& key : m_pendingRemovals.values()) {
        bool removed = false;
        try {
            co_await withinLimit(m_preferred->deleteItem(key), m_callLimit);
            removed = true;
        } catch (const std::exception&) {
            removed = false;
        }
        if (!*alive)
            co_return;
        if (removed && m_pendingRemovals.remove(key))
            emit pendingRemovalsChanged();
    }
    m_retrying = false;
    if (!m_pendingRemovals.isEmpty())
        m_retry.start();
}

namespace {

std::unique_ptr<SecureStore>& secureStoreSlot() {
    static std::unique_ptr<SecureStore> slot;
    return slot;
}

} // namespace

SecureStore& appSecureStore() {
    auto& slot = secureStoreSlot();
    if (!slot) {
        slot = std::make_unique<FallbackSecureStore>(
            std::make_unique<KeychainSecureStore>(QString::fromUtf8(build::identifier)),
            std::make_unique<MemorySecureStore>());
    }
    return *slot;
}

void setAppSecureStore(std::unique_ptr<SecureStore> store) {
    secureStoreSlot() = std::move(store);
}

} // namespace tollvane::core

#include "secure_store.moc"
