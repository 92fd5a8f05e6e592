#pragma once

#include "tray_text.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace tollvane::host {

// One picture of a tray icon: ARGB32 pixels, each in network byte order.
struct TrayPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;
};
using TrayPixmapList = QList<TrayPixmap>;

struct TrayToolTip {
    QString iconName;
    TrayPixmapList icon;
    QString title;
    QString text;
};

QDBusArgument& operator<<(QDBusArgument& argument, const TrayPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const TrayToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, TrayToolTip& tip);

// Registers the tray types with the D-Bus type system (safe to call more than once).
void registerTrayTypes();

// The picture of `image` in tray form.
TrayPixmap trayPixmap(const QImage& image);

// `base` at size × size with the count drawn as a badge in its top-right corner ("99+" above 99);
// the plain icon when the count is 0 or less.
QImage badgedIcon(const QImage& base, int count, int size);

// The tray icon as a StatusNotifierItem on the session bus: the application icon with the count as
// a badge, and a tooltip naming the count. It registers with the StatusNotifierWatcher when one
// runs and again whenever one appears; without a watcher there is no tray and nothing fails.
class StatusNotifierItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category CONSTANT)
    Q_PROPERTY(QString Id READ id CONSTANT)
    Q_PROPERTY(QString Title READ title CONSTANT)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId CONSTANT)
    Q_PROPERTY(QString IconName READ iconName CONSTANT)
    Q_PROPERTY(tollvane::host::TrayPixmapList IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ iconName CONSTANT)
    Q_PROPERTY(QString AttentionIconName READ iconName CONSTANT)
    Q_PROPERTY(tollvane::host::TrayPixmapList AttentionIconPixmap READ iconPixmap)
    Q_PROPERTY(tollvane::host::TrayToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu CONSTANT)
    Q_PROPERTY(QDBusObjectPath Menu READ menu CONSTANT)

public:
    // `activate` raises and focuses the main window; it runs for a primary or secondary click. The
    // icon file is read when a tray first asks for the picture.
    // `menuPath` names the menu object on the same bus (com.canonical.dbusmenu); empty for none.
    StatusNotifierItem(QDBusConnection bus, const QString& id, const QString& iconPath,
                       std::function<void()> activate, QObject* parent = nullptr,
                       const QString& menuPath = QString());
    ~StatusNotifierItem() override;

    void setCount(int count);
    int count() const { return m_count; }
    void setPauseText(const QString& text);
    // A tray host shows the item now (the watcher is on the bus).
    bool hosted() const;
    void setOfflineLine(const QString& line);
    QString serviceName() const { return m_serviceName; }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return m_id; }
    QString title() const { return QStringLiteral("Tollvane"); }
    QString status() const;
    int windowId() const { return 0; }
    QString iconName() const { return {}; }
    TrayPixmapList iconPixmap() const;
    TrayToolTip toolTip() const;
    bool itemIsMenu() const { return false; }
    QDBusObjectPath menu() const {
        return QDBusObjectPath(m_menuPath.isEmpty() ? QStringLiteral("/NO_DBUSMENU") : m_menuPath);
    }

public slots:
    void Activate(int x, int y);
    void SecondaryActivate(int x, int y);
    void ContextMenu(int x, int y);
    void Scroll(int delta, const QString& orientation);

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewToolTip();
    void NewStatus(const QString& status);

private slots:
    void registerWithWatcher();

private:
    QDBusConnection m_bus;
    QString m_id;
    QString m_iconPath;
    mutable QImage m_icon;
    mutable TrayPixmapList m_pixmaps; // for m_pixmapsCount
    mutable int m_pixmapsCount = -1;
    std::function<void()> m_activate;
    QString m_serviceName;
    bool m_registered = false;
    int m_count = 0;
    QString m_pauseText;
    QString m_menuPath;
    QString m_offlineLine;
};

} // namespace tollvane::host

Q_DECLARE_METATYPE(tollvane::host::TrayPixmap)
Q_DECLARE_METATYPE(tollvane::host::TrayToolTip)
