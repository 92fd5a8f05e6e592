// qmllint disable deferred-property-id
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Incidents

// Everything above the rows: title, counters, who is on call, search, filters and the feed bar.
ColumnLayout {
    id: header
    required property InboxController controller
    property int maxStatColumns: 4
    property alias searchField: search.input
    signal bulkRequested()
    signal refreshRequested()
    signal leaveSearch()

    readonly property var counts: AppContext.feed.counts
    readonly property var onCall: AppContext.feed.onCallNow
    readonly property var kindChips: [
        { label: "All kinds", value: "" }, { label: "Alerts", value: "alert" }, { label: "Uptime", value: "uptime" },
        { label: "Declared", value: "declared" }, { label: "SLO", value: "slo" }
    ]
    spacing: 12

    ScreenHeader {
        Layout.fillWidth: true
        compact: true
        title: "Incidents"
        subtitle: "Acknowledge, filter, and open detail."
        // In the inbox's own header, so it never lies over a row or the detail's controls.
        trailing: header.controller.readOnly ? null : declareButton
    }

    Component {
        id: declareButton
        PrimaryButton {
            id: declare
            objectName: "btn-declare-incident"
            label: "Declare"
            Accessible.name: "Declare new incident"
            leftPadding: 14
            rightPadding: 16
            onClicked: AppContext.navigation.navigateIncidentsScreen("Declare")
            contentItem: Row {
                spacing: 6
                Icon { name: "plus"; size: 18; color: Theme.colors.onPrimary; anchors.verticalCenter: parent.verticalCenter }
                Text {
                    textFormat: Text.PlainText
                    text: "Declare"
                    color: Theme.colors.onPrimary
                    font.pixelSize: Tokens.fontBody
                    font.weight: Font.Bold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
    }

    StatGrid {
        Layout.fillWidth: true
        maxColumns: header.maxStatColumns
        StatTile {
            objectName: "inbox-stat-firing"
            label: "Firing"; value: header.counts.firing || 0; tone: "danger"; pressable: true
            onPress: AppContext.feed.statusFilter = "active"
        }
        StatTile {
            objectName: "inbox-stat-investigating"
            label: "Investigating"; value: header.counts.investigating || 0; tone: "warning"; pressable: true
            onPress: AppContext.feed.statusFilter = "active"
        }
        StatTile {
            objectName: "inbox-stat-acked"
            label: "Acked"; value: header.counts.acknowledged || 0; tone: "primary"; pressable: true
            onPress: AppContext.feed.statusFilter = "all"
        }
        StatTile {
            objectName: "inbox-stat-resolved"
            label: "Resolved"; value: header.counts.resolved || 0; tone: "default"; pressable: true
            onPress: AppContext.feed.statusFilter = "all"
        }
    }

    AbstractButton {
        id: onCallStrip
        objectName: "inbox-on-call"
        Layout.fillWidth: true
        visible: header.onCall.enabled === true
        padding: 12
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Accessible.name: "On call: " + header.controller.onCallText
        Accessible.onPressAction: clicked()
        onClicked: header.controller.openOnCall()
        background: Rectangle {
            radius: Tokens.radiusMd
            color: onCallStrip.hovered ? Theme.colors.surfaceElevated : Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.border
        }
        contentItem: RowLayout {
            spacing: 10
            Icon { name: "calendar-clock"; size: 18; color: Theme.colors.primary }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: header.controller.onCallText
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                text: header.onCall.timezone || ""
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
            }
            Icon { name: "chevron-right"; size: 16; color: Theme.colors.textMuted }
        }
    }

    // A link named an incident that has not arrived; it opens by itself when it does.
    CalloutCard {
        objectName: "inbox-link-notice"
        Layout.fillWidth: true
        visible: AppContext.links.notice.length > 0
        tone: "info"
        title: "Waiting for a linked incident"
        message: AppContext.links.notice
        pressable: true
        Accessible.name: "Dismiss: " + AppContext.links.notice
        onPress: AppContext.links.dismissNotice()
    }

    CalloutCard {
        objectName: "inbox-rotation-paused"
        Layout.fillWidth: true
        visible: header.onCall.enabled !== true
        tone: "warning"
        title: "On-call rotation paused"
        message: "Enable weekly rotation so alerts page the right responders."
        pressable: true
        onPress: header.controller.openOnCall()
    }

    FormField {
        id: search
        Layout.fillWidth: true
        inputId: "inbox-search"
        placeholder: "Search incidents, services, severity…"
        text: header.controller.searchText
        onTextChanged: header.controller.searchText = text
        HoverHandler { id: searchHover }
        ToolTip.visible: searchHover.hovered && search.text.length === 0
        ToolTip.delay: 800
        ToolTip.text: "Search (Ctrl+F)"
        Keys.onDownPressed: header.leaveSearch()
        Keys.onEscapePressed: event => {
            if (search.text.length > 0)
                search.text = "";
            header.leaveSearch();
        }
        Icon {
            name: "search"
            size: 16
            color: Theme.colors.textMuted
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.top: parent.top
            anchors.topMargin: (search.input.height - 16) / 2
        }
        Component.onCompleted: search.input.rightPadding = 36
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8
        Chip {
            objectName: "filter-active"
            label: "Active"; pressable: true
            selected: AppContext.feed.statusFilter === "active"
            onPress: AppContext.feed.statusFilter = "active"
        }
        Chip {
            objectName: "filter-all"
            label: "All"; pressable: true
            selected: AppContext.feed.statusFilter === "all"
            onPress: AppContext.feed.statusFilter = "all"
        }
        Rectangle { width: 1; height: 28; color: Theme.colors.border }
        Repeater {
            model: header.kindChips
            Chip {
                required property var modelData
                objectName: "filter-kind-" + (modelData.value || "all")
                label: modelData.label
                pressable: true
                selected: AppContext.feed.kindFilter === modelData.value
                onPress: AppContext.feed.kindFilter = modelData.value
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 4
        spacing: 8
        SectionLabel { text: "Feed"; Layout.fillWidth: true }
        ToolButton {
            id: refreshButton
            objectName: "btn-inbox-refresh"
            implicitWidth: 36
            implicitHeight: 36
            focusPolicy: Qt.NoFocus
            Accessible.name: "Refresh"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Refresh (F5 or Ctrl+R)"
            onClicked: header.refreshRequested()
            contentItem: Icon { name: "refresh-cw"; size: 16; color: Theme.colors.textMuted }
            background: Rectangle {
                radius: Tokens.radiusSm
                color: refreshButton.hovered ? Theme.colors.surfaceElevated : "transparent"
            }
        }
        PrimaryButton {
            objectName: "btn-bulk-ack-all"
            visible: header.controller.showBulk
            label: header.controller.bulkText
            disabled: header.controller.bulkInFlight
            implicitHeight: 34
            focusPolicy: Qt.NoFocus
            onClicked: header.bulkRequested()
        }
    }
}
