import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui

// One side of the code / password switch.
AbstractButton {
    id: tab
    property string label
    property bool selected: false
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: selected
    Accessible.onPressAction: tab.clicked()
    Keys.onReturnPressed: tab.clicked()
    Keys.onSpacePressed: tab.clicked()
    background: Rectangle {
        radius: Tokens.radiusMd - 2
        color: tab.selected ? Theme.colors.primary : "transparent"
        border.width: tab.visualFocus ? 2 : 0
        border.color: tab.selected ? Theme.colors.onPrimary : Theme.colors.primary
    }
    contentItem: Text {
        textFormat: Text.PlainText
        text: tab.label
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: tab.selected ? Theme.colors.onPrimary : Theme.colors.textPrimary
        font.pixelSize: Tokens.fontBody
        font.weight: Font.DemiBold
    }
}
