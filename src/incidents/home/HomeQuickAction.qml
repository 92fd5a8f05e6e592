// qmllint disable deferred-property-id
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui

// One quick action of the hero card: an icon and a short label in a pill-shaped button.
AbstractButton {
    id: control
    property string label
    property string iconName

    focusPolicy: Qt.StrongFocus
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, Tokens.minTouch)
    opacity: pressed ? 0.86 : 1
    scale: pressed ? 0.97 : 1

    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.onPressAction: control.clicked()
    Keys.onReturnPressed: control.clicked()
    Keys.onEnterPressed: control.clicked()

    background: Rectangle {
        radius: height / 2
        color: control.pressed || control.hovered ? Theme.colors.primaryMuted : Theme.colors.surfaceElevated
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.colors.primary : Theme.colors.border
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        RowLayout {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width)
            spacing: 8
            Icon {
                name: control.iconName
                size: 16
                color: Theme.colors.primary
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: control.label
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
