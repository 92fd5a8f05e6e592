import QtQuick
import QtQuick.Layouts
import Tollvane.Ui

// The frame of an inline panel: a card with a title above its content.
Rectangle {
    id: panel
    property string title
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 28
    radius: Tokens.radiusLg
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.border

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 10
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: panel.title
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontSubtitle
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 10
        }
    }
}
