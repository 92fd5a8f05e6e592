import QtQuick
import Tollvane.Ui

// A small upper-case status pill in a tone's colour: success, warning, anything else primary.
Rectangle {
    id: pill
    property string text
    property string tone: "primary"
    readonly property color toneColor: tone === "success" ? Theme.colors.success
        : tone === "warning" ? Theme.colors.warning : Theme.colors.primary

    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: Qt.alpha(toneColor, 0.15)
    border.width: 1
    border.color: toneColor
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        text: pill.text
        color: pill.toneColor
        font.pixelSize: Tokens.fontTabBar
        font.weight: Font.Bold
    }
}
