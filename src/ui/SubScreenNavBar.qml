import QtQuick
import Tollvane.Ui
import QtQuick.Controls.Basic

// Top bar of a pushed screen: back button, centred title, and a spacer that keeps the title centred.
Rectangle {
    id: bar
    property string backLabel
    property string title
    property string backButtonId: "btn-back"
    property real topInset: 0
    signal back()

    color: Theme.colors.background
    implicitHeight: topInset + 4 + Tokens.minTouch + 4
    implicitWidth: 320

    AbstractButton {
        id: backButton
        objectName: bar.backButtonId
        x: 8
        y: bar.topInset + 4
        width: Math.max(76, Math.min(120, implicitContentWidth + 16))
        height: Tokens.minTouch
        focusPolicy: Qt.StrongFocus
        onClicked: bar.back()
        Accessible.role: Accessible.Button
        Accessible.name: bar.backLabel.length > 0 ? bar.backLabel : "Back"
        Accessible.onPressAction: backButton.clicked()
        Keys.onReturnPressed: backButton.clicked()
        opacity: pressed ? 0.7 : 1
        background: Rectangle {
            radius: Tokens.radiusMd
            color: backButton.visualFocus ? Theme.colors.primaryMuted : "transparent"
        }
        contentItem: Row {
            spacing: 2
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron-left"
                size: 22
                color: Theme.colors.primary
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                text: bar.backLabel.length > 0 ? bar.backLabel : "Back"
                color: Theme.colors.primary
                font.pixelSize: Tokens.fontSubtitle
                elide: Text.ElideRight
                width: Math.min(implicitWidth, 120 - 40)
            }
        }
    }

    Text {
        textFormat: Text.PlainText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 8 + 120
        anchors.rightMargin: 8 + 120
        y: bar.topInset + 4
        height: Tokens.minTouch
        text: bar.title
        color: Theme.colors.textPrimary
        font.pixelSize: Tokens.fontSubtitle
        font.weight: Font.Bold
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.border
    }
}
