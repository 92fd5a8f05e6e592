pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui

// One titled group of the shortcuts sheet: the keys on the left, what they do on the right; each
// row reads as one line ("Ctrl+F: Search incidents").
ColumnLayout {
    id: group
    property string title
    property alias model: rows.model
    spacing: 6

    SectionLabel {
        Layout.fillWidth: true
        text: group.title
    }
    Repeater {
        id: rows
        RowLayout {
            id: row
            required property string title
            required property string subtitle
            Layout.fillWidth: true
            spacing: 16
            Accessible.role: Accessible.StaticText
            Accessible.name: row.title + ": " + row.subtitle
            Rectangle {
                Layout.preferredWidth: 150
                Layout.alignment: Qt.AlignTop
                implicitHeight: keys.implicitHeight + 8
                radius: 6
                color: Theme.colors.surfaceElevated
                border.width: 1
                border.color: Theme.colors.border
                Text {
                    id: keys
                    anchors.centerIn: parent
                    width: parent.width - 12
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: row.title
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontCaption
                    font.weight: Font.Bold
                    font.family: "monospace"
                }
            }
            Text {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: row.subtitle
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
            }
        }
    }
}
