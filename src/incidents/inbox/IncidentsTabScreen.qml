import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Incidents

// The Incidents tab's first screen. From 768 wide: the inbox as a master pane beside the selected
// incident's detail; narrower: the inbox alone, a chosen row opening the Detail route.
Item {
    id: tab
    property var routeParams: ({})
    property string routeTab
    readonly property bool split: inbox.controller.split
    readonly property bool hasDetail: AppContext.selection.hasDetail
    // The detail as the split pane shows it (no back bar), from the module that owns it.
    readonly property url detailPane: Routes.url("DetailPane")

    objectName: "incidents-tab-screen"

    function autoSelect() {
        // A linked incident that is on its way is not replaced by another one meanwhile.
        if (split && visible && !AppContext.links.awaitingIncident)
            inbox.controller.autoSelect();
    }
    onSplitChanged: autoSelect()
    onVisibleChanged: {
        autoSelect();
        if (visible)
            inbox.focusList();
    }
    Component.onCompleted: {
        autoSelect();
        inbox.focusList();
    }
    Connections {
        target: AppContext.feed.incidents
        function onCountChanged() { tab.autoSelect(); }
    }
    Connections {
        target: AppContext.selection
        function onSelectedKeyChanged() { if (AppContext.selection.selectedKey.length === 0) tab.autoSelect(); }
    }
    Connections {
        target: AppContext.links
        function onAwaitingIncidentChanged() { tab.autoSelect(); }
    }
    Binding { target: inbox.controller; property: "windowWidth"; value: tab.Window.width > 0 ? tab.Window.width : tab.width }
    Binding { target: inbox.controller; property: "availableWidth"; value: tab.width }

    IncidentInboxScreen {
        id: inbox
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: inbox.controller.masterWidth
        maxStatColumns: tab.split ? 2 : 4
        refreshing: inbox.controller.refreshing
        onRefresh: inbox.controller.refresh()
        onRowChosen: (key, open) => {
            if (tab.split)
                AppContext.selection.selectKey(key);
            else
                AppContext.selection.openIncident(key, "Incidents", "Detail");
        }
    }

    Rectangle {
        id: divider
        visible: tab.split
        anchors.left: inbox.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Theme.colors.border
    }

    Item {
        id: detailArea
        objectName: "incident-detail-pane"
        visible: tab.split
        anchors.left: divider.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Loader {
            id: detailLoader
            anchors.fill: parent
            active: tab.split && tab.hasDetail && Routes.has("DetailPane")
            source: tab.detailPane
        }
        SplitPanePlaceholder {
            anchors.fill: parent
            visible: !detailLoader.active
            waitingText: AppContext.links.waitingText
        }
    }
}
