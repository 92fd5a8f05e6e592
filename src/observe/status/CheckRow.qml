import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tollvane.Ui

// One uptime check: name, URL and its state.
AbstractButton {
    id: row
    required property string key
    required property string name
    required property string url
    required property string status
    signal open()

    objectName: "check-" + key
    padding: 12
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    onClicked: open()
    Accessible.role: Accessible.Button
    Accessible.name: name
    Keys.onReturnPressed: open()

    background: Rectangle {
        radius: Tokens.radiusMd
        color: row.pressed ? Theme.colors.surfaceElevated : Theme.colors.surface
        border.width: row.visualFocus ? 2 : 1
        border.color: row.visualFocus ? Theme.colors.primary : Theme.colors.border
    }
    contentItem: RowLayout {
        spacing: 8
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: row.name
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: row.url
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Text {
            textFormat: Text.PlainText
            text: row.status.toUpperCase()
            color: row.status === "up" ? Theme.colors.success
                 : row.status === "down" ? Theme.colors.danger : Theme.colors.textMuted
            font.pixelSize: Tokens.fontCaption
            font.weight: Font.Bold
        }
    }
}
