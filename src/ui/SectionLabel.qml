import QtQuick
import Tollvane.Ui

// A small upper heading above a group of content.
Text {
    textFormat: Text.PlainText
    color: Theme.colors.textMuted
    font.pixelSize: Tokens.fontCaption
    font.weight: Font.Bold
    font.letterSpacing: 0.8
    topPadding: 4
    bottomPadding: 8
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
