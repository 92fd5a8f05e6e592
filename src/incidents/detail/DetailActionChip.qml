import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui

// One action chip: icon and label; accented chips use the brand navy and gold.
AbstractButton {
    id: chip
    property string label
    property string iconName
    property bool accent: false
    property bool active: false // its panel is open

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    leftPadding: 12
    rightPadding: 14
    topPadding: 8
    bottomPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, 38)
    opacity: enabled ? (pressed ? 0.85 : 1) : 0.5
    scale: pressed ? 0.97 : 1

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: chip.clicked()
    Keys.onReturnPressed: chip.clicked()
    Keys.onEnterPressed: chip.clicked()

    background: Rectangle {
        radius: height / 2
        color: chip.accent ? Theme.colors.brandNavy
             : chip.active ? Theme.colors.primaryMuted
             : chip.hovered ? Qt.darker(Theme.colors.surfaceElevated, Theme.isDark ? 0.85 : 1.04)
             : Theme.colors.surfaceElevated
        border.width: chip.visualFocus || chip.active ? 2 : 1
        border.color: chip.visualFocus || chip.active ? Theme.colors.primary
                    : chip.accent ? Theme.colors.brandNavy : Theme.colors.border
    }

    contentItem: Row {
        spacing: 6
        Icon {
            anchors.verticalCenter: parent.verticalCenter
            name: chip.iconName
            size: 16
            visible: chip.iconName.length > 0
            color: chip.accent ? Theme.colors.brandGold : Theme.colors.primary
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: chip.label
            color: chip.accent ? "#F8FAFC" : Theme.colors.textPrimary
            font.pixelSize: Tokens.fontCaption + 1
            font.weight: Font.DemiBold
        }
    }
}
