import QtQuick
import QtQuick.Layouts
import Tollvane.Ui

// Shown while the stored session is read and checked.
Rectangle {
    objectName: "loading-session"
    color: Theme.colors.background
    Accessible.role: Accessible.Pane
    Accessible.name: "Loading session…"

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 16
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 72
            implicitHeight: 72
            radius: 18
            color: Theme.colors.brandNavy
            Image {
                anchors.centerIn: parent
                source: "qrc:/assets/app-icons/128x128.png"
                asynchronous: true
                sourceSize.width: 72
                sourceSize.height: 72
                width: 72
                height: 72
            }
        }
        Spinner {
            Layout.alignment: Qt.AlignHCenter
            asynchronous: true
            color: Theme.colors.primary
            size: 24
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Loading session…"
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
        }
    }
}
