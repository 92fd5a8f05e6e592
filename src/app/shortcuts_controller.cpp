#include "shortcuts_controller.h"

#include "shortcuts_rules.h"

#include <app_context.h>

namespace tollvane::app {

namespace {

QList<ui::RowListModel::Row> rowsOf(const QList<KeyboardShortcut>& shortcuts) {
    QList<ui::RowListModel::Row> rows;
    for (const auto& shortcut : shortcuts)
        rows.append(ui::RowListModel::Row{shortcut.keys, shortcut.keys, shortcut.action});
    return rows;
}

} // namespace

ShortcutsController::ShortcutsController(QObject* parent)
    : QObject(parent)
    , m_screen({"itemId", "title", "subtitle"})
    , m_window({"itemId", "title", "subtitle"}) {
    refresh();
}

void ShortcutsController::refresh() {
    core::AppContext* root = core::AppContext::instance();
    const bool readOnly = !root || root->session()->readOnly();
    QString route;
    if (root) {
        auto* navigation = root->navigation();
        route = navigation->currentRoute(navigation->currentTab());
    }
    m_screen.setRows(rowsOf(app::screenShortcuts(route, readOnly)));
    m_window.setRows(rowsOf(app::windowShortcuts(readOnly)));
}

} // namespace tollvane::app
