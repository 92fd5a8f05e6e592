// qmllint disable deferred-property-id
import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui

// A small text action beside a row ("Remove", "Dial"): primary, or danger when destructive.
AbstractButton {
    id: control
    property string label
    property bool destructive: false
    property bool loading: false

    focusPolicy: Qt.StrongFocus
    implicitHeight: Tokens.minTouch
    implicitWidth: Math.max(labelText.implicitWidth + 16, Tokens.minTouch)
    opacity: !enabled ? 0.45 : (pressed ? 0.7 : 1)
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: if (enabled) control.clicked()

    background: Rectangle {
        radius: Tokens.radiusSm
        color: control.visualFocus ? Theme.colors.primaryMuted : "transparent"
    }
    contentItem: Item {
        Text {
            id: labelText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            visible: !control.loading
            text: control.label
            color: control.destructive ? Theme.colors.danger : Theme.colors.primary
            font.pixelSize: Tokens.fontCaption
            font.weight: Font.Bold
        }
        Spinner {
            anchors.centerIn: parent
            visible: control.loading
            color: control.destructive ? Theme.colors.danger : Theme.colors.primary
        }
    }
}
