import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Overview

// The Observe tab's hub: the request snapshot, every Observe screen, the quick hubs and, with an
// incident selected, shortcuts scoped to it.
Screen {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "observe-overview-screen"
    refreshable: true
    refreshing: overviewController.refreshing
    onRefresh: overviewController.refresh()
    Accessible.name: "Observe"

    ObserveOverviewController {
        id: overviewController
        incidentScoped: screen.routeParams.scope === "incident"
    }
    Component.onCompleted: overviewController.start()

    ScreenHeader {
        Layout.fillWidth: true
        compact: true
        title: "Observe"
        subtitle: "Metrics, logs, and service health in one place."
    }

    ResponsiveColumns {
        Layout.fillWidth: true
        // The columns are created by ResponsiveColumns, so they reach the controller by its id.
        // qmllint disable unqualified
        primary: OverviewPrimaryColumn { controller: overviewController }
        secondary: OverviewSecondaryColumn { controller: overviewController }
        // qmllint enable unqualified
    }
}
