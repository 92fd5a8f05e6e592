#pragma once

#include "store_error.h"

#include <QCoroTask>
#include <QHash>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace tollvane::core {

// Preferences store of short strings by key. Operations may fail with StoreError.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual QCoro::Task<std::optional<QString>> getItem(QString key) = 0;
    virtual QCoro::Task<> setItem(QString key, QString value) = 0;
    virtual QCoro::Task<> removeItem(QString key) = 0;
    virtual QCoro::Task<> multiRemove(QStringList keys) = 0;
};

class MemoryKeyValueStore final : public KeyValueStore {
public:
    QCoro::Task<std::optional<QString>> getItem(QString key) override;
    QCoro::Task<> setItem(QString key, QString value) override;
    QCoro::Task<> removeItem(QString key) override;
    QCoro::Task<> multiRemove(QStringList keys) override;

private:
    QHash<QString, QString> m_values;
};

// An INI file in the application data folder; every write is flushed before the operation completes.
class FileKeyValueStore final : public KeyValueStore {
public:
    explicit FileKeyValueStore(const QString& filePath);
    QCoro::Task<std::optional<QString>> getItem(QString key) override;
    QCoro::Task<> setItem(QString key, QString value) override;
    QCoro::Task<> removeItem(QString key) override;
    QCoro::Task<> multiRemove(QStringList keys) override;

private:
    void flush();
    QSettings m_settings;
};

// Where the persistent key-value store lives; empty when the platform offers no writable data folder.
QString nativeAsyncStoragePath();
bool isNativeAsyncStorageAvailable();

// The program's key-value store, chosen on first use and kept for the life of the process:
// the file store when the data folder is usable, else an in-process map.
KeyValueStore& getAppAsyncStorage();
void setAppAsyncStorage(std::unique_ptr<KeyValueStore> store);

} // namespace tollvane::core
