#include "application_badge_host.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace tollvane::host {

namespace {

class TrayBadge final : public core::ApplicationBadge {
public:
    explicit TrayBadge(std::function<void()> activate) {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        m_tray = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        m_tray->setToolTip(QStringLiteral("Tollvane"));
        QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, m_tray.get(),
                         [activate = std::move(activate)](QSystemTrayIcon::ActivationReason reason) {
                             if (activate && reason != QSystemTrayIcon::Context)
                                 activate();
                         });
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

std::unique_ptr<core::ApplicationBadge> createApplicationBadge(const QString&,
                                                               std::function<void()> activate) {
    return std::make_unique<TrayBadge>(std::move(activate));
}

} // namespace tollvane::host
