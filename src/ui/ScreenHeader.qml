import QtQuick
import Tollvane.Ui
import QtQuick.Layouts

// A screen's title block with an optional subtitle and trailing element.
Item {
    id: header
    property string title
    property string subtitle
    property bool compact: false
    property Component trailing: null

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + (compact ? 12 : 16)

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: header.title
                color: Theme.colors.textPrimary
                font.pixelSize: header.compact ? Tokens.fontTitle : Tokens.fontLargeTitle
                font.weight: Font.ExtraBold
                font.letterSpacing: header.compact ? -0.3 : -0.5
                wrapMode: Text.Wrap
                Accessible.role: header.compact ? Accessible.StaticText : Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: text.length > 0
                text: header.subtitle
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontBody
                wrapMode: Text.Wrap
            }
        }
        Loader {
            Layout.alignment: Qt.AlignTop
            sourceComponent: header.trailing
            active: header.trailing !== null
        }
    }
}
