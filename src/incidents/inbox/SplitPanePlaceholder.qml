import QtQuick
import Tollvane.Ui
import Tollvane.Incidents

// The detail pane while no incident is shown.
Rectangle {
    id: placeholder
    property string title: "Select an incident"
    property string subtitle: "Choose a row on the left to see timeline, logs, and actions here."
    objectName: "split-pane-placeholder"
    color: Theme.colors.background
    Accessible.role: Accessible.Pane
    Accessible.name: title

    EmptyState {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        title: placeholder.title
        subtitle: placeholder.subtitle
        iconName: "siren"
    }
}
