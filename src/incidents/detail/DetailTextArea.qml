import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui

// A multi-line input in the panel style.
TextArea {
    id: area
    property string accessibleName
    color: Theme.colors.textPrimary
    placeholderTextColor: Theme.colors.textMuted
    selectionColor: Theme.colors.primary
    selectedTextColor: Theme.colors.onPrimary
    font.pixelSize: Tokens.fontBody
    wrapMode: TextEdit.Wrap
    padding: 12
    implicitHeight: Math.max(96, contentHeight + 24)
    Accessible.role: Accessible.EditableText
    Accessible.name: accessibleName.length > 0 ? accessibleName : placeholderText
    background: Rectangle {
        radius: 10
        color: Theme.colors.surfaceElevated
        border.width: area.activeFocus ? 2 : 1
        border.color: area.activeFocus ? Theme.colors.primary : Theme.colors.border
    }
}
