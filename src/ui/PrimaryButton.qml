// qmllint disable deferred-property-id
import QtQuick
import Tollvane.Ui
import QtQuick.Controls.Basic

// The main action button: "primary", "danger", "ghost" or "warning" (tinted, for an urgent but
// not destructive action).
AbstractButton {
    id: control
    property string label
    property string variant: "primary"
    property bool loading: false
    property bool disabled: false

    readonly property bool ghost: variant === "ghost"
    readonly property bool warning: variant === "warning"
    readonly property color fillColor: variant === "danger" ? Theme.colors.danger
                                     : warning ? Theme.colors.tint(Theme.colors.warning, 0x24)
                                     : ghost ? Theme.colors.primaryMuted : Theme.colors.primary
    readonly property color labelColor: variant === "danger" ? "#FFFFFF"
                                      : warning ? Theme.colors.warning
                                      : ghost ? Theme.colors.primary : Theme.colors.onPrimary

    enabled: !disabled && !loading
    focusPolicy: Qt.StrongFocus
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    implicitWidth: Math.max(implicitContentWidth + leftPadding + rightPadding, Tokens.minTouch)
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, Tokens.minTouch)
    opacity: disabled ? 0.5 : (pressed ? 0.88 : 1)
    scale: pressed ? 0.985 : 1

    Accessible.role: Accessible.Button
    Accessible.name: label.length > 0 ? label : objectName
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: if (enabled) control.clicked()
    Keys.onEnterPressed: if (enabled) control.clicked()

    background: Rectangle {
        radius: Tokens.radiusLg
        color: control.fillColor
        border.width: control.ghost || control.warning ? 1 : 0
        border.color: control.warning ? Theme.colors.tint(Theme.colors.warning, 0x66) : Theme.colors.border
        Elevation {
            level: "sm"
            visible: !control.ghost && !control.warning && !control.disabled
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -3
            radius: Tokens.radiusLg + 3
            color: "transparent"
            border.width: 2
            border.color: Theme.colors.primary
            visible: control.visualFocus
        }
    }

    contentItem: Item {
        implicitWidth: labelText.implicitWidth
        implicitHeight: Math.max(labelText.implicitHeight, busy.height)
        Text {
            id: labelText
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: control.label
            visible: !control.loading
            color: control.labelColor
            font.pixelSize: Tokens.fontSubtitle
            font.weight: Font.Bold
            elide: Text.ElideRight
            width: Math.min(implicitWidth, parent.width)
            horizontalAlignment: Text.AlignHCenter
        }
        Spinner {
            id: busy
            anchors.centerIn: parent
            visible: control.loading
            color: control.labelColor
        }
    }
}
