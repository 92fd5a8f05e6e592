pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui

// A label above a wrapping row of choice chips; extra chips (children) follow the choices.
ColumnLayout {
    id: row
    property string label
    property string idPrefix
    property var choices: []
    property string current
    property bool locked: false
    default property alias extra: flow.data
    signal chosen(string value)

    spacing: 6

    Text {
        textFormat: Text.PlainText
        text: row.label
        color: Theme.colors.textPrimary
        font.pixelSize: Tokens.fontCaption
        font.weight: Font.Bold
    }
    Flow {
        id: flow
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: row.choices
            delegate: ToneChip {
                required property var modelData
                objectName: row.idPrefix + modelData.value
                label: modelData.label
                tone: modelData.tone.length > 0 ? modelData.tone : "primary"
                selected: row.current === modelData.value
                enabled: !row.locked
                onPress: row.chosen(modelData.value)
            }
        }
    }
}
