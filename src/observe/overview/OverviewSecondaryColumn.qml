pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Overview

// The telemetry entries and the workspace's quick hubs.
ColumnLayout {
    id: column
    required property ObserveOverviewController controller
    spacing: 8

    GroupedSection {
        Layout.fillWidth: true
        title: "Telemetry & Explore"
        Repeater {
            model: [
                { key: "metrics", title: "Metrics", subtitle: "Explorer & sparklines", route: "Metrics" },
                { key: "service-health", title: "Workspace status", subtitle: "Uptime checks", route: "Status" },
                { key: "logs", title: "Logs preview", subtitle: "Tail around incidents", route: "Logs" },
                { key: "traces", title: "Traces", subtitle: "Span summaries", route: "Traces" },
                { key: "alerting", title: "Alert cascades", subtitle: "Correlated failures", route: "Cascades" },
                { key: "service-catalog", title: "Services", subtitle: "Application health", route: "Services" },
                { key: "mascot-ai-agent", title: "AI triage", subtitle: "Hypotheses & approvals", route: "AiTriage" }
            ]
            delegate: GroupedRow {
                required property var modelData
                required property int index
                objectName: "observe-row-" + modelData.route
                featureIcon: column.controller.featureIcon(modelData.key)
                title: modelData.title
                subtitle: modelData.subtitle
                pressable: true
                isLast: index === 6
                onPress: column.controller.open(modelData.route)
            }
        }
    }

    GroupedSection {
        objectName: "observe-quick-hubs"
        Layout.fillWidth: true
        visible: column.controller.hubs.count > 0
        title: "Quick Hubs"
        footer: "All core telemetry, alerts, security, and GreenOps views run natively."
        Repeater {
            model: column.controller.hubs
            delegate: GroupedRow {
                required property string hubId
                required property string hubTitle
                required property bool lastHub
                objectName: "observe-hub-" + hubId
                title: hubTitle
                isLast: lastHub
                featureIcon: column.controller.featureIcon("cloud-monitoring")
                subtitle: "Native view"
                pressable: true
                onPress: column.controller.openHub(hubId)
            }
        }
    }
}
