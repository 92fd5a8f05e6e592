/*
 * Serves the tray's menu over D-Bus in the com.canonical.dbusmenu shape: a flat list of entries
 * under a root with id 0, rebuilt from m_entries on every query. setEntries bumps a revision and
 * announces it, and GetLayout returns that revision with the layout. Hosts fetch labels through
 * GetLayout, GetGroupProperties or GetProperty. Clicks arrive through Event or EventGroup and run
 * the entry's callback later on the event loop.
 */
#include "tray_menu.h"

#include <QDBusMetaType>
#include <QMetaObject>

namespace tollvane::host {

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

// Children are written as an array of variants, each wrapping a whole layout item, which gives the
// recursive signature (ia{sv}av). Naming the element type in beginArray lets an empty child list
// still marshal as av.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const auto& child : item.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Each child arrives as a variant holding a QDBusArgument and is read recursively into a fresh
// item. children is cleared first, so reading into a used item does not keep its old children.
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    item.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        DBusMenuLayoutItem childItem;
        child.variant().value<QDBusArgument>() >> childItem;
        item.children.append(childItem);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

// Must run before any of these types crosses the bus, so the constructor calls it before
// exporting.
void registerTrayMenuTypes() {
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<DBusMenuItemPropertiesList>();
    qDBusRegisterMetaType<DBusMenuItemKeys>();
    qDBusRegisterMetaType<DBusMenuItemKeysList>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<DBusMenuEventList>();
}

// Exports at the fixed PATH only on a connected bus. m_registered records whether the export
// succeeded, and the destructor and setEntries touch the bus only when it did.
TrayMenu::TrayMenu(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {
    registerTrayMenuTypes();
    if (!m_bus.isConnected())
        return;
    m_registered = m_bus.registerObject(QString::fromLatin1(PATH), this,
                                        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                            QDBusConnection::ExportAllProperties);
}

TrayMenu::~TrayMenu() {
    if (m_registered)
        m_bus.unregisterObject(QString::fromLatin1(PATH));
}

// The revision rises on every call, even with identical entries. LayoutUpdated with parent 0 tells
// hosts to reload the whole menu.
void TrayMenu::setEntries(QList<TrayMenuEntry> entries) {
    m_entries = std::move(entries);
    ++m_revision;
    if (m_registered)
        emit LayoutUpdated(m_revision, 0);
}

// An empty label marks a separator, which carries no label or enabled flag; every labelled entry
// is enabled.
QVariantMap TrayMenu::propertiesOf(const TrayMenuEntry& entry) const {
    if (entry.label.isEmpty())
        return {{QStringLiteral("type"), QStringLiteral("separator")}};
    return {{QStringLiteral("label"), entry.label}, {QStringLiteral("enabled"), true}};
}

// The root's children-display of "submenu" tells hosts it has children, and each entry becomes a
// leaf with no children of its own.
DBusMenuLayoutItem TrayMenu::layout() const {
    DBusMenuLayoutItem root;
    root.properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    for (const auto& entry : m_entries)
        root.children.append(DBusMenuLayoutItem{entry.id, propertiesOf(entry), {}});
    return root;
}

// Parent 0 gives the root with every entry, or the root with no children when recursionDepth is 0.
// Any other id gives that entry, or an empty item with that id when nothing matches. The property
// filter is ignored, and the current revision is returned for hosts to compare.
uint TrayMenu::GetLayout(int parentId, int recursionDepth, const QStringList&, DBusMenuLayoutItem& layout) {
    const DBusMenuLayoutItem root = this->layout();
    if (parentId == 0) {
        layout = root;
        if (recursionDepth == 0)
            layout.children.clear();
    } else {
        layout = DBusMenuLayoutItem{parentId, {}, {}};
        for (const auto& child : root.children) {
            if (child.id == parentId)
                layout = child;
        }
    }
    return m_revision;
}

// An empty id list means every entry, and unknown ids are skipped. For example, ids {2, 99} with
// only entry 2 present give one result.
DBusMenuItemPropertiesList TrayMenu::GetGroupProperties(const QList<int>& ids, const QStringList&) {
    DBusMenuItemPropertiesList out;
    for (const auto& entry : m_entries) {
        if (ids.isEmpty() || ids.contains(entry.id))
            out.append(DBusMenuItemProperties{entry.id, propertiesOf(entry)});
    }
    return out;
}

// An unknown id or property name yields an empty variant, as does asking a separator for "label".
QDBusVariant TrayMenu::GetProperty(int id, const QString& name) {
    for (const auto& entry : m_entries) {
        if (entry.id == id)
            return QDBusVariant(propertiesOf(entry).value(name));
    }
    return QDBusVariant(QVariant());
}

// Only the first matching entry that has a callback runs; an id without one is ignored.
void TrayMenu::activate(int id) {
    for (const auto& entry : m_entries) {
        if (entry.id == id && entry.activate) {
            // Run after the call has been answered: an action may end the program.
            QMetaObject::invokeMethod(this, entry.activate, Qt::QueuedConnection);
            return;
        }
    }
}

// Only "clicked" acts; any other event id is dropped.
void TrayMenu::Event(int id, const QString& eventId, const QDBusVariant&, uint) {
    if (eventId == QLatin1String("clicked"))
        activate(id);
}

// Returns no ids, so every event counts as handled, whether its id is known or not.
QList<int> TrayMenu::EventGroup(const DBusMenuEventList& events) {
    for (const auto& event : events)
        Event(event.id, event.eventId, event.data, event.timestamp);
    return {};
}

// The layout never needs refreshing before display, so this always answers false.
bool TrayMenu::AboutToShow(int) {
    return false;
}

// Reports nothing to update and no ids as errors.
QList<int> TrayMenu::AboutToShowGroup(const QList<int>&, QList<int>& idErrors) {
    idErrors.clear();
    return {};
}

} // namespace tollvane::host
