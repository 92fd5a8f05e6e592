// Windows toast notifications with action buttons (Windows 10 and later), for MSVC builds with
// C++/WinRT. The XML, the activation arguments and the app id's registration are in
// win32/win32_toast.h (tested under Wine); this file only hands them to the system.
#include "toast_notification_center.h"

#include "win32_toast.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <shobjidl_core.h>
#include <winrt/Windows.Data.Xml.Dom.h>
#include <winrt/Windows.Foundation.h>
#include <winrt/Windows.UI.Notifications.h>

#include <functional>

namespace tollvane::host {

namespace {

using namespace winrt::Windows::UI::Notifications;

const wchar_t GROUP[] = L"tollvane";

// Toast tags are short (64 characters at most): a digest of ours stands for it.
winrt::hstring toastTag(const QString& tag) {
    return winrt::hstring(std::to_wstring(std::hash<std::wstring>{}(tag.toStdWString())));
}

class ToastNotificationCenter final : public core::NotificationCenter {
public:
    ToastNotificationCenter(QObject* parent, const QString& appId)
        : NotificationCenter(parent)
        , m_appId(appId.toStdWString()) {
        const QString icon = QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/icon.png");
        win32::registerToastAppId(m_appId, L"Tollvane", icon.toStdWString());
        SetCurrentProcessExplicitAppUserModelID(m_appId.c_str());
        try {
            m_notifier = ToastNotificationManager::CreateToastNotifier(m_appId);
        } catch (const winrt::hresult_error&) {
            m_notifier = nullptr;
        }
    }

    QString permission() const override { return QStringLiteral("granted"); }

    void show(const core::NotificationRequest& request) override {
        if (!m_notifier)
            return;
        win32::ToastContent content;
        content.title = request.title.toStdWString();
        content.body = request.body.toStdWString();
        content.tag = request.tag.toStdWString();
        content.critical = request.critical;
        for (const auto& action : request.actions)
            content.buttons.push_back({action.key.toStdWString(), action.label.toStdWString()});
        try {
            winrt::Windows::Data::Xml::Dom::XmlDocument document;
            document.LoadXml(win32::toastXml(content));
            ToastNotification toast(document);
            toast.Tag(toastTag(request.tag));
            toast.Group(GROUP);
            QPointer<ToastNotificationCenter> self(this);
            toast.Activated([self](const ToastNotification&,
                                   const winrt::Windows::Foundation::IInspectable& args) {
                std::wstring key;
                std::wstring tag;
                const auto activated = args.as<ToastActivatedEventArgs>();
                if (!win32::parseToastArguments(std::wstring(activated.Arguments()), key, tag))
                    return;
                // Activations arrive on a system thread: the answer goes to the main thread.
                QMetaObject::invokeMethod(
                    qApp,
                    [self, key, tag] {
                        if (self)
                            emit self->responded(QString::fromStdWString(tag), QString::fromStdWString(key));
                    },
                    Qt::QueuedConnection);
            });
            m_notifier.Show(toast);
        } catch (const winrt::hresult_error&) {
            // No toast: nothing is shown, nothing fails.
        }
    }

    void withdraw(const QString& tag) override {
        try {
            ToastNotificationManager::History().Remove(toastTag(tag), GROUP, m_appId);
        } catch (const winrt::hresult_error&) {
        }
    }

private:
    std::wstring m_appId;
    ToastNotifier m_notifier{nullptr};
};

} // namespace

std::unique_ptr<core::NotificationCenter> createToastNotificationCenter(QObject* parent,
                                                                        const QString& appId) {
    return std::make_unique<ToastNotificationCenter>(parent, appId);
}

} // namespace tollvane::host
