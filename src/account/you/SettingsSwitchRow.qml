// GroupedRow creates the switch (a trailing component) in its own context; it reads the row by id.
// qmllint disable unqualified
import QtQuick
import Tollvane.Ui

// A grouped row with a switch: pressing it asks for the other state (`toggled`); the switch shows
// `on` as its owner holds it, so a refused change never leaves it showing the wrong state.
GroupedRow {
    id: row
    property bool on: false
    property bool editable: true
    signal toggled(bool value)

    pressable: editable
    opacity: editable ? 1 : 0.55
    onPress: row.toggled(!row.on)
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: row.on

    trailing: Component {
        Rectangle {
            implicitWidth: 44
            implicitHeight: 26
            radius: 13
            color: row.on ? Theme.colors.primary : Theme.colors.border
            Rectangle {
                width: 20
                height: 20
                radius: 10
                y: 3
                x: row.on ? parent.width - width - 3 : 3
                color: "#FFFFFF"
                Behavior on x { enabled: !Theme.reducedMotion; NumberAnimation { duration: 120 } }
            }
        }
    }
}
