// The column components read the controller by its id, which qmllint does not follow into an
// inline Component.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Operations

// Alerts and SLOs: alert rules with their firing state, SLOs with their error-budget burn.
OperationsScaffold {
    id: screen
    objectName: "alerts-slos-screen"
    title: "Alerts & SLOs"
    backLabel: "Observe"
    controller: AlertsSlosController { id: ctrl }

    StatGrid {
        Layout.fillWidth: true
        StatTile { label: "Alert rules"; value: ctrl.ruleCount; tone: "primary" }
        StatTile { label: "Firing"; value: ctrl.firingCount; tone: "danger" }
        StatTile { label: "SLOs"; value: ctrl.sloCount; tone: "success" }
        StatTile { label: "Breaching"; value: ctrl.breachingCount; tone: "warning" }
    }
    FormField {
        Layout.fillWidth: true
        inputId: "input-alerts-slos-filter"
        placeholder: "Filter SLOs and alert rules…"
        text: ctrl.filter
        onTextChanged: ctrl.filter = text
    }
    ResponsiveColumns {
        Layout.fillWidth: true
        primary: Component {
            ColumnLayout {
                spacing: 8
                SectionLabel { text: "SLOs (" + ctrl.shownSlos + ")" }
                EmptyState {
                    Layout.fillWidth: true
                    visible: ctrl.slos.count === 0
                    title: "No SLOs found"
                    subtitle: "Create an SLO to track error-budget burn."
                }
                Repeater {
                    model: ctrl.slos
                    delegate: Card {
                        id: slo
                        required property string name
                        required property string state
                        required property string tone
                        required property string line
                        required property int budget
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: slo.name
                                color: Theme.colors.textPrimary
                                font.pixelSize: Tokens.fontBody
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                            }
                            Pill { text: slo.state; tone: slo.tone }
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: slo.line
                            color: Theme.colors.textMuted
                            font.pixelSize: Tokens.fontCaption
                            wrapMode: Text.Wrap
                        }
                        Rectangle {
                            id: track
                            Layout.fillWidth: true
                            implicitHeight: 5
                            radius: 2.5
                            color: Theme.colors.surfaceElevated
                            Rectangle {
                                width: track.width * slo.budget / 100
                                height: parent.height
                                radius: 2.5
                                color: slo.tone === "danger" ? Theme.colors.danger
                                     : slo.tone === "warning" ? Theme.colors.warning : Theme.colors.success
                            }
                        }
                    }
                }
            }
        }
        secondary: Component {
            ColumnLayout {
                spacing: 8
                SectionLabel { text: "Alert rules (" + ctrl.shownRules + ")" }
                EmptyState {
                    Layout.fillWidth: true
                    visible: ctrl.rules.count === 0
                    title: "No alert rules"
                    subtitle: "Configured alert rules appear here."
                }
                Repeater {
                    model: ctrl.rules
                    delegate: Card {
                        id: rule
                        required property string name
                        required property string state
                        required property string tone
                        required property string line
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: rule.name
                                color: Theme.colors.textPrimary
                                font.pixelSize: Tokens.fontBody
                                font.weight: Font.Bold
                                elide: Text.ElideRight
                            }
                            Pill { text: rule.state; tone: rule.tone }
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: rule.line
                            color: Theme.colors.textMuted
                            font.pixelSize: Tokens.fontCaption
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }
}
