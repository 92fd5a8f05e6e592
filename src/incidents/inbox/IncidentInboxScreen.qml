// The list's header, footer and rows refer to this file's ids; qmllint 6.4 cannot follow ids into
// a ListView's components, and the bound-component pragma that would let it breaks them at run time.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Incidents

// The feed with everything above it as the list header. Keys: Up/Down move the selection, Enter
// opens it, A acknowledges it, Ctrl+F searches, F5 or Ctrl+R refreshes.
Rectangle {
    id: inbox
    property int maxStatColumns: 4
    property bool refreshing: false
    readonly property InboxController controller: controller
    readonly property bool readOnly: controller.readOnly
    // A row was chosen (pointer or keyboard Enter); `open` asks for the detail to be shown.
    signal rowChosen(string key, bool open)
    signal refresh()

    objectName: "incident-inbox-screen"
    color: Theme.colors.background
    Accessible.role: Accessible.Pane
    Accessible.name: "Incidents"

    InboxController { id: controller }

    function focusList() { list.forceActiveFocus(); }
    function searchFieldOf(header: var): var { return header ? header.searchField : null; }
    function focusSearch() {
        list.positionViewAtBeginning();
        const field = searchFieldOf(list.headerItem);
        if (field)
            field.forceActiveFocus();
    }

    function requestAcknowledge(key, title) {
        if (inbox.readOnly || key.length === 0)
            return;
        if (controller.needsConfirmation(key)) {
            confirm.pendingKey = key;
            confirm.title = "Acknowledge critical incident?";
            confirm.message = title;
            confirm.confirmLabel = "1-Tap Acknowledge";
            confirm.open();
        } else {
            controller.quickAcknowledge(key);
        }
    }
    function requestBulk() {
        if (inbox.readOnly || !controller.showBulk || controller.bulkInFlight)
            return;
        // The rows counted now are the rows acknowledged on the press, whatever a refresh does meanwhile.
        const n = controller.prepareBulk();
        confirm.pendingKey = "";
        confirm.title = "Acknowledge " + n + " incidents?";
        confirm.message = "This acknowledges all unacknowledged incidents currently visible in your feed.";
        confirm.confirmLabel = "Ack all (" + n + ")";
        confirm.open();
    }

    Shortcut {
        sequences: ["Ctrl+F"]
        enabled: inbox.visible
        onActivated: inbox.focusSearch()
    }
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: inbox.visible
        onActivated: inbox.refresh()
    }

    ListView {
        id: list
        objectName: "incident-list"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        focus: true
        clip: true
        spacing: 8
        model: controller.rows
        keyNavigationEnabled: false
        boundsBehavior: Flickable.DragOverBounds
        reuseItems: true
        cacheBuffer: 400
        Accessible.role: Accessible.List
        Accessible.name: "Incident feed"
        ScrollBar.vertical: ScrollBar {}

        function step(delta) {
            inbox.controller.moveSelection(delta);
            const row = inbox.controller.selectedRow;
            if (row === 0)
                positionViewAtBeginning();
            else if (row > 0)
                positionViewAtIndex(row, ListView.Contain);
        }
        Keys.onUpPressed: step(-1)
        Keys.onDownPressed: step(1)
        Keys.onReturnPressed: inbox.openSelected()
        Keys.onEnterPressed: inbox.openSelected()
        Keys.onPressed: event => {
            if (event.key === Qt.Key_A && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
                inbox.acknowledgeSelected();
                event.accepted = true;
            }
        }

        header: Column {
            id: headerColumn
            width: list.width
            property alias searchField: inboxHeader.searchField
            topPadding: 16
            bottomPadding: 8
            // The header settles its height after the first rows are placed: while the view shows
            // any part of it, keep it whole.
            onHeightChanged: if (!list.moving && list.contentY < 0) list.positionViewAtBeginning()
            InboxHeader {
                id: inboxHeader
                width: parent.width
                controller: inbox.controller
                maxStatColumns: inbox.maxStatColumns
                onBulkRequested: inbox.requestBulk()
                onRefreshRequested: inbox.refresh()
                onLeaveSearch: list.forceActiveFocus()
            }
        }

        footer: Item {
            width: list.width
            // Room for the floating Declare button below the last row.
            height: (empty.visible ? empty.implicitHeight + 32 : 0) + Responsive.tabBarClearance(0) + 72
            EmptyState {
                id: empty
                objectName: "inbox-empty"
                visible: list.count === 0
                anchors.horizontalCenter: parent.horizontalCenter
                y: 16
                width: Math.min(parent.width, 420)
                title: controller.emptyTitle
                subtitle: controller.emptySubtitle
            }
        }

        delegate: IncidentRow {
            // A row waiting in the reuse pool keeps the text of its last incident: hidden, so that
            // neither a screen reader nor anything else finds it (the view only stops drawing it).
            property bool pooled: false
            visible: !pooled
            ListView.onPooled: pooled = true
            ListView.onReused: pooled = false
            width: list.width
            selected: key === controller.selectedKey
            readOnly: inbox.readOnly
            onClicked: {
                list.forceActiveFocus();
                inbox.rowChosen(key, true);
            }
            onAcknowledge: inbox.requestAcknowledge(key, title)
        }

    }

    PullToRefresh {
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
        flickable: list
        refreshing: inbox.refreshing
        onRefresh: inbox.refresh()
    }

    function openSelected() {
        const key = controller.selectedKey;
        if (key.length > 0 && controller.selectedRow >= 0)
            rowChosen(key, true);
    }
    function acknowledgeSelected() {
        const row = controller.selectedRow;
        if (row < 0)
            return;
        const key = controller.selectedKey;
        if (controller.canAcknowledge(key))
            requestAcknowledge(key, controller.titleOf(key));
    }

    ConfirmDialog {
        id: confirm
        property string pendingKey
        onAccepted: {
            if (pendingKey.length > 0)
                inbox.controller.quickAcknowledge(pendingKey);
            else
                inbox.controller.bulkAcknowledge();
        }
        onClosed: inbox.focusList()
    }
}
