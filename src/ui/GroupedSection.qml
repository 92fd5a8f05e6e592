import QtQuick
import Tollvane.Ui
import QtQuick.Layouts

// A titled group of rows inside one card, with an optional footer note.
Item {
    id: section
    property string title
    property string footer
    default property alias rows: rowColumn.data

    implicitWidth: 320
    implicitHeight: column.implicitHeight + 16

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.leftMargin: 4
            visible: section.title.length > 0
            text: section.title.toUpperCase()
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontCaption
            font.weight: Font.Bold
            font.letterSpacing: 0.6
            Accessible.role: Accessible.Heading
            Accessible.name: section.title
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: rowColumn.implicitHeight + 2
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.border
            radius: Tokens.radiusLg
            Elevation { level: "sm" }
            ColumnLayout {
                id: rowColumn
                anchors.fill: parent
                anchors.margins: 1
                spacing: 0
            }
        }

        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.leftMargin: 4
            visible: section.footer.length > 0
            text: section.footer
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontCaption
            wrapMode: Text.Wrap
        }
    }
}
