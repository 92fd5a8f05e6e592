import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core

// A route whose screen is not part of this build: its title, a way back, and a line saying so.
DrillDownScaffold {
    id: placeholder
    property string routeName
    property var routeParams: ({})
    property string routeTab
    objectName: "route-" + routeName
    title: Routes.title(routeName)
    backLabel: "Back"

    EmptyState {
        Layout.fillWidth: true
        objectName: "route-placeholder"
        title: Routes.title(placeholder.routeName)
        subtitle: "This screen is not available in this version of Tollvane yet."
    }
}
