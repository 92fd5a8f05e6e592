import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Home

// The highest-priority incident with shortcuts into it, or a quiet row when the feed is empty.
Item {
    id: section
    required property HomeController controller

    implicitWidth: 320
    implicitHeight: controller.hasPriorityIncident ? priority.implicitHeight : quiet.implicitHeight

    GroupedSection {
        id: priority
        objectName: "home-priority"
        width: parent.width
        visible: section.controller.hasPriorityIncident
        title: section.controller.prioritySectionTitle

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 6

            Text {
                textFormat: Text.PlainText
                objectName: "home-priority-meta"
                Layout.fillWidth: true
                text: section.controller.priorityMeta
                color: section.controller.priorityFiring ? Theme.colors.danger : Theme.colors.primary
                font.pixelSize: Tokens.fontCaption
                font.weight: Font.Bold
                font.letterSpacing: 0.4
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                objectName: "home-priority-title"
                Layout.fillWidth: true
                text: section.controller.priorityTitle
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontHeadline
                font.weight: Font.ExtraBold
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: text.length > 0
                text: section.controller.prioritySummary
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontBody
                lineHeight: 1.15
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                spacing: 8
                PrimaryButton {
                    objectName: "home-open-incident"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Open incident"
                    onClicked: section.controller.openPriority("Incidents", "Detail")
                }
                PrimaryButton {
                    objectName: "home-priority-logs"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    variant: "ghost"
                    label: "Logs"
                    onClicked: section.controller.openPriority("Incidents", "Logs")
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                PrimaryButton {
                    objectName: "home-priority-metrics"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    variant: "ghost"
                    label: "Metrics"
                    onClicked: section.controller.openPriority("Observe", "Metrics")
                }
                PrimaryButton {
                    objectName: "home-priority-ai-triage"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    variant: "ghost"
                    label: "AI triage"
                    onClicked: section.controller.openPriority("Observe", "AiTriage")
                }
            }
        }
    }

    GroupedSection {
        id: quiet
        width: parent.width
        visible: !section.controller.hasPriorityIncident
        title: "Incidents"

        GroupedRow {
            objectName: "home-no-incidents"
            iconName: section.controller.quietIcon
            title: "No open incidents"
            subtitle: "All services are quiet in this workspace"
            pressable: true
            isLast: true
            onPress: section.controller.openInbox()
        }
    }
}
