import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui

// Holds the signed-in shell; when it cannot be drawn, a panel with the failure and "Try again".
// Its colours are fixed per scheme, not taken from the palette.
Item {
    id: boundary
    property string failure

    Loader {
        id: shell
        anchors.fill: parent
        focus: true
        source: "AppShell.qml"
        onStatusChanged: {
            if (status === Loader.Error)
                boundary.failure = "The signed-in view could not be drawn.";
        }
    }

    Rectangle {
        id: panel
        objectName: "error-boundary"
        anchors.fill: parent
        visible: boundary.failure.length > 0
        readonly property bool dark: Theme.isDark
        color: dark ? "#0B0F17" : "#F8FAFC"
        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 12
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "Something went wrong"
                color: panel.dark ? "#F8FAFC" : "#0F172A"
                font.pixelSize: 18
                font.bold: true
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: boundary.failure
                lineHeight: 20
                lineHeightMode: Text.FixedHeight
                color: panel.dark ? "#CBD5E1" : "#334155"
            }
            Button {
                objectName: "btn-error-retry"
                anchors.horizontalCenter: parent.horizontalCenter
                implicitHeight: 44
                leftPadding: 20
                rightPadding: 20
                text: "Try again"
                Accessible.name: "Try again"
                onClicked: {
                    boundary.failure = "";
                    shell.source = "";
                    shell.source = "AppShell.qml";
                }
                background: Rectangle {
                    radius: 12
                    color: panel.dark ? "#38BDF8" : "#0369A1"
                }
                contentItem: Text {
                    text: "Try again"
                    color: panel.dark ? "#0B1220" : "#FFFFFF"
                    font.pixelSize: 15
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
