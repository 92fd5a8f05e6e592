import QtQuick
import Tollvane.Ui
import QtQuick.Layouts

// A surface with a border, rounded corners and a light shadow; content is laid out in a column.
Item {
    id: card
    default property alias content: body.data
    property int padding: 16
    property int spacing: 8
    property int bottomGap: 12

    implicitWidth: body.implicitWidth + 2 * padding
    implicitHeight: frame.height + bottomGap

    Rectangle {
        id: frame
        anchors.left: parent.left
        anchors.right: parent.right
        height: body.implicitHeight + 2 * card.padding
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        radius: Tokens.radiusLg
        Elevation { level: "sm" }

        ColumnLayout {
            id: body
            anchors.fill: parent
            anchors.margins: card.padding
            spacing: card.spacing
        }
    }
}
