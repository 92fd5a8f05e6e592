import QtQuick
import Tollvane.Ui

// A pressable card of the previews; pressing it outside its own controls toggles it. Expanded (or
// the keyboard's current item) it draws a primary border.
Rectangle {
    id: card
    default property alias content: body.data
    property bool expanded: false
    property bool current: false
    signal toggle()

    implicitHeight: body.implicitHeight + 24
    radius: Tokens.radiusMd
    color: Theme.colors.surface
    border.width: expanded || current ? 2 : 1
    border.color: expanded || current ? Theme.colors.primary : Theme.colors.border
    Accessible.role: Accessible.ListItem
    Accessible.name: objectName

    TapHandler {
        onTapped: card.toggle()
    }
    Column {
        id: body
        x: 12
        y: 12
        width: card.width - 24
        spacing: 8
    }
}
