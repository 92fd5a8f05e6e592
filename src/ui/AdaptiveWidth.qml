import QtQuick
import Tollvane.Ui

// Centres its content at full width up to the layout tier's maximum content width.
Item {
    id: adaptive
    default property alias content: inner.data
    property bool fill: false
    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property real contentWidth: Math.min(width, Responsive.contentMaxWidth(windowWidth))

    implicitWidth: inner.childrenRect.width
    implicitHeight: inner.implicitHeight

    Item {
        id: inner
        width: adaptive.contentWidth
        height: adaptive.fill ? adaptive.height : implicitHeight
        anchors.horizontalCenter: parent.horizontalCenter
        implicitHeight: childrenRect.height
    }
}
