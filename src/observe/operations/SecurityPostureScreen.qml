// The column components read the controller by its id, which qmllint does not follow into an
// inline Component.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Operations

// Security posture: this desktop's hardening score and the workspace's open findings.
OperationsScaffold {
    id: screen
    objectName: "security-posture-screen"
    title: "Security Posture"
    backLabel: "Back"
    controller: SecurityPostureController { id: ctrl }

    SectionLabel { text: "Device hardening (OWASP MASVS)" }
    StatGrid {
        Layout.fillWidth: true
        StatTile { objectName: "tile-security-score"; label: "Device score"; value: ctrl.score; tone: ctrl.scoreTone }
        StatTile { label: "Open findings"; value: ctrl.findingCount; tone: "warning" }
        StatTile { label: "Critical"; value: ctrl.criticalCount; tone: "danger" }
    }
    ResponsiveColumns {
        Layout.fillWidth: true
        primary: Component {
            ColumnLayout {
                spacing: 8
                SectionLabel { text: "Device checks" }
                Card {
                    Layout.fillWidth: true
                    spacing: 0
                    Repeater {
                        model: ctrl.checks
                        delegate: ColumnLayout {
                            id: check
                            required property var modelData
                            required property int index
                            Layout.fillWidth: true
                            objectName: "security-check-" + modelData.id
                            spacing: 0
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.bottomMargin: 10
                                implicitHeight: 1
                                visible: check.index > 0
                                color: Theme.colors.border
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.bottomMargin: 10
                                spacing: 10
                                Icon {
                                    Layout.alignment: Qt.AlignTop
                                    name: check.modelData.passed ? "circle-check" : "circle-alert"
                                    color: check.modelData.passed ? Theme.colors.success : Theme.colors.warning
                                    size: 18
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    // The check's name and its standard come from the service:
                                    // two plain texts, never one marked-up string.
                                    Flow {
                                        Layout.fillWidth: true
                                        Text {
                                            width: Math.min(implicitWidth, parent.width)
                                            textFormat: Text.PlainText
                                            text: check.modelData.label + " · "
                                            color: Theme.colors.textPrimary
                                            font.pixelSize: Tokens.fontBody
                                            font.weight: Font.DemiBold
                                            wrapMode: Text.Wrap
                                        }
                                        Text {
                                            width: Math.min(implicitWidth, parent.width)
                                            height: implicitHeight
                                            textFormat: Text.PlainText
                                            text: check.modelData.standard
                                            color: Theme.colors.textMuted
                                            font.pixelSize: Tokens.fontCaption
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                    Text {
                                        textFormat: Text.PlainText
                                        Layout.fillWidth: true
                                        text: check.modelData.detail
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
        }
        secondary: Component {
            ColumnLayout {
                spacing: 8
                SectionLabel { text: "Workspace security findings" }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Chip {
                        objectName: "btn-security-filter-all"
                        label: "All (" + ctrl.findingCount + ")"
                        pressable: true
                        selected: ctrl.severityFilter === "all"
                        onPress: ctrl.severityFilter = "all"
                    }
                    Chip {
                        objectName: "btn-security-filter-critical"
                        label: "Critical (" + ctrl.criticalCount + ")"
                        pressable: true
                        selected: ctrl.severityFilter === "critical"
                        onPress: ctrl.severityFilter = "critical"
                    }
                    Chip {
                        objectName: "btn-security-filter-high"
                        label: "High"
                        pressable: true
                        selected: ctrl.severityFilter === "high"
                        onPress: ctrl.severityFilter = "high"
                    }
                }
                EmptyState {
                    Layout.fillWidth: true
                    visible: ctrl.findings.count === 0 && ctrl.loadError.length === 0
                    title: "No active findings"
                    subtitle: "SIEM and Kubernetes runtime security checks are clear."
                }
                Repeater {
                    model: ctrl.findings
                    delegate: Card {
                        id: finding
                        required property string title
                        required property string severity
                        required property string tone
                        required property string line
                        Layout.fillWidth: true
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: finding.title
                                color: Theme.colors.textPrimary
                                font.pixelSize: Tokens.fontBody
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                            }
                            Pill { text: finding.severity; tone: finding.tone }
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: finding.line
                            color: Theme.colors.textMuted
                            font.pixelSize: Tokens.fontCaption
                        }
                    }
                }
            }
        }
    }
}
