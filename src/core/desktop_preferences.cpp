#include "desktop_preferences.h"

#include "login_item.h"

#include <QDateTime>

namespace tollvane::core {

namespace {

QCoro::Task<> writeQuietly(KeyValueStore& keyValue, QString key, QString value) {
    try {
        co_await keyValue.setItem(std::move(key), std::move(value));
    } catch (...) {
        // Best effort: the setting still applies for this run.
    }
}

QCoro::Task<std::optional<QString>> readQuietly(KeyValueStore& keyValue, QString key) {
    try {
        co_return co_await keyValue.getItem(std::move(key));
    } catch (...) {
        co_return std::nullopt;
    }
}

// "1" and "0"; anything else keeps the default.
bool flagOr(const std::optional<QString>& stored, bool fallback) {
    if (stored == QStringLiteral("1"))
        return true;
    if (stored == QStringLiteral("0"))
        return false;
    return fallback;
}

} // namespace

DesktopPreferences::DesktopPreferences(KeyValueStore& keyValue, std::function<qint64()> clock,
                                       QObject* parent)
    : QObject(parent)
    , m_keyValue(keyValue)
    , m_clock(std::move(clock)) {
    m_pauseEnd.setSingleShot(true);
    connect(&m_pauseEnd, &QTimer::timeout, this, [this] {
        // Timers may fire a little early or late; the pause ends at its time either way.
        if (m_pausedUntil && now() + 1000 < *m_pausedUntil) {
            m_pauseEnd.start(int(*m_pausedUntil - now()));
            return;
        }
        resume();
    });
}

DesktopPreferences::~DesktopPreferences() = default;

qint64 DesktopPreferences::now() const {
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

QCoro::Task<> DesktopPreferences::load() {
    const Alive alive = m_lifetime.alive();
    KeyValueStore& kv = m_keyValue;
    const auto enabled = co_await readQuietly(kv, QString::fromLatin1(DESKTOP_ALERTS_KEY));
    const auto onlyCritical = co_await readQuietly(kv, QString::fromLatin1(DESKTOP_ONLY_CRITICAL_KEY));
    const auto quiet = co_await readQuietly(kv, QString::fromLatin1(DESKTOP_QUIET_HOURS_KEY));
    const auto start = co_await readQuietly(kv, QString::fromLatin1(DESKTOP_QUIET_START_KEY));
    const auto end = co_await readQuietly(kv, QString::fromLatin1(DESKTOP_QUIET_END_KEY));
    const auto critical = co_await readQuietly(kv, QString::fromLatin1(DESKTOP_QUIET_CRITICAL_KEY));
    const auto tray = co_await readQuietly(kv, QString::fromLatin1(DESKTOP_KEEP_IN_TRAY_KEY));
    if (!alive())
        co_return;
    m_alerts.enabled = flagOr(enabled, m_alerts.enabled);
    m_alerts.onlyCritical = flagOr(onlyCritical, m_alerts.onlyCritical);
    m_alerts.quietHours = flagOr(quiet, m_alerts.quietHours);
    m_alerts.criticalInQuietHours = flagOr(critical, m_alerts.criticalInQuietHours);
    if (start && parseClockMinutes(*start))
        m_quietStart = start->trimmed();
    if (end && parseClockMinutes(*end))
        m_quietEnd = end->trimmed();
    m_alerts.quietStartMinutes = *parseClockMinutes(m_quietStart);
    m_alerts.quietEndMinutes = *parseClockMinutes(m_quietEnd);
    emit alertsChanged();
    const bool keep = flagOr(tray, m_keepRunningInTray);
    if (keep != m_keepRunningInTray) {
        m_keepRunningInTray = keep;
        emit keepRunningInTrayChanged();
    }
}

void DesktopPreferences::setLoginItem(LoginItem* item) {
    m_loginItem = item;
    emit startAtLoginChanged();
}

void DesktopPreferences::store(const char* key, const QString& value) {
    runDetached(writeQuietly(m_keyValue, QString::fromLatin1(key), value));
}

void DesktopPreferences::storeFlag(const char* key, bool value) {
    store(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void DesktopPreferences::setFlag(bool& field, bool value, const char* key) {
    if (field == value)
        return;
    field = value;
    storeFlag(key, value);
    emit alertsChanged();
}

void DesktopPreferences::setAlertsEnabled(bool value) {
    setFlag(m_alerts.enabled, value, DESKTOP_ALERTS_KEY);
}

void DesktopPreferences::setOnlyCritical(bool value) {
    setFlag(m_alerts.onlyCritical, value, DESKTOP_ONLY_CRITICAL_KEY);
}

void DesktopPreferences::setQuietHours(bool value) {
    setFlag(m_alerts.quietHours, value, DESKTOP_QUIET_HOURS_KEY);
}

void DesktopPreferences::setCriticalInQuietHours(bool value) {
    setFlag(m_alerts.criticalInQuietHours, value, DESKTOP_QUIET_CRITICAL_KEY);
}

void DesktopPreferences::setQuietStart(const QString& value) {
    const auto minutes = parseClockMinutes(value);
    if (!minutes || value.trimmed() == m_quietStart)
        return;
    m_quietStart = value.trimmed();
    m_alerts.quietStartMinutes = *minutes;
    store(DESKTOP_QUIET_START_KEY, m_quietStart);
    emit alertsChanged();
}

void DesktopPreferences::setQuietEnd(const QString& value) {
    const auto minutes = parseClockMinutes(value);
    if (!minutes || value.trimmed() == m_quietEnd)
        return;
    m_quietEnd = value.trimmed();
    m_alerts.quietEndMinutes = *minutes;
    store(DESKTOP_QUIET_END_KEY, m_quietEnd);
    emit alertsChanged();
}

void DesktopPreferences::setKeepRunningInTray(bool value) {
    if (value == m_keepRunningInTray)
        return;
    m_keepRunningInTray = value;
    storeFlag(DESKTOP_KEEP_IN_TRAY_KEY, value);
    emit keepRunningInTrayChanged();
}

bool DesktopPreferences::startAtLogin() const {
    return m_loginItem && m_loginItem->isEnabled();
}

void DesktopPreferences::setStartAtLogin(bool value) {
    if (m_loginItem && m_loginItem->isEnabled() != value)
        m_loginItem->setEnabled(value);
    // Whatever the platform made of it: the switch shows the entry as it now is.
    emit startAtLoginChanged();
}

QString DesktopPreferences::pauseText() const {
    if (!m_pausedUntil)
        return {};
    const QString until = QDateTime::fromMSecsSinceEpoch(*m_pausedUntil).toString(QStringLiteral("HH:mm"));
    return QStringLiteral("Desktop alerts paused until %1").arg(until);
}

void DesktopPreferences::pauseForAnHour() {
    pauseFor(DESKTOP_PAUSE_MS);
}

void DesktopPreferences::pauseFor(qint64 ms) {
    m_pausedUntil = now() + ms;
    m_pauseEnd.start(int(ms));
    emit pausedChanged();
}

void DesktopPreferences::resume() {
    m_pauseEnd.stop();
    if (!m_pausedUntil)
        return;
    m_pausedUntil.reset();
    emit pausedChanged();
}

DesktopAlertSettings DesktopPreferences::alertSettings() const {
    DesktopAlertSettings settings = m_alerts;
    settings.paused = paused();
    return settings;
}

} // namespace tollvane::core
