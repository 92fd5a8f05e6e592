#pragma once

#include "store_error.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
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
class FallbackSecureStore final : public QObject, public SecureStore {
    Q_OBJECT
public:
    FallbackSecureStore(std::unique_ptr<SecureStore> preferred, std::unique_ptr<SecureStore> fallback);
    QCoro::Task<bool> isAvailable() override;
    QCoro::Task<std::optional<QString>> getItem(QString key) override;
    QCoro::Task<> setItem(QString key, QString value, SecureStoreOptions options = {}) override;
    QCoro::Task<> deleteItem(QString key) override;

    bool usingFallback() const { return m_state == State::Fallback; }

signals:
    void decided();

private:
    enum class State { Undecided, Probing, Preferred, Fallback };
    QCoro::Task<SecureStore*> active();

    std::unique_ptr<SecureStore> m_preferred;
    std::unique_ptr<SecureStore> m_fallback;
    State m_state = State::Undecided;
};

// The program's secure store: keychain with in-memory fallback unless replaced (tests).
SecureStore& appSecureStore();
void setAppSecureStore(std::unique_ptr<SecureStore> store);

} // namespace tollvane::core
