// Linux desktop integration over the session bus: freedesktop notifications and the appearance
// settings of the desktop portal. Without a session bus both answer nothing and stay quiet.
#include "platform.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QSet>

namespace tollvane::host {

QString notificationBodyText(const QString& body, bool serverReadsMarkup) {
    return serverReadsMarkup ? core::notificationBodyText(body) : body;
}

namespace {

const QString NOTIFY_SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString NOTIFY_PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString PORTAL_SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PORTAL_SETTINGS = QStringLiteral("org.freedesktop.portal.Settings");

class DBusNotificationCenter final : public core::NotificationCenter {
    Q_OBJECT
public:
    explicit DBusNotificationCenter(QObject* parent)
        : NotificationCenter(parent)
        , m_bus(QDBusConnection::sessionBus()) {
        if (!m_bus.isConnected())
            return;
        m_bus.connect(NOTIFY_SERVICE, NOTIFY_PATH, NOTIFY_SERVICE, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(NOTIFY_SERVICE, NOTIFY_PATH, NOTIFY_SERVICE, QStringLiteral("NotificationClosed"), this,
                      SLOT(onClosed(uint, uint)));
        auto message = QDBusMessage::createMethodCall(NOTIFY_SERVICE, NOTIFY_PATH, NOTIFY_SERVICE,
                                                      QStringLiteral("GetCapabilities"));
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
            QDBusPendingReply<QStringList> reply = *call;
            if (!reply.isError()) {
                m_supportsActions = reply.value().contains(QStringLiteral("actions"));
                m_bodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
            }
            call->deleteLater();
        });
    }

    QString permission() const override { return QStringLiteral("granted"); }

    void show(const core::NotificationRequest& request) override {
        if (!m_bus.isConnected())
            return;
        QStringList actions;
        if (m_supportsActions) {
            if (request.hasDefaultAction)
                actions << QStringLiteral("default") << QStringLiteral("Open");
            for (const auto& action : request.actions)
                actions << action.key << action.label;
        }
        QVariantMap hints;
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(request.critical ? 2 : 1)));
        hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
        if (request.critical)
            hints.insert(QStringLiteral("sound-name"), QStringLiteral("alarm-clock-elapsed"));
        const QString tag = request.tag;
        const uint replaces = tag.isEmpty() ? 0 : m_tags.key(tag, 0);
        m_withdrawn.remove(tag);
        auto message = QDBusMessage::createMethodCall(NOTIFY_SERVICE, NOTIFY_PATH, NOTIFY_SERVICE,
                                                      QStringLiteral("Notify"));
        // A server that reads the body as markup gets it escaped, so it always shows as the text it is.
        message << QStringLiteral("Tollvane") << replaces << QStringLiteral("tollvane") << request.title
                << notificationBodyText(request.body, m_bodyMarkup) << actions << hints << int(-1);
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, tag](QDBusPendingCallWatcher* call) {
                    QDBusPendingReply<uint> reply = *call;
                    call->deleteLater();
                    if (reply.isError())
                        return;
                    m_tags.insert(reply.value(), tag);
                    // Withdrawn while the server was still answering.
                    if (!tag.isEmpty() && m_withdrawn.remove(tag))
                        withdraw(tag);
                });
    }

    void withdraw(const QString& tag) override {
        if (!m_bus.isConnected() || tag.isEmpty())
            return;
        const QList<uint> ids = m_tags.keys(tag);
        if (ids.isEmpty()) {
            m_withdrawn.insert(tag);
            return;
        }
        for (const uint id : ids) {
            m_tags.remove(id);
            auto message = QDBusMessage::createMethodCall(NOTIFY_SERVICE, NOTIFY_PATH, NOTIFY_SERVICE,
                                                          QStringLiteral("CloseNotification"));
            message << id;
            m_bus.asyncCall(message);
        }
    }

private slots:
    void onActionInvoked(uint id, const QString& key) {
        const auto it = m_tags.constFind(id);
        if (it == m_tags.cend())
            return;
        emit responded(*it, key == QLatin1String("default") ? QString() : key);
    }
    void onClosed(uint id, uint) { m_tags.remove(id); }

private:
    QDBusConnection m_bus;
    bool m_supportsActions = false;
    // Until the server has said otherwise, it may read the body as markup.
    bool m_bodyMarkup = true;
    QHash<uint, QString> m_tags;
    QSet<QString> m_withdrawn; // tags withdrawn before their Notify was answered
};

class PortalAppearance final : public ui::SystemAppearance {
    Q_OBJECT
public:
    explicit PortalAppearance(QObject* parent)
        : SystemAppearance(parent)
        , m_bus(QDBusConnection::sessionBus()) {
        if (!m_bus.isConnected())
            return;
        // Read once before the first frame so the first paint already has the right palette.
        apply(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
              read(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")));
        apply(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations"),
              read(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("enable-animations")));
        m_bus.connect(PORTAL_SERVICE, PORTAL_PATH, PORTAL_SETTINGS, QStringLiteral("SettingChanged"), this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    }

    ui::ColorScheme colorScheme() const override { return m_scheme; }
    bool reducedMotion() const override { return m_reducedMotion; }

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
        if (apply(group, key, value.variant()))
            emit changed();
    }

private:
    QVariant read(const QString& group, const QString& key) {
        auto message = QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, PORTAL_SETTINGS,
                                                      QStringLiteral("Read"));
        message << group << key;
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, 300);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        // The portal wraps the value in a variant, older versions twice.
        QVariant value = reply.arguments().constFirst();
        while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
            value = value.value<QDBusVariant>().variant();
        return value;
    }

    bool apply(const QString& group, const QString& key, const QVariant& value) {
        if (!value.isValid())
            return false;
        if (group == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme")) {
            const uint scheme = value.toUInt();
            m_scheme = scheme == 1   ? ui::ColorScheme::Dark
                       : scheme == 2 ? ui::ColorScheme::Light
                                     : ui::ColorScheme::Unknown;
            return true;
        }
        if (group == QLatin1String("org.gnome.desktop.interface") &&
            key == QLatin1String("enable-animations")) {
            m_reducedMotion = !value.toBool();
            return true;
        }
        return false;
    }

    QDBusConnection m_bus;
    ui::ColorScheme m_scheme = ui::ColorScheme::Unknown;
    bool m_reducedMotion = false;
};

} // namespace

bool openWithSystemHandler(const QUrl& url) {
    if (QDesktopServices::openUrl(url))
        return true;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

std::unique_ptr<core::NotificationCenter> createNotificationCenter(QObject* parent) {
    return std::make_unique<DBusNotificationCenter>(parent);
}

std::unique_ptr<ui::SystemAppearance> createSystemAppearance(QObject* parent) {
    return std::make_unique<PortalAppearance>(parent);
}

} // namespace tollvane::host

#include "platform_linux.moc"
