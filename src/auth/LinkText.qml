import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui

// An inline text action in the primary colour.
AbstractButton {
    id: link
    property string label
    property int pixelSize: Tokens.fontBody
    focusPolicy: Qt.StrongFocus
    padding: 4
    opacity: enabled ? (pressed ? 0.6 : 1) : 0.45
    Accessible.role: Accessible.Link
    Accessible.name: label
    Accessible.onPressAction: link.clicked()
    Keys.onReturnPressed: if (enabled) link.clicked()
    Keys.onEnterPressed: if (enabled) link.clicked()
    contentItem: Text {
        textFormat: Text.PlainText
        text: link.label
        color: Theme.colors.primary
        font.pixelSize: link.pixelSize
        font.weight: Font.DemiBold
        font.underline: link.visualFocus || link.hovered
        wrapMode: Text.WordWrap
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
