import QtQuick
import QtQuick.Layouts
import Tollvane.Ui

// One chart: title, "Peak … · Latest …" and the bars (an empty block without buckets).
Rectangle {
    id: card
    property string title
    property string header
    property var bars: []
    property color barColor: Theme.colors.primary
    property string sparkId

    implicitHeight: column.implicitHeight + 24
    radius: Tokens.radiusLg
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.border

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: card.width - 24
        spacing: 8
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: card.title
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontBody
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            objectName: card.sparkId + "-header"
            Layout.fillWidth: true
            Layout.topMargin: -4
            text: card.header
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontCaption
            wrapMode: Text.Wrap
        }
        Sparkline {
            objectName: card.bars.length > 0 ? card.sparkId : card.sparkId + "-empty"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            bars: card.bars
            barColor: card.barColor
        }
    }
}
