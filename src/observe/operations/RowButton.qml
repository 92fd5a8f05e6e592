// qmllint disable deferred-property-id
import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui

// A compact action of a row: a label in a tone (or filled), a busy label with progress while its
// action runs.
AbstractButton {
    id: control
    property string label
    property string busyLabel
    property bool busy: false
    property string tone: "primary"
    property bool filled: false
    readonly property color toneColor: tone === "danger" ? Theme.colors.danger
        : tone === "success" ? Theme.colors.success
        : tone === "muted" ? Theme.colors.textMuted
        : Theme.colors.primary

    implicitHeight: 34
    implicitWidth: row.implicitWidth + 24
    opacity: enabled ? (pressed ? 0.75 : 1) : 0.5
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: busy && busyLabel.length > 0 ? busyLabel : label
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()

    background: Rectangle {
        radius: Tokens.radiusSm
        color: control.filled ? control.toneColor : Theme.colors.tint(control.toneColor, 0x1A)
        border.width: control.visualFocus ? 2 : 1
        border.color: control.toneColor
    }
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Spinner {
                visible: control.busy
                width: 14
                height: 14
                color: control.filled ? Theme.colors.onPrimary : control.toneColor
            }
            Text {
                textFormat: Text.PlainText
                text: control.busy && control.busyLabel.length > 0 ? control.busyLabel : control.label
                color: control.filled ? Theme.colors.onPrimary : control.toneColor
                font.pixelSize: Tokens.fontCaption
                font.weight: Font.Bold
            }
        }
    }
}
