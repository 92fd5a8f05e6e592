import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tollvane.Ui

// One labelled multi-line editor of the postmortem; reports each change.
ColumnLayout {
    id: editor
    property string label
    property string inputId
    property string text
    signal edited(string value)

    spacing: 4
    SectionLabel { text: editor.label }
    TextArea {
        id: area
        objectName: editor.inputId
        Layout.fillWidth: true
        text: editor.text
        onTextChanged: if (text !== editor.text) editor.edited(text)
        color: Theme.colors.textPrimary
        font.pixelSize: Tokens.fontBody
        wrapMode: TextEdit.Wrap
        padding: 10
        implicitHeight: Math.max(80, contentHeight + 20)
        Accessible.name: editor.label
        background: Rectangle {
            radius: 10
            color: Theme.colors.surfaceElevated
            border.width: area.activeFocus ? 2 : 1
            border.color: area.activeFocus ? Theme.colors.primary : Theme.colors.border
        }
    }
}
