import QtQuick
import Tollvane.Ui
import Tollvane.Incidents

// The detail pane while no incident is shown.
Rectangle {
    id: placeholder
    // A link's incident on its way: said instead of the invitation to choose a row.
    property string waitingText
    property string title: waitingText.length > 0 ? waitingText : "Select an incident"
    property string subtitle: waitingText.length > 0 ? "It opens here as soon as it reaches your feed."
                                                     : "Choose a row on the left to see timeline, logs, and actions here."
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
