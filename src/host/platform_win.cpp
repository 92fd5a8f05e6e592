// Windows desktop integration: notifications through the shell's notification area balloon, and
// the apps-use-light-theme and client-area-animation settings (read by win32/win32_appearance.h).
#include "platform.h"

#include "win32_appearance.h"

#ifdef TOLLVANE_WINDOWS_TOASTS
#include "toast_notification_center.h"
#endif

#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>

namespace tollvane::host {

namespace {

class WindowsNotificationCenter final : public core::NotificationCenter {
public:
    explicit WindowsNotificationCenter(QObject* parent) : NotificationCenter(parent) {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            return;
        m_icon = new QSystemTrayIcon(QGuiApplication::windowIcon(), this);
        connect(m_icon, &QSystemTrayIcon::messageClicked, this,
                [this] { emit responded(m_lastTag, QString()); });
    }

    QString permission() const override { return QStringLiteral("granted"); }

    void show(const core::NotificationRequest& request) override {
        if (!m_icon)
            return;
        // A balloon has no buttons: only the notification itself answers (the default action).
        m_lastTag = request.tag;
        m_icon->show();
        m_icon->showMessage(request.title, request.body, QSystemTrayIcon::Information);
    }

private:
    QSystemTrayIcon* m_icon = nullptr;
    QString m_lastTag;
};

class WindowsAppearance final : public ui::SystemAppearance {
public:
    explicit WindowsAppearance(QObject* parent)
        : SystemAppearance(parent)
        , m_reducedMotion(win32::reducedMotion(win32::readClientAreaAnimation())) {
        switch (win32::readAppsColorScheme()) {
        case win32::AppsColorScheme::Dark:
            m_scheme = ui::ColorScheme::Dark;
            break;
        case win32::AppsColorScheme::Light:
            m_scheme = ui::ColorScheme::Light;
            break;
        case win32::AppsColorScheme::Unknown:
            break;
        }
    }

    ui::ColorScheme colorScheme() const override { return m_scheme; }
    bool reducedMotion() const override { return m_reducedMotion; }

private:
    bool m_reducedMotion = false;
    ui::ColorScheme m_scheme = ui::ColorScheme::Unknown;
};

} // namespace

std::unique_ptr<core::NotificationCenter> createNotificationCenter(QObject* parent) {
#ifdef TOLLVANE_WINDOWS_TOASTS
    // Toasts with the alert's buttons; the notification-area balloon (no buttons) elsewhere.
    return createToastNotificationCenter(parent, QCoreApplication::applicationName());
#else
    return std::make_unique<WindowsNotificationCenter>(parent);
#endif
}

std::unique_ptr<ui::SystemAppearance> createSystemAppearance(QObject* parent) {
    return std::make_unique<WindowsAppearance>(parent);
}

bool openWithSystemHandler(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

} // namespace tollvane::host
