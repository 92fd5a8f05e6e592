#include "application_badge_host.h"
#include "status_notifier_item.h"
#include "tray_menu.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace tollvane::host {

namespace {

// The launcher entry's count: the signal docks and task bars listen to, keyed by the desktop file.
class LauncherEntryBadge final : public core::ApplicationBadge {
public:
    explicit LauncherEntryBadge(const QString& desktopFileId)
        : m_appUri(QStringLiteral("application://%1.desktop").arg(desktopFileId)) {}

    void setBadgeCount(int count) override {
        if (count == m_count)
            return;
        m_count = count;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            return;
        QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/com/vesperline/tollvane/badge"),
                                                         QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                         QStringLiteral("Update"));
        QVariantMap properties;
        properties.insert(QStringLiteral("count"), qint64(count));
        properties.insert(QStringLiteral("count-visible"), count > 0);
        update << m_appUri << properties;
        bus.send(update);
    }

private:
    QString m_appUri;
    int m_count = -1;
};

// The tray icon where the desktop has a tray, with its menu, and the launcher entry's count where
// one is offered.
class DesktopBadge final : public DesktopTray {
public:
    DesktopBadge(const QString& desktopFileId, TrayHooks hooks)
        : m_hooks(std::move(hooks))
        , m_launcher(desktopFileId)
        , m_menu(QDBusConnection::sessionBus())
        , m_tray(QDBusConnection::sessionBus(), desktopFileId,
                 QStringLiteral(":/assets/app-icons/128x128.png"), m_hooks.open, nullptr,
                 m_menu.registered() ? QString::fromLatin1(TrayMenu::PATH) : QString()) {
        updateMenu();
    }

    void setBadgeCount(int count) override {
        m_tray.setCount(count);
        m_launcher.setBadgeCount(count);
    }
    void setOfflineText(const QString& line) override { m_tray.setOfflineLine(line); }

    void setPauseText(const QString& text) override {
        const bool changed = text.isEmpty() != m_pauseText.isEmpty();
        m_pauseText = text;
        m_tray.setPauseText(text);
        if (changed)
            updateMenu();
    }

    bool trayShown() const override { return m_tray.hosted(); }

private:
    void updateMenu() {
        const QStringList labels = trayMenuLabels(!m_pauseText.isEmpty());
        const std::function<void()> actions[] = {m_hooks.open, m_hooks.togglePause, {}, m_hooks.quit};
        QList<TrayMenuEntry> entries;
        for (int i = 0; i < labels.size(); ++i)
            entries.append(TrayMenuEntry{i + 1, labels.at(i), actions[i]});
        m_menu.setEntries(entries);
    }

    TrayHooks m_hooks;
    QString m_pauseText;
    LauncherEntryBadge m_launcher;
    TrayMenu m_menu;
    StatusNotifierItem m_tray;
};

} // namespace

std::unique_ptr<DesktopTray> createApplicationBadge(const QString& desktopFileId, TrayHooks hooks) {
    return std::make_unique<DesktopBadge>(desktopFileId, std::move(hooks));
}

} // namespace tollvane::host
