// The list's header and rows refer to this file's ids; qmllint 6.4 cannot follow ids into a
// ListView's components, and the bound-component pragma that would let it breaks them at run time.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Observe.Metrics

// Request totals, two sparklines and the metrics explorer for one environment and window. The
// explorer's cards are the rows of one list under everything else, made as they scroll into view.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    readonly property MetricsController controller: controller
    objectName: "metrics-screen"
    title: "Metrics"
    backLabel: "Observe"
    scroll: false
    padded: false
    onBack: AppContext.navigation.pop()
    Accessible.role: Accessible.Pane
    Accessible.name: "Metrics"

    MetricsController { id: controller }
    Component.onCompleted: controller.start()

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        ListView {
            id: list
            objectName: "metrics-list"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            spacing: 8
            model: controller.metrics
            boundsBehavior: Flickable.DragOverBounds
            reuseItems: true
            Accessible.role: Accessible.List
            Accessible.name: "Telemetry metrics"
            ScrollBar.vertical: ScrollBar {}

            header: ColumnLayout {
                width: list.width
                spacing: 0
                onHeightChanged: if (!list.moving && list.contentY < 0) list.positionViewAtBeginning()

                SectionLabel { Layout.fillWidth: true; text: "Time range" }
                Flow {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 12
                    spacing: 8
                    Repeater {
                        model: controller.ranges
                        delegate: Chip {
                            required property var modelData
                            objectName: "chip-metrics-range-" + modelData.minutes
                            label: modelData.label
                            pressable: true
                            selected: controller.windowMinutes === modelData.minutes
                            onPress: controller.setWindow(modelData.minutes)
                        }
                    }
                }
                EnvironmentChipPicker {
                    Layout.fillWidth: true
                    idPrefix: "chip-metrics-env"
                    envs: controller.pickerEnvs
                    env: controller.activeEnv
                    onSelect: name => controller.setEnv(name)
                }
                ErrorBanner {
                    objectName: "metrics-error-banner"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    visible: controller.error.length > 0
                    message: controller.error
                    retryable: true
                    onRetry: controller.reload()
                }
                Spinner {
                    objectName: "metrics-spinner"
                    Layout.alignment: Qt.AlignHCenter
                    visible: controller.loading && !controller.hasSnapshot
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    visible: controller.hasSnapshot
                    spacing: 8

                    SectionLabel { Layout.fillWidth: true; text: "Overview · " + controller.windowLabel }
                    StatGrid {
                        Layout.fillWidth: true
                        maxColumns: 3
                        StatTile { objectName: "metrics-tile-requests"; label: "Requests"; value: controller.requests; tone: "primary" }
                        StatTile { objectName: "metrics-tile-5xx"; label: "5xx errors"; value: controller.errors5xx; tone: "danger" }
                        StatTile { objectName: "metrics-tile-p95"; label: "p95 (ms)"; value: controller.p95Ms; tone: "warning" }
                    }
                    ResponsiveColumns {
                        Layout.fillWidth: true
                        primary: SparklineCard {
                            title: "Request volume"
                            header: controller.requestHeader
                            bars: controller.requestBars
                            barColor: Theme.colors.primary
                            sparkId: "sparkline-requests"
                        }
                        secondary: SparklineCard {
                            title: "Server errors (5xx)"
                            header: controller.errorHeader
                            bars: controller.errorBars
                            barColor: Theme.colors.danger
                            sparkId: "sparkline-errors"
                        }
                    }

                    SectionLabel {
                        objectName: "metrics-explorer-label"
                        Layout.fillWidth: true
                        Layout.topMargin: 8
                        text: "Telemetry metrics (" + controller.keptCount + ")"
                    }
                    FormField {
                        Layout.fillWidth: true
                        inputId: "input-metrics-search"
                        placeholder: "Search metric names…"
                        text: controller.search
                        onTextChanged: controller.search = text
                    }
                    Flow {
                        Layout.fillWidth: true
                        visible: controller.types.length > 1
                        spacing: 8
                        Chip {
                            objectName: "chip-metrics-type-all"
                            label: "All types"
                            pressable: true
                            selected: controller.typeFilter === "all"
                            onPress: controller.typeFilter = "all"
                        }
                        Repeater {
                            model: controller.types
                            delegate: Chip {
                                required property string modelData
                                objectName: "chip-metrics-type-" + modelData
                                label: modelData
                                pressable: true
                                selected: controller.typeFilter === modelData
                                onPress: controller.typeFilter = modelData
                            }
                        }
                    }
                }
            }

            footer: Item {
                width: list.width
                height: (empty.visible ? empty.implicitHeight + 16 : 0) + screen.clearance + 24
                EmptyState {
                    id: empty
                    objectName: "metrics-empty"
                    visible: controller.hasSnapshot && list.count === 0
                    width: parent.width
                    y: 8
                    iconName: "activity"
                    title: "No matching metrics"
                    subtitle: "Emit gauges, counters, or histograms via OTLP or clear your search filter."
                }
            }

            delegate: MetricCard {
                width: list.width
                expanded: controller.expandedKey === key
                onToggle: controller.toggleExpanded(key)
            }
        }

        PullToRefresh {
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            flickable: list
            refreshing: controller.refreshing
            onRefresh: controller.refresh()
        }
    }
}
