// The delegates read the controller by its id, which qmllint does not follow into a delegate.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Operations

// Carbon and GreenOps: the 24-hour footprint and the sleep schedules, with an emergency wake.
OperationsScaffold {
    id: screen
    objectName: "carbon-screen"
    title: "Carbon & GreenOps"
    backLabel: "Observe"
    feedbackTitle: "GreenOps"
    controller: CarbonController { id: ctrl }

    SectionLabel { text: "24h footprint" }
    StatGrid {
        Layout.fillWidth: true
        StatTile { objectName: "tile-carbon-co2"; label: "CO2 (kg)"; value: ctrl.co2Tile; tone: "success" }
        StatTile { objectName: "tile-carbon-energy"; label: "Energy (kWh)"; value: ctrl.energyTile; tone: "primary" }
        StatTile { objectName: "tile-carbon-schedules"; label: "Sleep schedules"; value: ctrl.enabledSchedules; tone: "warning" }
    }
    SectionLabel { text: "GreenOps sleep schedules" }
    EmptyState {
        Layout.fillWidth: true
        visible: ctrl.schedules.count === 0 && ctrl.loadError.length === 0
        title: "No sleep schedules"
        subtitle: "Configure GreenOps sleep schedules to cut idle cluster carbon."
    }
    Repeater {
        model: ctrl.schedules
        delegate: Card {
            id: schedule
            required property string key
            required property string name
            required property string line
            required property string message
            Layout.fillWidth: true
            objectName: "schedule-" + key
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: schedule.name
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: schedule.line
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
            }
            RowButton {
                objectName: "btn-carbon-wake-" + schedule.key
                visible: !ctrl.readOnly
                label: "Emergency Wake"
                busyLabel: "Waking…"
                tone: "muted"
                busy: ctrl.busyKey === schedule.key
                enabled: ctrl.busyKey.length === 0
                onClicked: screen.confirm("Trigger Emergency Wake?", schedule.message, "Wake Now", true,
                                          () => ctrl.wake(schedule.key))
            }
        }
    }
}
