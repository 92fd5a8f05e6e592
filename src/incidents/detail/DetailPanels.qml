pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Detail

// The inline panels in their fixed order: reassign, bridge, severity, play, merge and comms. The
// bridge panel can be open beside one of the others. Every pill and button in them is disabled
// while any action runs.
ColumnLayout {
    id: panels
    function severityOf(incident: var): string { return (incident.severity || "").toUpperCase(); }
    required property IncidentDetailController controller
    readonly property bool idle: controller.busyAction.length === 0
    readonly property string open: controller.openPanel
    spacing: 12

    DetailPanel {
        objectName: "panel-reassign"
        Layout.fillWidth: true
        visible: panels.open === "reassign"
        title: "Reassign incident commander"
        FormField {
            Layout.fillWidth: true
            inputId: "input-reassign-email"
            placeholder: "commander@example.com"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: panels.controller.commanderEmail
            onTextChanged: panels.controller.commanderEmail = text
            onAccepted: panels.controller.submitReassign()
        }
        PrimaryButton {
            objectName: "btn-submit-reassign"
            Layout.alignment: Qt.AlignLeft
            label: "Assign commander"
            loading: panels.controller.busyAction === "reassign"
            disabled: !panels.idle || panels.controller.commanderEmail.trim().length === 0
            onClicked: panels.controller.submitReassign()
        }
    }

    DetailPanel {
        objectName: "panel-bridge"
        Layout.fillWidth: true
        visible: panels.controller.bridgePanelOpen && panels.controller.bridgeMode === "start"
        title: "Launch video conference bridge"
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: panels.controller.bridgeProviders
                delegate: DetailOptionPill {
                    required property var modelData
                    objectName: "btn-bridge-" + modelData.id
                    heading: modelData.label
                    enabled: panels.idle
                    onClicked: panels.controller.startBridge(modelData.id)
                }
            }
        }
    }

    DetailPanel {
        objectName: "panel-severity"
        Layout.fillWidth: true
        visible: panels.open === "severity"
        title: "Change incident severity"
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: ["P1", "P2", "P3", "P4"]
                delegate: DetailOptionPill {
                    required property string modelData
                    objectName: "btn-set-sev-" + modelData
                    heading: modelData
                    selected: panels.severityOf(panels.controller.incident) === modelData
                    enabled: panels.idle
                    onClicked: panels.controller.changeSeverity(modelData)
                }
            }
        }
    }

    DetailPanel {
        objectName: "panel-play"
        Layout.fillWidth: true
        visible: panels.open === "play"
        title: "Run a response play"
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: panels.controller.templatesLoading || panels.controller.templates.count === 0
            text: panels.controller.templatesLoading ? "Loading response plays…"
                                                     : "No response play templates configured in this workspace yet."
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
        }
        Flow {
            Layout.fillWidth: true
            visible: !panels.controller.templatesLoading
            spacing: 8
            Repeater {
                model: panels.controller.templates
                delegate: DetailOptionPill {
                    required property string itemId
                    required property string name
                    required property string subtitle
                    objectName: "btn-run-play-" + itemId
                    heading: name
                    caption: subtitle
                    enabled: panels.idle
                    onClicked: panels.controller.applyPlay(itemId)
                }
            }
        }
    }

    DetailPanel {
        objectName: "panel-merge"
        Layout.fillWidth: true
        visible: panels.open === "merge"
        title: "Merge duplicate incident into this one"
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: panels.controller.mergeCandidates
                delegate: DetailOptionPill {
                    required property string itemId
                    required property string title
                    required property string severity
                    objectName: "btn-merge-" + itemId
                    heading: title
                    caption: severity
                    enabled: panels.idle
                    onClicked: panels.controller.mergeIncident(itemId)
                }
            }
        }
    }

    DetailPanel {
        objectName: "panel-comms"
        Layout.fillWidth: true
        visible: panels.open === "comms"
        title: "Stakeholder & status update"
        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [
                    { id: "internal", label: "Internal" },
                    { id: "customers", label: "Customers" },
                    { id: "status_page", label: "Status Page" }
                ]
                delegate: DetailOptionPill {
                    required property var modelData
                    objectName: "btn-comms-channel-" + modelData.id
                    heading: modelData.label
                    selected: panels.controller.commsChannel === modelData.id
                    enabled: panels.idle
                    onClicked: panels.controller.commsChannel = modelData.id
                }
            }
        }
        DetailTextArea {
            objectName: "input-comms-message"
            Layout.fillWidth: true
            accessibleName: "Stakeholder update"
            placeholderText: "Write a clear status update for responders or subscribers…"
            text: panels.controller.commsMessage
            onTextChanged: panels.controller.commsMessage = text
        }
        PrimaryButton {
            objectName: "btn-submit-comms"
            Layout.alignment: Qt.AlignLeft
            label: panels.controller.commsSubmitLabel
            loading: panels.controller.busyAction === "comms"
            disabled: !panels.idle || panels.controller.commsMessage.trim().length === 0
            onClicked: panels.controller.submitComms()
        }
    }
}
