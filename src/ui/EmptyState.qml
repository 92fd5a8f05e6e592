import QtQuick
import Tollvane.Ui
import QtQuick.Layouts

// Shown where a list has nothing to show.
Item {
    id: empty
    property string title
    property string subtitle
    property string iconName: "leaf"

    implicitWidth: column.implicitWidth + 64
    implicitHeight: column.implicitHeight + 64
    Accessible.role: Accessible.StaticText
    Accessible.name: title
    Accessible.description: subtitle

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 420)
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 64
            implicitHeight: 64
            radius: 14
            color: Theme.colors.primaryMuted
            Icon {
                anchors.centerIn: parent
                name: empty.iconName
                size: 28
                color: Theme.colors.primary
            }
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: empty.title
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontHeadline
            font.weight: Font.ExtraBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(300, column.width)
            visible: text.length > 0
            text: empty.subtitle
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
