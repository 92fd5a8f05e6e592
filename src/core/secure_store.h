#pragma once

#include "store_error.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <chrono>
#include <memory>
#include <optional>

namespace tollvane::core {

struct SecureStoreOptions {
    // Readable only while the user's session is unlocked and never synchronised to another device.
    bool whenUnlockedThisDeviceOnly = true;
};

// Credentials store. Every operation may fail with StoreError; callers decide what a failure means.
class SecureStore {
public:
    virtual ~SecureStore() = default;
    virtual QCoro::Task<bool> isAvailable() = 0;
    virtual QCoro::Task<std::optional<QString>> getItem(QString key) = 0;
    virtual QCoro::Task<> setItem(QString key, QString value, SecureStoreOptions options = {}) = 0;
    virtual QCoro::Task<> deleteItem(QString key) = 0;
};

// Process-lifetime store, used when the system keychain does not answer and by tests.
class MemorySecureStore final : public SecureStore {
public:
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<std::optional<QString>> getItem(QString key) override;
    QCoro::Task<> setItem(QString key, QString value, SecureStoreOptions options = {}) override;
    QCoro::Task<> deleteItem(QString key) override;

private:
    QHash<QString, QString> m_values;
};

// The system keychain (Secret Service on Linux, Credential Manager on Windows) under one service name.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service);
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<std::optional<QString>> getItem(QString key) override;
    QCoro::Task<> setItem(QString key, QString value, SecureStoreOptions options = {}) override;
    QCoro::Task<> deleteItem(QString key) override;

private:
    QString m_service;
};

// Uses the keychain when it answers a probe, otherwise an in-process map; decided once, on first use.
//
// Every call to the keychain is bounded in time: a keyring waiting behind an unlock prompt fails the
// call with StoreError after `callLimit` instead of holding up the start or the refresh. A removal
// the keychain could not take (it did not answer, or it was never used because the probe failed)
// stays pending and is tried again every `retryInterval` until the keychain takes it, so a sign-out
// still removes what an earlier run stored there.
class FallbackSecureStore final : public QObject, public SecureStore {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultCallLimit{5000};
    static constexpr std::chrono::milliseconds defaultRetryInterval{30000};

    FallbackSecureStore(std::unique_ptr<SecureStore> preferred, std::unique_ptr<SecureStore> fallback,
                        std::chrono::milliseconds callLimit = defaultCallLimit,
                        std::chrono::milliseconds retryInterval = defaultRetryInterval);
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<std::optional<QString>> getItem(QString key) override;
    QCoro::Task<> setItem(QString key, QString value, SecureStoreOptions options = {}) override;
    QCoro::Task<> deleteItem(QString key) override;

    bool usingFallback() const { return m_state == State::Fallback; }
    // Keys whose removal from the keychain has not been confirmed yet.
    QSet<QString> pendingRemovals() const { return m_pendingRemovals; }

signals:
    void decided();
    void pendingRemovalsChanged();

private:
    enum class State { Undecided, Probing, Preferred, Fallback };
    QCoro::Task<SecureStore*> active();
    void addPendingRemoval(const QString& key);
    void runDetachedRetry();
    QCoro::Task<> retryRemovals();

    std::unique_ptr<SecureStore> m_preferred;
    std::unique_ptr<SecureStore> m_fallback;
    std::chrono::milliseconds m_callLimit;
    State m_state = State::Undecided;
    QSet<QString> m_pendingRemovals;
    QTimer m_retry;
    bool m_retrying = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

public:
    ~FallbackSecureStore() override { *m_alive = false; }
};

// Awaits the task for at most `limit`; past it, fails with StoreError while the task goes on by
// itself (its outcome is then dropped).
QCoro::Task<bool> withinLimit(QCoro::Task<bool> task, std::chrono::milliseconds limit);
QCoro::Task<std::optional<QString>> withinLimit(QCoro::Task<std::optional<QString>> task,
                                                std::chrono::milliseconds limit);
QCoro::Task<> withinLimit(QCoro::Task<> task, std::chrono::milliseconds limit);

// The program's secure store: keychain with in-memory fallback unless replaced (tests).
SecureStore& appSecureStore();
void setAppSecureStore(std::unique_ptr<SecureStore> store);

} // namespace tollvane::core
