import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.OnCall.Escalation

// A row of a grouped section with a title, a subtitle and a "Remove" action at the right.
Item {
    id: row
    property string title
    property string subtitle
    property string actionId
    property bool actionEnabled: true
    signal action()

    Layout.fillWidth: true
    implicitHeight: content.implicitHeight + 20

    RowLayout {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: row.title
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                text: row.subtitle
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                elide: Text.ElideRight
            }
        }
        PagingTextButton {
            objectName: row.actionId
            label: "Remove"
            destructive: true
            enabled: row.actionEnabled
            onClicked: row.action()
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        height: 1
        color: Theme.colors.border
        opacity: 0.6
    }
}
