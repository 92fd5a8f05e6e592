import QtQuick
import Tollvane.Ui

// A small rounded label: the text in `tone`, on `fill` (the tone at alpha 0x22 unless given).
Rectangle {
    id: pill
    property string text
    property color tone: Theme.colors.primary
    property color fill: Theme.colors.tint(tone, 0x22)
    property bool strong: true

    implicitWidth: label.implicitWidth + 20
    implicitHeight: label.implicitHeight + 8
    radius: height / 2
    color: fill
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        textFormat: Text.PlainText
        anchors.centerIn: parent
        width: Math.min(implicitWidth, pill.width - 20)
        text: pill.text
        color: pill.tone
        font.pixelSize: 11
        font.weight: pill.strong ? Font.Bold : Font.DemiBold
        font.letterSpacing: 0.6
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
