pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Observe.Status

// One uptime check: 90-day availability and its recent probe runs with their timing phases.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    readonly property string checkState: routeParams.state || ""
    objectName: "uptime-detail-screen"
    title: routeParams.name || "Uptime"
    backLabel: "Status"
    refreshable: true
    refreshing: controller.refreshing
    onRefresh: controller.refresh()
    onBack: AppContext.navigation.pop()
    Accessible.role: Accessible.Pane
    Accessible.name: title

    UptimeDetailController {
        id: controller
        checkId: screen.routeParams.checkId || ""
    }

    ErrorBanner {
        objectName: "uptime-error-banner"
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        visible: controller.error.length > 0
        message: controller.error
        retryable: true
        onRetry: controller.reload()
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        implicitHeight: head.implicitHeight + 24
        radius: Tokens.radiusLg
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        ColumnLayout {
            id: head
            x: 12
            y: 12
            width: parent.width - 24
            spacing: 8
            RowLayout {
                spacing: 10
                StatusPill { text: screen.checkState.toUpperCase(); good: screen.checkState === "up" }
                Text {
                    textFormat: Text.PlainText
                    objectName: "uptime-availability"
                    text: controller.availability
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontTitle
                    font.weight: Font.ExtraBold
                }
            }
            TextEdit {
                objectName: "uptime-url"
                Layout.fillWidth: true
                text: screen.routeParams.url || ""
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                color: Theme.colors.textMuted
                selectionColor: Theme.colors.primaryMuted
                font.pixelSize: Tokens.fontBody
            }
        }
    }
    StatGrid {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        maxColumns: 3
        StatTile { objectName: "uptime-tile-total"; label: "Total probes"; value: controller.total; tone: "primary" }
        StatTile { objectName: "uptime-tile-up"; label: "Up"; value: controller.up; tone: "success" }
        StatTile { objectName: "uptime-tile-down"; label: "Down"; value: controller.down; tone: "danger" }
    }
    SectionLabel {
        objectName: "uptime-runs-label"
        Layout.fillWidth: true
        text: "Recent probe runs (" + controller.shownCount + ")"
    }
    Flow {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        spacing: 8
        Chip { objectName: "chip-uptime-all"; label: "All"; pressable: true; selected: controller.filter === "all"; onPress: controller.filter = "all" }
        Chip { objectName: "chip-uptime-up"; label: "Up (" + controller.up + ")"; pressable: true; selected: controller.filter === "up"; onPress: controller.filter = "up" }
        Chip { objectName: "chip-uptime-down"; label: "Down (" + controller.down + ")"; pressable: true; selected: controller.filter === "down"; onPress: controller.filter = "down" }
    }
    Spinner {
        Layout.alignment: Qt.AlignHCenter
        visible: controller.loading && !controller.refreshing
    }
    EmptyState {
        objectName: "uptime-empty"
        Layout.fillWidth: true
        visible: !(controller.loading && !controller.refreshing) && controller.results.count === 0
        iconName: "clock"
        title: "No probe results"
        subtitle: "Probe runs will appear here after the next scheduled check."
    }
    Repeater {
        model: controller.results
        delegate: Rectangle {
            id: probe
            required property string key
            required property bool ok
            required property string line
            required property string failure
            required property string traceId
            objectName: "probe-" + key
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            implicitHeight: body.implicitHeight + 24
            radius: Tokens.radiusMd
            color: Theme.colors.surface
            border.width: 1
            border.color: Theme.colors.border
            ColumnLayout {
                id: body
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 4
                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    StatusPill { text: probe.ok ? "UP" : "DOWN"; good: probe.ok }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: probe.line
                        color: Theme.colors.textPrimary
                        font.pixelSize: Tokens.fontCaption
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    visible: probe.failure.length > 0
                    text: probe.failure
                    color: Theme.colors.danger
                    font.pixelSize: Tokens.fontCaption
                    wrapMode: Text.Wrap
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "probe-trace-" + probe.key
                    Layout.fillWidth: true
                    visible: probe.traceId.length > 0
                    text: controller.copiedTraceId === probe.traceId ? "Copied trace ID" : "Trace: " + probe.traceId
                    color: Theme.colors.primary
                    font.pixelSize: Tokens.fontCaption
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    TapHandler { onTapped: controller.copyTraceId(probe.traceId) }
                }
            }
        }
    }
}
