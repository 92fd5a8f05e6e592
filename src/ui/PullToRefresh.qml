import QtQuick
import Tollvane.Ui

// Pull-down indicator for a Flickable: dragging past the threshold and letting go asks for a refresh.
Item {
    id: pull
    required property Flickable flickable
    property bool refreshing: false
    property bool enabledRefresh: true
    readonly property real threshold: 72
    signal refresh()

    width: flickable.width
    // How far the content is pulled below its top (a list header makes originY negative).
    height: Math.max(0, flickable.originY - flickable.contentY)
    visible: enabledRefresh && (refreshing || height > 4)
    property bool armed: false

    Spinner {
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(8, pull.height / 2 - height / 2)
        color: Theme.colors.primary
        opacity: pull.refreshing ? 1 : Math.min(1, pull.height / pull.threshold)
        visible: pull.visible
    }

    Connections {
        target: pull.flickable
        function onContentYChanged() {
            if (pull.enabledRefresh && pull.flickable.dragging && pull.height > pull.threshold)
                pull.armed = true;
        }
        function onDraggingChanged() {
            if (!pull.flickable.dragging && pull.armed) {
                pull.armed = false;
                if (!pull.refreshing)
                    pull.refresh();
            }
        }
    }
}
