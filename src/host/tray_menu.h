#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace tollvane::host {

// One entry of a menu layout as the menu interface sends it: id, properties, children.
struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};
using DBusMenuItemPropertiesList = QList<DBusMenuItemProperties>;

struct DBusMenuItemKeys {
    int id = 0;
    QStringList properties;
};
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;

struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& item);

// Registers the menu types with the D-Bus type system (safe to call more than once).
void registerTrayMenuTypes();

// The entries of the tray menu, in order. An entry with an empty label is a separator.
struct TrayMenuEntry {
    int id = 0;
    QString label;
    std::function<void()> activate;
};

// The tray icon's menu over the menu interface trays read (com.canonical.dbusmenu, at /MenuBar on
// the bus given): a flat list of entries under the root (id 0). A click ("clicked" event) runs the
// entry's action; a new list of entries raises the layout's revision.
class TrayMenu : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version CONSTANT)
    Q_PROPERTY(QString TextDirection READ textDirection CONSTANT)
    Q_PROPERTY(QString Status READ status CONSTANT)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath CONSTANT)

public:
    static constexpr char PATH[] = "/MenuBar";

    explicit TrayMenu(QDBusConnection bus, QObject* parent = nullptr);
    ~TrayMenu() override;

    bool registered() const { return m_registered; }
    void setEntries(QList<TrayMenuEntry> entries);
    // The layout from the root, as GetLayout answers it.
    DBusMenuLayoutItem layout() const;

    uint version() const { return 3; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames,
                   tollvane::host::DBusMenuLayoutItem& layout);
    tollvane::host::DBusMenuItemPropertiesList GetGroupProperties(const QList<int>& ids,
                                                                  const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const tollvane::host::DBusMenuEventList& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void ItemsPropertiesUpdated(const tollvane::host::DBusMenuItemPropertiesList& updatedProps,
                                const tollvane::host::DBusMenuItemKeysList& removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    QVariantMap propertiesOf(const TrayMenuEntry& entry) const;
    void activate(int id);

    QDBusConnection m_bus;
    QList<TrayMenuEntry> m_entries;
    uint m_revision = 1;
    bool m_registered = false;
};

} // namespace tollvane::host

Q_DECLARE_METATYPE(tollvane::host::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(tollvane::host::DBusMenuItemProperties)
Q_DECLARE_METATYPE(tollvane::host::DBusMenuItemKeys)
Q_DECLARE_METATYPE(tollvane::host::DBusMenuEvent)
