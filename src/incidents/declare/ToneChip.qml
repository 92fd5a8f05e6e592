import QtQuick
import Tollvane.Ui

// A choice chip whose selected fill is the given tone's colour (white text on it).
Chip {
    id: chip
    property string tone: "primary"
    readonly property color toneColor: tone === "danger" ? Theme.colors.danger
        : tone === "warning" ? Theme.colors.warning
        : tone === "success" ? Theme.colors.success
        : tone === "muted" ? Theme.colors.textMuted
        : Theme.colors.primary

    pressable: true
    Accessible.name: label
    background: Rectangle {
        radius: height / 2
        color: chip.selected ? chip.toneColor : Theme.colors.surface
        border.width: chip.visualFocus ? 2 : 1
        border.color: chip.visualFocus ? Theme.colors.primary : chip.selected ? chip.toneColor : Theme.colors.border
        opacity: chip.enabled ? 1 : 0.55
    }
    contentItem: Text {
        textFormat: Text.PlainText
        text: chip.label
        color: chip.selected ? "#FFFFFF" : Theme.colors.textPrimary
        font.pixelSize: Tokens.fontCaption
        font.weight: Font.Bold
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
