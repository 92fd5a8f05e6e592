// qmllint disable deferred-property-id
import QtQuick
import Tollvane.Ui
import QtQuick.Controls.Basic
import QtQuick.Layouts

// A failed load: the message and, when the load can be retried, a "Retry" action.
Item {
    id: banner
    property string message
    property bool retryable: false
    signal retry()

    implicitWidth: 320
    implicitHeight: frame.implicitHeight + 32
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    Rectangle {
        id: frame
        x: 16
        y: 16
        width: banner.width - 32
        implicitHeight: row.implicitHeight + 24
        height: implicitHeight
        radius: 10
        color: Theme.colors.tint(Theme.colors.danger, 0x22)
        border.width: 1
        border.color: Theme.colors.danger

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: banner.message
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                wrapMode: Text.Wrap
            }
            AbstractButton {
                id: retryButton
                visible: banner.retryable
                implicitHeight: Tokens.minTouch
                implicitWidth: retryLabel.implicitWidth + 16
                focusPolicy: Qt.StrongFocus
                onClicked: banner.retry()
                Accessible.role: Accessible.Button
                Accessible.name: "Retry"
                Accessible.onPressAction: retryButton.clicked()
                Keys.onReturnPressed: retryButton.clicked()
                opacity: pressed ? 0.7 : 1
                background: Rectangle {
                    radius: Tokens.radiusSm
                    color: retryButton.visualFocus ? Theme.colors.primaryMuted : "transparent"
                }
                contentItem: Text {
                    id: retryLabel
                    textFormat: Text.PlainText
                    text: "Retry"
                    color: Theme.colors.primary
                    font.pixelSize: Tokens.fontBody
                    font.weight: Font.Bold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
