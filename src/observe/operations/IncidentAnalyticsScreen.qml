// The column components read the controller by its id, which qmllint does not follow into an
// inline Component.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Operations

// Incident analytics: response medians, noise, SLA, severity mix, daily trend, services, responders.
OperationsScaffold {
    id: screen
    objectName: "incident-analytics-screen"
    title: "Analytics & Health"
    backLabel: "Observe"
    controller: IncidentAnalyticsController { id: ctrl }

    component Caption: Text {
        Layout.fillWidth: true
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontCaption
        wrapMode: Text.Wrap
    }
    component Bar: Rectangle {
        id: bar
        property real percent: 0
        property color fill: Theme.colors.primary
        Layout.fillWidth: true
        implicitHeight: 5
        radius: 2.5
        color: Theme.colors.surfaceElevated
        Rectangle {
            width: bar.width * bar.percent / 100
            height: parent.height
            radius: 2.5
            color: bar.fill
        }
    }

    Row {
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        spacing: 8
        Repeater {
            model: [7, 30, 90]
            Chip {
                required property int modelData
                objectName: "btn-analytics-window-" + modelData
                label: modelData + "d"
                pressable: true
                selected: ctrl.days === modelData
                onPress: ctrl.days = modelData
            }
        }
    }

    StatGrid {
        Layout.fillWidth: true
        StatTile { label: "Median MTTA"; value: ctrl.mtta; tone: "primary" }
        StatTile { label: "Median MTTR"; value: ctrl.mttr; tone: "warning" }
        StatTile { label: "Noise reduced"; value: ctrl.noiseReduced; tone: "success" }
        StatTile { objectName: "tile-analytics-sla"; label: "Ack SLA"; value: ctrl.ackSla; tone: ctrl.ackSlaTone }
    }

    ResponsiveColumns {
        Layout.fillWidth: true
        primary: Component {
            ColumnLayout {
                spacing: 8
                SectionLabel { text: "Severity mix" }
                Card {
                    Layout.fillWidth: true
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Repeater {
                            model: 4
                            Pill {
                                required property int index
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                text: "P" + (index + 1) + "  " + ctrl.severityCounts[index]
                                tone: ["danger", "warning", "primary", "muted"][index]
                            }
                        }
                    }
                    Caption { visible: ctrl.hasAnalytics; text: ctrl.totalsLine }
                }
                SectionLabel { visible: ctrl.trend.length > 0; text: "Daily incident trend (14d)" }
                Card {
                    Layout.fillWidth: true
                    visible: ctrl.trend.length > 0
                    objectName: "analytics-trend"
                    Row {
                        id: bars
                        Layout.fillWidth: true
                        Layout.preferredHeight: 60
                        spacing: 4
                        readonly property real barWidth: ctrl.trend.length > 0
                            ? Math.max(2, (width - (ctrl.trend.length - 1) * spacing) / ctrl.trend.length) : 0
                        Repeater {
                            model: ctrl.trend
                            Rectangle {
                                required property var modelData
                                y: 60 - height
                                width: bars.barWidth
                                height: modelData.height
                                radius: 2
                                color: modelData.filled ? Theme.colors.primary : Theme.colors.surfaceElevated
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.date + ": " + modelData.count
                            }
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Caption { text: ctrl.trendFirstLabel }
                        Caption { text: ctrl.trendLastLabel; horizontalAlignment: Text.AlignRight }
                    }
                }
                SectionLabel { text: "Top impacted services (" + ctrl.services.count + ")" }
                EmptyState {
                    Layout.fillWidth: true
                    visible: ctrl.services.count === 0
                    title: "No service incidents"
                    subtitle: "No incidents recorded in the last " + ctrl.days + " days."
                }
                Repeater {
                    model: ctrl.services
                    delegate: Card {
                        id: svc
                        required property string service
                        required property string incidents
                        required property string mttr
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: svc.service
                                color: Theme.colors.textPrimary
                                font.pixelSize: Tokens.fontBody
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                            }
                            Pill { text: svc.incidents }
                        }
                        Caption { text: svc.mttr }
                    }
                }
            }
        }
        secondary: Component {
            ColumnLayout {
                spacing: 8
                SectionLabel { text: "Responder health & burnout (" + ctrl.totalResponders + ")" }
                EmptyState {
                    Layout.fillWidth: true
                    visible: ctrl.responders.count === 0
                    title: "No responder paging load"
                    subtitle: "Off-hours, weekend pages, and burnout risk appear as incidents are assigned."
                }
                Repeater {
                    model: ctrl.responders
                    delegate: Card {
                        id: responder
                        required property string email
                        required property string risk
                        required property string tone
                        required property string line
                        required property int bar
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: responder.email
                                color: Theme.colors.textPrimary
                                font.pixelSize: Tokens.fontBody
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                            }
                            Pill { text: responder.risk; tone: responder.tone }
                        }
                        Caption { text: responder.line }
                        Bar {
                            percent: responder.bar
                            fill: responder.tone === "danger" ? Theme.colors.danger
                                : responder.tone === "warning" ? Theme.colors.warning : Theme.colors.success
                        }
                    }
                }
            }
        }
    }
}
