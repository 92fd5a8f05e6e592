import QtQuick
import Tollvane.Ui

// A small status label in a tone: success, warning, danger, primary or muted.
Rectangle {
    id: pill
    property string text
    property string tone: "primary"
    readonly property color toneColor: tone === "danger" ? Theme.colors.danger
        : tone === "warning" ? Theme.colors.warning
        : tone === "success" ? Theme.colors.success
        : tone === "muted" ? Theme.colors.textMuted
        : Theme.colors.primary

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: Theme.colors.tint(toneColor, 0x22)
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: pill.text
        color: pill.toneColor
        font.pixelSize: Tokens.fontCaption
        font.weight: Font.Bold
    }
}
