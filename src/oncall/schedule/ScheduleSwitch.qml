// qmllint disable deferred-property-id
import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui

// An on/off switch in the palette's colours.
Switch {
    id: control
    focusPolicy: Qt.StrongFocus
    padding: 0
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    opacity: enabled ? 1 : 0.5

    indicator: Rectangle {
        implicitWidth: 48
        implicitHeight: 28
        x: control.leftPadding
        y: parent.height / 2 - height / 2
        radius: 14
        color: control.checked ? Theme.colors.primary : Theme.colors.surfaceElevated
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus || control.checked ? Theme.colors.primary : Theme.colors.border
        Rectangle {
            x: control.checked ? parent.width - width - 3 : 3
            y: 3
            width: 22
            height: 22
            radius: 11
            color: control.checked ? Theme.colors.onPrimary : Theme.colors.textMuted
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    contentItem: Item {}
}
