#pragma once

#include "desktop_alert_rules.h"
#include "key_value_store.h"
#include "lifetime.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tollvane::core {

class LoginItem;

inline constexpr char DESKTOP_ALERTS_KEY[] = "vesperline_oncall_desktop_alerts";
inline constexpr char DESKTOP_ONLY_CRITICAL_KEY[] = "vesperline_oncall_desktop_only_critical";
inline constexpr char DESKTOP_QUIET_HOURS_KEY[] = "vesperline_oncall_desktop_quiet_hours";
inline constexpr char DESKTOP_QUIET_START_KEY[] = "vesperline_oncall_desktop_quiet_start";
inline constexpr char DESKTOP_QUIET_END_KEY[] = "vesperline_oncall_desktop_quiet_end";
inline constexpr char DESKTOP_QUIET_CRITICAL_KEY[] = "vesperline_oncall_desktop_quiet_critical";
inline constexpr char DESKTOP_KEEP_IN_TRAY_KEY[] = "vesperline_oncall_keep_in_tray";
inline constexpr qint64 DESKTOP_PAUSE_MS = 60 * 60 * 1000;

// This computer's own settings, kept in the key-value store and not in any account: desktop alerts
// on or off, only critical ones, local quiet hours (critical ones may still come through), keeping
// the program running in the notification area when the window closes, and starting at sign-in (the
// platform's login item holds that one). Also the alert pause of the tray menu, which lasts an hour
// and ends by itself; it is not stored.
class DesktopPreferences : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application context")
    Q_PROPERTY(bool alertsEnabled READ alertsEnabled WRITE setAlertsEnabled NOTIFY alertsChanged FINAL)
    Q_PROPERTY(bool onlyCritical READ onlyCritical WRITE setOnlyCritical NOTIFY alertsChanged FINAL)
    Q_PROPERTY(bool quietHours READ quietHours WRITE setQuietHours NOTIFY alertsChanged FINAL)
    Q_PROPERTY(QString quietStart READ quietStart WRITE setQuietStart NOTIFY alertsChanged FINAL)
    Q_PROPERTY(QString quietEnd READ quietEnd WRITE setQuietEnd NOTIFY alertsChanged FINAL)
    Q_PROPERTY(bool criticalInQuietHours READ criticalInQuietHours WRITE setCriticalInQuietHours NOTIFY
                   alertsChanged FINAL)
    Q_PROPERTY(bool keepRunningInTray READ keepRunningInTray WRITE setKeepRunningInTray NOTIFY
                   keepRunningInTrayChanged FINAL)
    Q_PROPERTY(bool loginItemAvailable READ loginItemAvailable NOTIFY startAtLoginChanged FINAL)
    Q_PROPERTY(bool startAtLogin READ startAtLogin WRITE setStartAtLogin NOTIFY startAtLoginChanged FINAL)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged FINAL)
    // "Desktop alerts paused until 14:05", or empty.
    Q_PROPERTY(QString pauseText READ pauseText NOTIFY pausedChanged FINAL)

public:
    DesktopPreferences(KeyValueStore& keyValue, std::function<qint64()> clock, QObject* parent = nullptr);
    ~DesktopPreferences() override;

    // Reads the stored settings (at start); anything unreadable keeps its default.
    QCoro::Task<> load();
    void setLoginItem(LoginItem* item);

    bool alertsEnabled() const { return m_alerts.enabled; }
    void setAlertsEnabled(bool value);
    bool onlyCritical() const { return m_alerts.onlyCritical; }
    void setOnlyCritical(bool value);
    bool quietHours() const { return m_alerts.quietHours; }
    void setQuietHours(bool value);
    QString quietStart() const { return m_quietStart; }
    // Only a "HH:mm" time is taken.
    void setQuietStart(const QString& value);
    QString quietEnd() const { return m_quietEnd; }
    void setQuietEnd(const QString& value);
    bool criticalInQuietHours() const { return m_alerts.criticalInQuietHours; }
    void setCriticalInQuietHours(bool value);
    bool keepRunningInTray() const { return m_keepRunningInTray; }
    void setKeepRunningInTray(bool value);
    bool loginItemAvailable() const { return m_loginItem != nullptr; }
    bool startAtLogin() const;
    void setStartAtLogin(bool value);

    bool paused() const { return m_pausedUntil.has_value(); }
    std::optional<qint64> pausedUntil() const { return m_pausedUntil; }
    QString pauseText() const;
    // A 24-hour "HH:mm" time, the only form the quiet-hour fields take.
    Q_INVOKABLE bool isClockTime(const QString& text) const { return parseClockMinutes(text).has_value(); }
    Q_INVOKABLE void pauseForAnHour();
    // Pauses desktop alerts for `ms`; the pause ends by itself.
    void pauseFor(qint64 ms);
    Q_INVOKABLE void resume();

    // The alert settings as the rules read them (privacy and role are the caller's).
    DesktopAlertSettings alertSettings() const;

signals:
    void alertsChanged();
    void keepRunningInTrayChanged();
    void startAtLoginChanged();
    void pausedChanged();

private:
    void store(const char* key, const QString& value);
    void storeFlag(const char* key, bool value);
    void setFlag(bool& field, bool value, const char* key);
    qint64 now() const;

    KeyValueStore& m_keyValue;
    std::function<qint64()> m_clock;
    LoginItem* m_loginItem = nullptr;
    DesktopAlertSettings m_alerts;
    QString m_quietStart = QStringLiteral("22:00");
    QString m_quietEnd = QStringLiteral("07:00");
    bool m_keepRunningInTray = false;
    std::optional<qint64> m_pausedUntil;
    QTimer m_pauseEnd;
    Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::core
