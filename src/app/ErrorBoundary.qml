import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui

// Holds the signed-in shell. When the shell, or a screen pushed inside it, cannot be loaded or
// created, a panel takes its place with the failure's message and "Try again", which draws the
// shell again. Its colours follow the system's scheme directly, not the palette: the panel must be
// readable even when the failure is in the themed views.
Item {
    id: boundary
    objectName: "error-boundary-host"
    property string failure

    // Called by a tab stack whose screen failed (found by walking up the parents).
    function catchFailure(message: string) {
        const shown = message.length > 0 ? message : "The screen could not be drawn.";
        // Later: the caller may be inside the shell that showing the panel takes down.
        Qt.callLater(() => boundary.failure = shown);
    }

    Loader {
        id: shell
        anchors.fill: parent
        focus: true
        active: boundary.failure.length === 0
        source: "AppShell.qml"
        onStatusChanged: {
            if (status === Loader.Error) {
                const component = Qt.createComponent(source);
                boundary.catchFailure(component.status === Component.Error ? component.errorString().trim() : "");
            }
        }
    }

    Rectangle {
        id: panel
        objectName: "error-boundary"
        anchors.fill: parent
        visible: boundary.failure.length > 0
        readonly property bool dark: Theme.systemIsDark
        color: dark ? "#0B0F17" : "#F8FAFC"
        Column {
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 12
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                text: "Something went wrong"
                color: panel.dark ? "#F8FAFC" : "#0F172A"
                font.pixelSize: 18
                font.bold: true
            }
            Text {
                objectName: "error-boundary-message"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                maximumLineCount: 8
                elide: Text.ElideRight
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
                onClicked: boundary.failure = ""
                background: Rectangle {
                    radius: 12
                    color: panel.dark ? "#38BDF8" : "#0369A1"
                }
                contentItem: Text {
                    text: "Try again"
                    textFormat: Text.PlainText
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
