import QtQuick
import Tollvane.Ui
import Tollvane.Incidents.Detail

// The wrapping row of action chips, each only when the responder may use it. Chips stay pressable
// while another action runs; the busy one shows its progress text.
Flow {
    id: row
    required property IncidentDetailController controller
    readonly property var can: controller.can
    readonly property string busy: controller.busyAction
    spacing: 8

    DetailActionChip {
        objectName: "btn-join-bridge"
        visible: row.controller.bridgeMode === "join"
        label: "Join bridge"
        iconName: "video"
        accent: true
        onClicked: row.controller.joinBridge()
    }
    DetailActionChip {
        objectName: "btn-start-bridge"
        visible: row.controller.bridgeMode === "start"
        label: row.busy === "bridge" ? "Starting…" : "Start bridge"
        iconName: "video"
        accent: true
        active: row.controller.bridgePanelOpen
        onClicked: row.controller.toggleBridgePanel()
    }
    DetailActionChip {
        objectName: "btn-incident-snooze"
        visible: row.can.snooze === true
        label: row.busy === "snooze" ? "Snoozing…" : "Snooze"
        iconName: "pause"
        onClicked: row.controller.snooze()
    }
    DetailActionChip {
        objectName: "btn-incident-escalate"
        visible: row.can.escalate === true
        label: row.busy === "escalate" ? "Escalating…" : "Escalate"
        iconName: "zap"
        onClicked: row.controller.escalate()
    }
    DetailActionChip {
        objectName: "btn-incident-reassign"
        visible: row.can.reassign === true
        label: "Reassign"
        iconName: "user"
        active: row.controller.openPanel === "reassign"
        onClicked: row.controller.togglePanel("reassign")
    }
    DetailActionChip {
        objectName: "btn-incident-severity"
        visible: row.can.changeSeverity === true
        label: "Severity"
        iconName: "gauge"
        active: row.controller.openPanel === "severity"
        onClicked: row.controller.togglePanel("severity")
    }
    DetailActionChip {
        objectName: "btn-incident-play"
        visible: row.can.responsePlay === true
        label: row.busy === "play" ? "Running…" : "Response play"
        iconName: "play"
        active: row.controller.openPanel === "play"
        onClicked: row.controller.togglePanel("play")
    }
    DetailActionChip {
        objectName: "btn-incident-mitigated"
        visible: row.can.stages === true
        label: row.busy === "mitigated" ? "Updating…" : "Mitigated"
        iconName: "shield-check"
        onClicked: row.controller.markMitigated()
    }
    DetailActionChip {
        objectName: "btn-incident-postmortem"
        visible: row.can.stages === true
        label: row.busy === "postmortem" ? "Updating…" : "Postmortem stage"
        iconName: "list-checks"
        onClicked: row.controller.moveToPostmortemStage()
    }
    DetailActionChip {
        objectName: "btn-incident-warroom"
        visible: row.can.stages === true
        label: row.busy === "warroom" ? "Creating…" : "War-room"
        iconName: "users"
        onClicked: row.controller.prepareWarRoom()
    }
    DetailActionChip {
        objectName: "btn-incident-merge"
        visible: row.can.merge === true
        label: "Merge"
        iconName: "plus"
        active: row.controller.openPanel === "merge"
        onClicked: row.controller.togglePanel("merge")
    }
    DetailActionChip {
        objectName: "btn-incident-comms"
        visible: row.can.comms === true
        label: "Comms"
        iconName: "mail"
        active: row.controller.openPanel === "comms"
        onClicked: row.controller.togglePanel("comms")
    }
    DetailActionChip {
        objectName: "btn-open-postmortem"
        visible: row.can.postmortem === true
        label: "Postmortem"
        iconName: "circle-check"
        onClicked: row.controller.openPostmortem()
    }
    DetailActionChip {
        objectName: "btn-open-runbook"
        visible: row.can.runbook === true
        label: "Runbook"
        iconName: "external-link"
        onClicked: row.controller.openRunbook()
    }
    DetailActionChip {
        objectName: "btn-incident-handoff"
        label: "Handoff"
        iconName: "copy"
        onClicked: row.controller.handoff()
    }
    DetailActionChip {
        objectName: "btn-open-logs"
        label: "Logs"
        iconName: "server"
        onClicked: row.controller.openLogs()
    }
    DetailActionChip {
        objectName: "btn-open-traces"
        label: "Traces"
        iconName: "activity"
        onClicked: row.controller.openTraces()
    }
    DetailActionChip {
        objectName: "btn-open-ai-assist"
        label: "AI triage"
        iconName: "sparkles"
        accent: true
        onClicked: row.controller.openAiAssist()
    }
}
