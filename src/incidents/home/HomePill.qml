import QtQuick
import QtQuick.Layouts
import Tollvane.Ui

// A small rounded label in the hero card: a leading dot or icon and one line of text.
Rectangle {
    id: pill
    property string text
    property color tint: Theme.colors.primary
    property string iconName // an icon instead of the dot
    property bool tinted: false

    // From the text's natural width, so a pill squeezed on a narrow window grows back.
    implicitWidth: 20 + (iconName.length > 0 ? 14 : 8) + row.spacing + Math.ceil(metrics.advanceWidth) + 1
    implicitHeight: Math.max(row.implicitHeight + 10, 28)
    radius: height / 2
    color: tinted ? Theme.colors.tint(tint, 0x22) : Theme.colors.surfaceElevated
    border.width: 1
    border.color: tinted ? Theme.colors.tint(tint, 0x40) : Theme.colors.border
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    TextMetrics {
        id: metrics
        font: label.font
        text: pill.text
    }

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 6
        Rectangle {
            visible: pill.iconName.length === 0
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: pill.tint
        }
        Icon {
            visible: pill.iconName.length > 0
            name: pill.iconName
            size: 14
            color: pill.tint
        }
        Text {
            id: label
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: pill.text
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontCaption
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
