pragma ComponentBehavior: Bound
import QtQuick
import Tollvane.Ui

// The environment of a telemetry screen: a muted line with one environment or none, otherwise a
// wrapping row of pill chips with the active one highlighted.
Column {
    id: picker
    property var envs: []
    property string env
    property string idPrefix: "chip-env"
    signal select(string name)

    spacing: 0
    width: parent ? parent.width : implicitWidth

    Text {
        textFormat: Text.PlainText
        objectName: picker.idPrefix + "-line"
        visible: picker.envs.length <= 1
        text: "Environment: " + picker.env
        color: Theme.colors.textMuted
        font.pixelSize: 13
        bottomPadding: 8
    }
    SectionLabel {
        visible: picker.envs.length > 1
        text: "Environment"
    }
    Flow {
        visible: picker.envs.length > 1
        width: picker.width
        spacing: 8
        bottomPadding: 8
        Repeater {
            model: picker.envs
            delegate: Chip {
                required property string modelData
                objectName: picker.idPrefix + "-" + modelData
                label: modelData
                pressable: true
                selected: modelData === picker.env
                highlightStyle: "muted"
                onPress: picker.select(modelData)
            }
        }
    }
}
