import QtQuick
import QtQuick.Layouts
import Tollvane.Ui

// One explorer metric; pressing it expands it (one at a time).
Rectangle {
    id: card
    required property string key
    required property string name
    required property string subtitle
    required property string badge
    required property string detail
    property bool expanded: false
    signal toggle()

    objectName: "metric-" + key
    implicitHeight: column.implicitHeight + 24
    radius: Tokens.radiusMd
    color: Theme.colors.surface
    border.width: expanded ? 2 : 1
    border.color: expanded ? Theme.colors.primary : Theme.colors.border
    Accessible.role: Accessible.Button
    Accessible.name: name

    TapHandler { onTapped: card.toggle() }

    ColumnLayout {
        id: column
        x: 12
        y: 12
        width: card.width - 24
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.name
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontBody
                    font.weight: Font.DemiBold
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: card.expanded ? 3 : 1
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.subtitle
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    elide: Text.ElideRight
                }
            }
            Chip { label: card.badge }
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: card.expanded
            text: card.detail
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontCaption
            wrapMode: Text.Wrap
        }
    }
}
