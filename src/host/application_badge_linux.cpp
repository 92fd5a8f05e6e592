#include "application_badge_host.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace tollvane::host {

namespace {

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

} // namespace

std::unique_ptr<core::ApplicationBadge> createApplicationBadge(const QString& desktopFileId) {
    return std::make_unique<LauncherEntryBadge>(desktopFileId);
}

} // namespace tollvane::host
