import QtQuick
import Tollvane.Ui
import QtQuick.Controls.Basic
import QtQuick.Layouts

// A pushed screen: navigation bar, then scrolling or fixed content and an optional footer.
Rectangle {
    id: scaffold
    property string title
    property string backLabel
    property string backButtonId: "btn-back"
    property bool scroll: true
    property bool padded: true
    property bool refreshing: false
    property bool refreshable: false
    property Component footer: null
    property real bottomInset: 0
    default property alias content: column.data
    readonly property int clearance: Responsive.tabBarClearance(bottomInset)
    signal back()
    signal refresh()

    color: Theme.colors.background

    // The back bar only reports `back`: the screen's owner decides what going back means (a route
    // pops the navigation, which the tab's stack follows; a view outside the tabs closes itself).

    SubScreenNavBar {
        id: nav
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        title: scaffold.title
        backLabel: scaffold.backLabel
        backButtonId: scaffold.backButtonId
        onBack: scaffold.back()
    }

    Flickable {
        id: flick
        anchors.top: nav.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: footerLoader.top
        interactive: scaffold.scroll
        clip: true
        contentWidth: width
        contentHeight: scaffold.scroll ? frame.implicitHeight : height
        boundsBehavior: scaffold.refreshable ? Flickable.DragOverBounds : Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: scaffold.scroll ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

        Item {
            id: frame
            width: flick.width
            height: scaffold.scroll ? implicitHeight : flick.height
            readonly property int sidePadding: scaffold.padded ? 16 : 0
            readonly property int bottomGap: scaffold.clearance + (scaffold.scroll ? 24 : 0)
            implicitHeight: 12 + adaptive.implicitHeight + bottomGap
            AdaptiveWidth {
                id: adaptive
                x: frame.sidePadding
                y: 12
                width: frame.width - 2 * frame.sidePadding
                height: scaffold.scroll ? implicitHeight : frame.height - 12 - frame.bottomGap
                fill: !scaffold.scroll
                ColumnLayout {
                    id: column
                    width: parent.width
                    height: scaffold.scroll ? implicitHeight : parent.height
                    spacing: 0
                }
            }
        }
    }

    PullToRefresh {
        y: nav.height
        flickable: flick
        refreshing: scaffold.refreshing
        enabledRefresh: scaffold.refreshable && scaffold.scroll
        onRefresh: scaffold.refresh()
    }

    Loader {
        id: footerLoader
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        sourceComponent: scaffold.footer
        active: scaffold.footer !== null
        height: active && item ? (item as Item).implicitHeight : 0
    }
}
