pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Overview

// The snapshot, the operations panel, the operations entries and the incident context.
ColumnLayout {
    id: column
    required property ObserveOverviewController controller
    spacing: 8

    CalloutCard {
        objectName: "observe-snapshot-error"
        Layout.fillWidth: true
        visible: column.controller.error.length > 0
        tone: "danger"
        title: "Could not load snapshot (tap to retry)"
        message: column.controller.error
        pressable: true
        onPress: column.controller.reload()
    }
    Spinner {
        objectName: "observe-snapshot-spinner"
        Layout.alignment: Qt.AlignHCenter
        visible: !column.controller.hasSnapshot && column.controller.error.length === 0
    }
    GroupedSection {
        objectName: "observe-snapshot"
        Layout.fillWidth: true
        visible: column.controller.hasSnapshot
        title: column.controller.snapshotTitle
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    objectName: "observe-snapshot-scope"
                    Layout.fillWidth: true
                    text: column.controller.scopeLine
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    elide: Text.ElideRight
                }
                Chip {
                    objectName: "chip-observe-scope-workspace"
                    visible: column.controller.hasIncident
                    label: "Workspace"
                    pressable: true
                    selected: !column.controller.incidentScoped
                    onPress: column.controller.incidentScoped = false
                }
                Chip {
                    objectName: "chip-observe-scope-incident"
                    visible: column.controller.hasIncident
                    label: "This incident"
                    pressable: true
                    selected: column.controller.incidentScoped
                    onPress: column.controller.incidentScoped = true
                }
            }
            StatGrid {
                Layout.fillWidth: true
                maxColumns: 3
                StatTile { objectName: "observe-tile-requests"; label: "Requests"; value: column.controller.requests; tone: "primary" }
                StatTile { objectName: "observe-tile-p95"; label: "p95 (ms)"; value: column.controller.p95Ms }
                StatTile { objectName: "observe-tile-5xx"; label: "5xx"; value: column.controller.errors5xx; tone: "danger" }
            }
        }
    }

    MobileOpsActionPanel {
        Layout.fillWidth: true
        refreshTick: column.controller.refreshCounter
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Operations & Governance"
        Repeater {
            model: [
                { key: "dashboards", title: "Incident Analytics & Health", subtitle: "Native · MTTA/MTTR, noise reduction & responder burnout", route: "IncidentAnalytics" },
                { key: "preferences", title: "Maintenance Windows", subtitle: "Native · schedule planned alert suppression", route: "MaintenanceWindows" },
                { key: "integrations", title: "Incident Workflows", subtitle: "Native · run automation & inspect recent executions", route: "Workflows" },
                { key: "green-cloud-sustainability", title: "Carbon & GreenOps", subtitle: "Native · 30 days footprint & emergency wake", route: "Carbon" },
                { key: "alerts", title: "Alerts & SLOs", subtitle: "Native · active rules, firing state & error budgets", route: "AlertsSlos" },
                { key: "security", title: "Security Posture", subtitle: "Native · OWASP MASVS device hardening & SIEM findings", route: "Security" }
            ]
            delegate: GroupedRow {
                required property var modelData
                required property int index
                objectName: "observe-row-" + modelData.route
                featureIcon: column.controller.featureIcon(modelData.key)
                title: modelData.title
                subtitle: modelData.subtitle
                pressable: true
                isLast: index === 5
                onPress: column.controller.open(modelData.route)
            }
        }
    }

    GroupedSection {
        objectName: "observe-incident-context"
        Layout.fillWidth: true
        visible: column.controller.hasIncident
        title: "Incident context"
        footer: column.controller.incidentTitle
        GroupedRow {
            objectName: "observe-incident-logs"
            featureIcon: column.controller.featureIcon("logs")
            title: "Logs for this incident"
            subtitle: column.controller.incidentService
            pressable: true
            onPress: column.controller.openIncidentTelemetry("Logs")
        }
        GroupedRow {
            objectName: "observe-incident-traces"
            featureIcon: column.controller.featureIcon("traces")
            title: "Traces for this incident"
            subtitle: column.controller.incidentEnvironment
            pressable: true
            onPress: column.controller.openIncidentTelemetry("Traces")
        }
        GroupedRow {
            objectName: "observe-incident-ai"
            featureIcon: column.controller.featureIcon("mascot-ai-agent")
            title: "AI triage"
            subtitle: "Hypotheses & approvals"
            pressable: true
            onPress: column.controller.open("AiTriage")
        }
        GroupedRow {
            objectName: "observe-incident-detail"
            featureIcon: column.controller.featureIcon("incident-timeline")
            title: "Open incident detail"
            subtitle: "Acknowledge & timeline"
            pressable: true
            isLast: true
            onPress: column.controller.openIncidentDetail()
        }
    }
}
