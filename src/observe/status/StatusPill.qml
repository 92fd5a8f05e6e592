import QtQuick
import Tollvane.Ui

// A small tinted pill: success or danger.
Rectangle {
    id: pill
    property string text
    property bool good: true
    readonly property color toneColor: good ? Theme.colors.success : Theme.colors.danger
    implicitWidth: label.implicitWidth + 16
    implicitHeight: label.implicitHeight + 6
    radius: height / 2
    color: Theme.colors.tint(toneColor, 0x26)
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
