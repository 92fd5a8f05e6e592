#include "key_value_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tollvane::core {

namespace {

void requireValidSettingKey(const QString& key) {
    if (!isValidStoreKey(key))
        throw StoreError(QStringLiteral("Invalid store key"));
}

// QSettings treats "/" and "\\" as group separators; valid keys contain neither, so they map one to one.
QString settingsKey(const QString& key) {
    return QStringLiteral("values/") + key;
}

} // namespace

QCoro::Task<std::optional<QString>> MemoryKeyValueStore::getItem(QString key) {
    requireValidSettingKey(key);
    const auto it = m_values.constFind(key);
    co_return it == m_values.cend() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<> MemoryKeyValueStore::setItem(QString key, QString value) {
    requireValidSettingKey(key);
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<> MemoryKeyValueStore::removeItem(QString key) {
    requireValidSettingKey(key);
    m_values.remove(key);
    co_return;
}

QCoro::Task<> MemoryKeyValueStore::multiRemove(QStringList keys) {
    for (const auto& key : keys)
        m_values.remove(key);
    co_return;
}

FileKeyValueStore::FileKeyValueStore(const QString& filePath) : m_settings(filePath, QSettings::IniFormat) {}

void FileKeyValueStore::flush() {
    m_settings.sync();
    if (m_settings.status() != QSettings::NoError)
        throw StoreError(QStringLiteral("Could not write the preferences file"));
}

QCoro::Task<std::optional<QString>> FileKeyValueStore::getItem(QString key) {
    requireValidSettingKey(key);
    const QVariant value = m_settings.value(settingsKey(key));
    if (!value.isValid())
        co_return std::nullopt;
    co_return value.toString();
}

QCoro::Task<> FileKeyValueStore::setItem(QString key, QString value) {
    requireValidSettingKey(key);
    m_settings.setValue(settingsKey(key), value);
    flush();
    co_return;
}

QCoro::Task<> FileKeyValueStore::removeItem(QString key) {
    requireValidSettingKey(key);
    m_settings.remove(settingsKey(key));
    flush();
    co_return;
}

QCoro::Task<> FileKeyValueStore::multiRemove(QStringList keys) {
    for (const auto& key : keys) {
        if (isValidStoreKey(key))
            m_settings.remove(settingsKey(key));
    }
    flush();
    co_return;
}

QString nativeAsyncStoragePath() {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        return {};
    return QDir(dir).filePath(QStringLiteral("preferences.ini"));
}

bool isNativeAsyncStorageAvailable() {
    const QString path = nativeAsyncStoragePath();
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    return info.exists() ? info.isWritable() : QFileInfo(info.absolutePath()).isWritable();
}

namespace {

std::unique_ptr<KeyValueStore>& keyValueSlot() {
    static std::unique_ptr<KeyValueStore> slot;
    return slot;
}

} // namespace

KeyValueStore& getAppAsyncStorage() {
    auto& slot = keyValueSlot();
    if (!slot) {
        if (isNativeAsyncStorageAvailable())
            slot = std::make_unique<FileKeyValueStore>(nativeAsyncStoragePath());
        else
            slot = std::make_unique<MemoryKeyValueStore>();
    }
    return *slot;
}

void setAppAsyncStorage(std::unique_ptr<KeyValueStore> store) {
    keyValueSlot() = std::move(store);
}

} // namespace tollvane::core
