#pragma once

#include <row_list_model.h>

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tollvane::app {

// The shortcuts sheet: the shortcuts of the screen in front (read when the sheet opens) and of the
// window. Roles of both lists: itemId (the keys), title (the keys), subtitle (what they do).
class ShortcutsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tollvane::ui::RowListModel* screenShortcuts READ screenShortcuts CONSTANT FINAL)
    Q_PROPERTY(tollvane::ui::RowListModel* windowShortcuts READ windowShortcuts CONSTANT FINAL)

public:
    explicit ShortcutsController(QObject* parent = nullptr);

    ui::RowListModel* screenShortcuts() { return &m_screen; }
    ui::RowListModel* windowShortcuts() { return &m_window; }

    // Reads the screen in front of the focused tab and the role from the context.
    Q_INVOKABLE void refresh();

private:
    ui::RowListModel m_screen;
    ui::RowListModel m_window;
};

} // namespace tollvane::app
