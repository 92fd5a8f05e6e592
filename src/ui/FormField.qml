import QtQuick
import Tollvane.Ui
import QtQuick.Controls.Basic
import QtQuick.Layouts

// A labelled text input with an optional hint below it.
Item {
    id: field
    property string label
    property string hint
    property alias text: input.text
    property alias placeholder: input.placeholderText
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property alias validator: input.validator
    property alias maximumLength: input.maximumLength
    property alias input: input
    property bool multiline: false
    property bool editable: true
    property string inputId
    signal accepted()

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 16

    function forceActiveFocus() { input.forceActiveFocus(); }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6
        Text {
            textFormat: Text.PlainText
            visible: field.label.length > 0
            text: field.label
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontCaption
            font.weight: Font.Bold
        }
        TextField {
            id: input
            objectName: field.inputId
            Layout.fillWidth: true
            visible: !field.multiline
            readOnly: !field.editable
            color: Theme.colors.textPrimary
            placeholderTextColor: Theme.colors.textMuted
            selectionColor: Theme.colors.primary
            selectedTextColor: Theme.colors.onPrimary
            font.pixelSize: Tokens.fontBody
            padding: 12
            implicitHeight: Math.max(Tokens.minTouch, contentHeight + 24)
            // What a person reads: the label, else the placeholder; the automation id only as a last resort.
            Accessible.name: field.label.length > 0 ? field.label : (placeholderText.length > 0 ? placeholderText : field.inputId)
            onAccepted: field.accepted()
            background: Rectangle {
                radius: 10
                color: Theme.colors.surfaceElevated
                border.width: input.activeFocus ? 2 : 1
                border.color: input.activeFocus ? Theme.colors.primary : Theme.colors.border
            }
        }
        TextArea {
            id: area
            Layout.fillWidth: true
            visible: field.multiline
            readOnly: !field.editable
            text: input.text
            onTextChanged: if (field.multiline && input.text !== text) input.text = text
            placeholderText: input.placeholderText
            color: Theme.colors.textPrimary
            placeholderTextColor: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: TextEdit.Wrap
            padding: 12
            implicitHeight: Math.max(88, contentHeight + 24)
            Accessible.name: field.label.length > 0 ? field.label : (placeholderText.length > 0 ? placeholderText : field.inputId)
            background: Rectangle {
                radius: 10
                color: Theme.colors.surfaceElevated
                border.width: area.activeFocus ? 2 : 1
                border.color: area.activeFocus ? Theme.colors.primary : Theme.colors.border
            }
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: field.hint.length > 0
            text: field.hint
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontCaption
            wrapMode: Text.Wrap
        }
    }
}
