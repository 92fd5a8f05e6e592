#include "application_badge_host.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace tollvane::host {

namespace {

class TrayBadge final : public core::ApplicationBadge {
public:
    TrayBadge() {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        m_tray = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        m_tray->setToolTip(QStringLiteral("Tollvane"));
        m_tray->show();
    }

    void setBadgeCount(int count) override {
        if (!m_tray)
            return;
        m_tray->setToolTip(count > 0 ? QStringLiteral("Tollvane · %1 need a responder").arg(count)
                                     : QStringLiteral("Tollvane"));
    }

private:
    std::unique_ptr<QSystemTrayIcon> m_tray;
};

} // namespace

std::unique_ptr<core::ApplicationBadge> createApplicationBadge(const QString&) {
    return std::make_unique<TrayBadge>();
}

} // namespace tollvane::host
