import QtQuick
import Tollvane.Ui

// Shown while the stored session is read and checked. Kept to plain items: it is the first frame.
Rectangle {
    objectName: "bootstrapping-screen"
    color: Theme.colors.background
    Accessible.role: Accessible.Pane
    Accessible.name: "Loading session…"

    Column {
        anchors.centerIn: parent
        spacing: 16
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 72
            height: 72
            radius: 18
            color: Theme.colors.brandNavy
            Image {
                anchors.fill: parent
                source: "qrc:/assets/app-icons/128x128.png"
                asynchronous: true
                sourceSize.width: 72
                sourceSize.height: 72
            }
        }
        Spinner {
            anchors.horizontalCenter: parent.horizontalCenter
            asynchronous: true
            color: Theme.colors.primary
            size: 24
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Loading session…"
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
        }
    }
}
