// The list's header, footer and rows refer to this file's ids; qmllint 6.4 cannot follow ids into
// a ListView's components, and the bound-component pragma that would let it breaks them at run time.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Observe.Telemetry

// The logs or traces preview: scope, window and filter above the received items, one expanded at a
// time. Keys: Ctrl+F filters, Up/Down move between items, Enter expands, Ctrl+C copies the
// expanded item, F5 or Ctrl+R reloads.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    property string kind: "logs"
    readonly property bool traces: kind === "traces"
    // Opened from an incident's panels: scoped to it, back to it.
    readonly property bool fromIncident: routeTab === "Incidents"
    readonly property string prefix: traces ? "traces" : "logs"
    readonly property TelemetryPreviewController controller: controller

    objectName: traces ? "traces-preview-screen" : "logs-preview-screen"
    title: routeParams.title || (traces ? "Traces" : "Logs")
    backLabel: routeParams.backLabel || (fromIncident ? "Incident" : "Observe")
    scroll: false
    padded: false
    onBack: AppContext.navigation.pop()
    Accessible.role: Accessible.Pane
    Accessible.name: title

    TelemetryPreviewController {
        id: controller
        kind: screen.kind
        lockToIncident: screen.routeParams.lockToIncident === true || screen.fromIncident
        routeParams: screen.routeParams
    }
    Component.onCompleted: controller.start()

    // Shown and on top of its stack (or outside any stack).
    readonly property bool active: visible && (StackView.view === null || StackView.status === StackView.Active)

    function filterFieldOf(header: var): var { return header ? header.filterField : null; }
    function focusFilter() {
        list.positionViewAtBeginning();
        const field = filterFieldOf(list.headerItem);
        if (field)
            field.input.forceActiveFocus();
    }
    function step(delta) {
        const next = Math.max(0, Math.min(list.count - 1, list.currentIndex + delta));
        list.currentIndex = next;
        list.positionViewAtIndex(next, ListView.Contain);
        list.forceActiveFocus();
    }
    function expandCurrent() {
        const key = controller.keyAt(list.currentIndex);
        if (key.length > 0)
            controller.toggleExpanded(key);
    }

    Shortcut {
        sequences: ["Ctrl+F"]
        enabled: screen.active
        onActivated: screen.focusFilter()
    }
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: screen.active
        onActivated: controller.reload()
    }
    Shortcut {
        sequences: ["Ctrl+C"]
        enabled: screen.active && list.activeFocus && controller.expandedKey.length > 0
        onActivated: controller.copyExpanded()
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        ListView {
            id: list
            objectName: screen.prefix + "-list"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            focus: true
            clip: true
            spacing: 8
            currentIndex: -1
            model: controller.items
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            boundsBehavior: Flickable.DragOverBounds
            reuseItems: true
            cacheBuffer: 400
            Accessible.role: Accessible.List
            Accessible.name: screen.traces ? "Spans" : "Log lines"
            ScrollBar.vertical: ScrollBar {}

            Keys.onUpPressed: screen.step(-1)
            Keys.onDownPressed: screen.step(1)
            Keys.onReturnPressed: screen.expandCurrent()
            Keys.onEnterPressed: screen.expandCurrent()

            header: Column {
                width: list.width
                property alias filterField: filterField
                topPadding: 4
                bottomPadding: 8
                spacing: 8
                onHeightChanged: if (!list.moving && list.contentY < 0) list.positionViewAtBeginning()

                ErrorBanner {
                    objectName: screen.prefix + "-error-banner"
                    width: parent.width
                    visible: controller.error.length > 0
                    message: controller.error
                    retryable: true
                    onRetry: controller.reload()
                }
                SectionLabel {
                    width: parent.width
                    text: screen.traces ? "Trace search & spans" : "Live log search"
                    bottomPadding: 0
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: screen.prefix + "-summary"
                    width: parent.width
                    text: controller.summary
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    wrapMode: Text.Wrap
                }
                FormField {
                    id: filterField
                    width: parent.width
                    inputId: "input-" + screen.prefix + "-filter"
                    placeholder: screen.traces ? "Search operation name or trace ID…"
                                               : "Filter log message, service, severity…"
                    text: controller.query
                    onTextChanged: controller.query = text
                    Keys.onDownPressed: screen.step(1)
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: screen.traces
                            ? [{ key: "all", label: "All" }, { key: "errors", label: "Errors only" },
                               { key: "slow", label: "Slow (≥500ms)" }]
                            : [{ key: "all", label: "All levels" }, { key: "error", label: "ERROR" },
                               { key: "warn", label: "WARN" }, { key: "info", label: "INFO" }]
                        delegate: Chip {
                            required property var modelData
                            objectName: "chip-" + screen.prefix + "-filter-" + modelData.key
                            label: modelData.label
                            pressable: true
                            selected: controller.filter === modelData.key
                            onPress: controller.filter = modelData.key
                        }
                    }
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: controller.windowPresets
                        delegate: Chip {
                            required property var modelData
                            objectName: "chip-" + screen.prefix + "-window-" + modelData.minutes
                            label: modelData.label
                            pressable: true
                            selected: controller.chosenWindow === modelData.minutes
                            onPress: controller.setWindow(modelData.minutes)
                        }
                    }
                }
                EnvironmentChipPicker {
                    width: parent.width
                    visible: controller.showEnvPicker
                    idPrefix: "chip-" + screen.prefix + "-env"
                    envs: controller.envs
                    env: controller.env
                    onSelect: name => controller.setEnv(name)
                }
                Spinner {
                    objectName: screen.prefix + "-spinner"
                    visible: controller.loading && !controller.refreshing
                    anchors.horizontalCenter: parent.horizontalCenter
                }
            }

            footer: Item {
                width: list.width
                height: (empty.visible ? empty.implicitHeight + 32 : 0) + screen.clearance + 24
                EmptyState {
                    id: empty
                    objectName: screen.prefix + "-empty"
                    visible: list.count === 0 && !controller.loading
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 16
                    width: Math.min(parent.width, 460)
                    iconName: "search"
                    title: screen.traces ? "No matching traces" : "No matching logs"
                    subtitle: controller.emptyText
                }
            }

            delegate: screen.traces ? spanCard : logCard
        }

        PullToRefresh {
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            flickable: list
            refreshing: controller.refreshing
            onRefresh: controller.refresh()
        }
    }

    Component {
        id: logCard
        TelemetryCard {
            id: card
            required property int index
            required property string key
            required property string ts
            required property string severity
            required property string preview
            required property string message
            required property bool shortened
            objectName: "log-line-" + index
            width: list.width
            expanded: controller.expandedKey === key
            current: list.currentIndex === index && list.activeFocus
            onToggle: {
                list.currentIndex = index;
                controller.toggleExpanded(key);
            }
            LogLineView {
                width: parent.width
                severity: card.severity
                preview: card.preview
                message: card.message
                shortened: card.shortened
                onCopyRequested: controller.copyMessage(card.key)
            }
            RowLayout {
                visible: card.expanded
                width: parent.width
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.ts + " · " + controller.scopeLabel
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    elide: Text.ElideRight
                }
                PrimaryButton {
                    objectName: "btn-logs-copy-line"
                    variant: "ghost"
                    label: "Copy log line"
                    onClicked: controller.copyLogLine(card.key)
                }
            }
        }
    }

    Component {
        id: spanCard
        TelemetryCard {
            id: card
            required property int index
            required property string key
            required property string traceId
            required property string operation
            required property real durationMs
            required property real errorCount
            required property int barPercent
            required property string tone
            readonly property color toneColor: tone === "danger" ? Theme.colors.danger
                                             : tone === "warning" ? Theme.colors.warning : Theme.colors.primary
            objectName: "span-" + index
            width: list.width
            expanded: controller.expandedKey === key
            current: list.currentIndex === index && list.activeFocus
            onToggle: {
                list.currentIndex = index;
                controller.toggleExpanded(key);
            }
            RowLayout {
                width: parent.width
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.operation
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontBody
                    font.weight: Font.DemiBold
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: card.expanded ? 4 : 1
                    elide: Text.ElideRight
                }
                Rectangle {
                    radius: height / 2
                    implicitWidth: pill.implicitWidth + 16
                    implicitHeight: pill.implicitHeight + 6
                    color: Theme.colors.tint(card.errorCount > 0 ? Theme.colors.danger : Theme.colors.primary, 0x24)
                    Text {
                        id: pill
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        text: card.durationMs + " ms"
                        color: card.errorCount > 0 ? Theme.colors.danger : Theme.colors.primary
                        font.pixelSize: Tokens.fontCaption
                        font.weight: Font.Bold
                    }
                }
            }
            Rectangle {
                width: parent.width
                height: 6
                radius: 3
                color: Theme.colors.border
                Rectangle {
                    objectName: "span-bar-" + card.index
                    width: parent.width * card.barPercent / 100
                    height: parent.height
                    radius: 3
                    color: card.toneColor
                }
            }
            RowLayout {
                width: parent.width
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.traceId
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    text: card.errorCount > 0 ? card.errorCount + " err" : "OK"
                    color: card.errorCount > 0 ? Theme.colors.danger : Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    font.weight: Font.Bold
                }
            }
            Column {
                visible: card.expanded
                width: parent.width
                spacing: 6
                SectionLabel { text: "Trace ID"; bottomPadding: 0 }
                TextEdit {
                    width: parent.width
                    text: card.traceId
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.WrapAnywhere
                    color: Theme.colors.textPrimary
                    selectionColor: Theme.colors.primaryMuted
                    font.family: "monospace"
                    font.pixelSize: 12
                }
                Row {
                    spacing: 8
                    PrimaryButton {
                        objectName: "btn-traces-copy-id"
                        variant: "ghost"
                        label: controller.copiedTraceId === card.traceId ? "Copied" : "Copy trace ID"
                        onClicked: controller.copyTraceId(card.traceId)
                    }
                    PrimaryButton {
                        objectName: "btn-traces-related-logs"
                        variant: "ghost"
                        label: "Related logs"
                        onClicked: controller.openRelatedLogs()
                    }
                }
            }
        }
    }
}
