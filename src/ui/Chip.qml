import QtQuick
import Tollvane.Ui
import QtQuick.Controls.Basic

// A pill label; pressable chips are toggle-like filter buttons that report their selected state.
AbstractButton {
    id: control
    property string label
    property bool selected: false
    property bool pressable: false
    // The selected look: "solid" (primary fill) or "muted" (muted primary fill, primary text).
    property string highlightStyle: "solid"
    readonly property bool mutedHighlight: selected && highlightStyle === "muted"
    signal press()

    enabled: pressable
    focusPolicy: pressable ? Qt.StrongFocus : Qt.NoFocus
    leftPadding: 12
    rightPadding: 12
    topPadding: 7
    bottomPadding: 7
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, pressable ? 38 : 0)
    opacity: pressed ? 0.86 : 1
    scale: pressed ? 0.97 : 1
    onClicked: press()

    Accessible.role: pressable ? Accessible.Button : Accessible.StaticText
    Accessible.name: label.length > 0 ? label : objectName
    Accessible.checkable: pressable
    Accessible.checked: selected
    Accessible.onPressAction: if (pressable) control.clicked()
    Keys.onReturnPressed: if (pressable) control.clicked()

    background: Rectangle {
        radius: height / 2
        color: control.mutedHighlight ? Theme.colors.primaryMuted
             : control.selected ? Theme.colors.primary : Theme.colors.surface
        border.width: control.visualFocus ? 2 : 1
        border.color: control.selected || control.visualFocus ? Theme.colors.primary : Theme.colors.border
    }

    contentItem: Text {
        textFormat: Text.PlainText
        text: control.label
        color: control.mutedHighlight ? Theme.colors.primary
             : control.selected ? Theme.colors.onPrimary : Theme.colors.textPrimary
        font.pixelSize: Tokens.fontCaption
        font.weight: Font.Bold
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
