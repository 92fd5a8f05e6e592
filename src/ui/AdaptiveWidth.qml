import QtQuick
import Tollvane.Ui

// Centres its content at full width up to the layout tier's maximum content width.
Item {
    id: adaptive
    default property alias content: inner.data
    property bool fill: false
    // Off for full-bleed content: it takes the whole width on every tier.
    property bool limited: true
    readonly property real windowWidth: Window.width > 0 ? Window.width : width
    readonly property real contentWidth: limited ? Math.min(width, Responsive.contentMaxWidth(windowWidth)) : width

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
