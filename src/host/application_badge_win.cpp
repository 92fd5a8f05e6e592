#include "application_badge_host.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

namespace tollvane::host {

namespace {

// The notification-area icon with the count in its tooltip and the tray menu.
class TrayBadge final : public DesktopTray {
public:
    explicit TrayBadge(TrayHooks hooks) : m_hooks(std::move(hooks)) {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        m_tray = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        QObject::connect(m_tray.get(), &QSystemTrayIcon::activated, m_tray.get(),
                         [open = m_hooks.open](QSystemTrayIcon::ActivationReason reason) {
                             if (open && reason != QSystemTrayIcon::Context)
                                 open();
                         });
        const QStringList labels = trayMenuLabels(false);
        m_open = m_menu.addAction(labels.at(0));
        m_pause = m_menu.addAction(labels.at(1));
        m_menu.addSeparator();
        m_quit = m_menu.addAction(labels.at(3));
        QObject::connect(m_open, &QAction::triggered, m_tray.get(), [this] { run(m_hooks.open); });
        QObject::connect(m_pause, &QAction::triggered, m_tray.get(), [this] { run(m_hooks.togglePause); });
        QObject::connect(m_quit, &QAction::triggered, m_tray.get(), [this] { run(m_hooks.quit); });
        m_tray->setContextMenu(&m_menu);
        updateToolTip();
        m_tray->show();
    }

    void setBadgeCount(int count) override {
        m_count = count;
        updateToolTip();
    }

    void setPauseText(const QString& text) override {
        m_pauseText = text;
        if (m_pause)
            m_pause->setText(trayMenuLabels(!text.isEmpty()).at(1));
        updateToolTip();
    }

    void setOfflineText(const QString& line) override {
        m_offlineLine = line;
        updateToolTip();
    }

    bool trayShown() const override { return m_tray && m_tray->isVisible(); }

private:
    static void run(const std::function<void()>& hook) {
        if (hook)
            hook();
    }

    void updateToolTip() {
        if (!m_tray)
            return;
        m_tray->setToolTip(QStringLiteral("Tollvane\n") +
                           trayToolTipText(TrayStatus{m_count, m_pauseText, m_offlineLine}));
    }

    TrayHooks m_hooks;
    QMenu m_menu;
    QAction* m_open = nullptr;
    QAction* m_pause = nullptr;
    QAction* m_quit = nullptr;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    int m_count = 0;
    QString m_pauseText;
    QString m_offlineLine;
};

} // namespace

std::unique_ptr<DesktopTray> createApplicationBadge(const QString&, TrayHooks hooks) {
    return std::make_unique<TrayBadge>(std::move(hooks));
}

} // namespace tollvane::host
