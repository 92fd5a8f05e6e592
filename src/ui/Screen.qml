import QtQuick
import Tollvane.Ui
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The frame of a tab's screen: background, padding, content width and optional pull-to-refresh.
Rectangle {
    id: screen
    default property alias content: column.data
    property bool scroll: true
    property bool fullBleed: false
    property bool refreshing: false
    property bool refreshable: false
    property real bottomInset: 0
    property int contentSpacing: 0
    readonly property int clearance: Responsive.tabBarClearance(bottomInset)
    signal refresh()

    color: Theme.colors.background

    Flickable {
        id: flick
        anchors.fill: parent
        interactive: screen.scroll
        clip: true
        contentWidth: width
        contentHeight: screen.scroll ? frame.implicitHeight : height
        boundsBehavior: screen.refreshable ? Flickable.DragOverBounds : Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: screen.scroll ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Item {
            id: frame
            width: flick.width
            height: screen.scroll ? implicitHeight : flick.height
            // Scrolling screens keep their side padding even full-bleed; fixed full-bleed ones have none.
            readonly property int sidePadding: screen.scroll || !screen.fullBleed ? 16 : 0
            readonly property int topGap: screen.scroll && !screen.fullBleed ? 16 : 0
            readonly property int bottomGap: screen.scroll ? screen.clearance + 24 : screen.clearance
            implicitHeight: topGap + adaptive.implicitHeight + bottomGap

            AdaptiveWidth {
                id: adaptive
                x: frame.sidePadding
                y: frame.topGap
                width: frame.width - 2 * frame.sidePadding
                height: screen.scroll ? implicitHeight : frame.height - frame.topGap - frame.bottomGap
                fill: !screen.scroll
                limited: !screen.fullBleed
                ColumnLayout {
                    id: column
                    width: parent.width
                    height: screen.scroll ? implicitHeight : parent.height
                    spacing: screen.contentSpacing
                }
            }
        }
    }

    PullToRefresh {
        flickable: flick
        refreshing: screen.refreshing
        enabledRefresh: screen.refreshable && screen.scroll
        onRefresh: screen.refresh()
    }
}
