import QtQuick
import Tollvane.Ui
import Tollvane.Incidents.Home

// The four health counters, each pressable to where its number is explained.
StatGrid {
    id: grid
    required property HomeController controller
    maxColumns: 4

    StatTile {
        objectName: "home-stat-firing"
        label: "Firing"
        value: grid.controller.firingCount
        tone: "danger"
        iconName: grid.controller.firingIcon
        pressable: true
        onPress: grid.controller.openTopIncident()
    }
    StatTile {
        objectName: "home-stat-investigating"
        label: "Investigating"
        value: grid.controller.investigatingCount
        tone: "warning"
        iconName: grid.controller.investigatingIcon
        pressable: true
        onPress: grid.controller.openInbox()
    }
    StatTile {
        objectName: "home-stat-acknowledged"
        label: "Acknowledged"
        value: grid.controller.acknowledgedCount
        tone: "primary"
        iconName: grid.controller.acknowledgedIcon
        pressable: true
        onPress: grid.controller.openInbox()
    }
    StatTile {
        objectName: "home-stat-down-checks"
        label: "Down checks"
        value: grid.controller.downChecks
        tone: "danger"
        iconName: grid.controller.uptimeIcon
        pressable: true
        onPress: grid.controller.openObserve("Status")
    }
}
