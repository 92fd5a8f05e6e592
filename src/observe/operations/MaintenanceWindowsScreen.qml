// The column components read the controller by its id, which qmllint does not follow into an
// inline Component.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Operations

// Maintenance windows: active alert suppression; schedule a window, end one.
OperationsScaffold {
    id: screen
    objectName: "maintenance-windows-screen"
    title: "Maintenance"
    backLabel: "Observe"
    feedbackTitle: "Maintenance"
    controller: MaintenanceWindowsController { id: ctrl }

    ResponsiveColumns {
        Layout.fillWidth: true
        primary: Component {
            ColumnLayout {
                spacing: 8
                SectionLabel { text: "Active maintenance windows (" + ctrl.windows.count + ")" }
                EmptyState {
                    Layout.fillWidth: true
                    visible: ctrl.windows.count === 0 && ctrl.loadError.length === 0
                    title: "No active maintenance windows"
                    subtitle: "Suppress non-actionable alerts during planned deploys or upgrades."
                }
                Repeater {
                    model: ctrl.windows
                    delegate: Card {
                        id: win
                        required property string key
                        required property string title
                        required property string reason
                        required property string until
                        Layout.fillWidth: true
                        objectName: "maint-" + key
                        RowLayout {
                            Layout.fillWidth: true
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: win.title
                                color: Theme.colors.textPrimary
                                font.pixelSize: Tokens.fontBody
                                font.weight: Font.Bold
                                wrapMode: Text.Wrap
                            }
                            RowButton {
                                objectName: "btn-end-maint-" + win.key
                                visible: !ctrl.readOnly
                                label: "End now"
                                busyLabel: "Ending…"
                                tone: "danger"
                                busy: ctrl.busyKey === "end:" + win.key
                                enabled: ctrl.busyKey.length === 0
                                onClicked: screen.confirm("End maintenance window?",
                                                          "Alerts for " + win.title + " will fire again at once.",
                                                          "End now", true, () => ctrl.endWindow(win.key))
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            visible: win.reason.length > 0
                            text: win.reason
                            color: Theme.colors.textPrimary
                            font.pixelSize: Tokens.fontCaption
                            wrapMode: Text.Wrap
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: win.until
                            color: Theme.colors.textMuted
                            font.pixelSize: Tokens.fontCaption
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
        secondary: Component {
            ColumnLayout {
                spacing: 12
                CalloutCard {
                    Layout.fillWidth: true
                    objectName: "maintenance-read-only"
                    visible: ctrl.readOnly
                    tone: "warning"
                    title: "Read-only role"
                    message: "Scheduling maintenance windows requires write access."
                }
                GroupedSection {
                    Layout.fillWidth: true
                    visible: !ctrl.readOnly
                    title: "Schedule maintenance window"
                    footer: "Alerts targeting this service, host, cluster, or namespace are silenced until the window ends."
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.margins: 12
                        spacing: 8
                        SectionLabel { text: "Target type" }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: ctrl.entityTypes
                                Chip {
                                    required property string modelData
                                    objectName: "btn-maint-type-" + modelData
                                    label: modelData
                                    pressable: true
                                    selected: ctrl.entityType === modelData
                                    onPress: ctrl.entityType = modelData
                                }
                            }
                        }
                        FormField {
                            Layout.fillWidth: true
                            label: "Target name / ID"
                            inputId: "input-maint-entity"
                            placeholder: "checkout-api or prod-k8s-eu"
                            inputMethodHints: Qt.ImhNoAutoUppercase
                            text: ctrl.target
                            onTextChanged: ctrl.target = text
                        }
                        SectionLabel { text: "Duration" }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: ctrl.durations
                                Chip {
                                    required property var modelData
                                    objectName: "btn-maint-duration-" + modelData.minutes
                                    label: modelData.label
                                    pressable: true
                                    selected: ctrl.durationMinutes === modelData.minutes
                                    onPress: ctrl.durationMinutes = modelData.minutes
                                }
                            }
                        }
                        FormField {
                            Layout.fillWidth: true
                            label: "Reason"
                            inputId: "input-maint-reason"
                            placeholder: "Database schema migration"
                            text: ctrl.reason
                            onTextChanged: ctrl.reason = text
                        }
                        PrimaryButton {
                            Layout.fillWidth: true
                            objectName: "btn-create-maint"
                            label: ctrl.busyKey === "create" ? "Scheduling…" : "Start maintenance window"
                            loading: ctrl.busyKey === "create"
                            disabled: ctrl.busyKey.length > 0 || !ctrl.canCreate
                            onClicked: ctrl.create()
                        }
                    }
                }
            }
        }
    }
}
