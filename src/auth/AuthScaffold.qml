import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui

// The frame of every signed-out screen: background, a scrolling column at most 460 wide, centred.
Rectangle {
    id: scaffold
    property string contentAlign: "center"
    default property alias content: column.data
    property alias flickable: flick

    color: Theme.colors.background

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 32)
        boundsBehavior: contentHeight > height ? Flickable.DragOverBounds : Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded; visible: false }

        Column {
            id: column
            width: Math.min(460, flick.width - 32)
            x: (flick.width - width) / 2
            y: scaffold.contentAlign === "top" ? 16
               : Math.max(16, (flick.height - implicitHeight) / 2)
            spacing: 16
        }
    }
}
