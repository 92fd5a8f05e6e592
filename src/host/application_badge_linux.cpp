#include "application_badge_host.h"
#include "status_notifier_item.h"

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

// The tray icon where the desktop has a tray, and the launcher entry's count where one is offered.
class DesktopBadge final : public core::ApplicationBadge {
public:
    DesktopBadge(const QString& desktopFileId, std::function<void()> activate)
        : m_launcher(desktopFileId)
        , m_tray(QDBusConnection::sessionBus(), desktopFileId,
                 QStringLiteral(":/assets/app-icons/128x128.png"), std::move(activate)) {}

    void setBadgeCount(int count) override {
        m_tray.setCount(count);
        m_launcher.setBadgeCount(count);
    }
    void setOfflineText(const QString& line) override { m_tray.setOfflineLine(line); }

private:
    LauncherEntryBadge m_launcher;
    StatusNotifierItem m_tray;
};

} // namespace

std::unique_ptr<core::ApplicationBadge> createApplicationBadge(const QString& desktopFileId,
                                                               std::function<void()> activate) {
    return std::make_unique<DesktopBadge>(desktopFileId, std::move(activate));
}

} // namespace tollvane::host
