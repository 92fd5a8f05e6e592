pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Incidents.Triage

// The AiTriage route of the Observe tab: the assistant for the held incident, or a picker of the
// feed's incidents when none is held; with the AI actions awaiting approval.
Item {
    id: route
    property var routeParams: ({})
    property string routeTab
    readonly property AiAssistController controller: AiAssistController {}

    objectName: "ai-triage-route"

    AiAssistView {
        anchors.fill: parent
        visible: route.controller.hasIncident
        controller: route.controller
        backLabel: "Observe"
        showQueue: true
        onBack: AppContext.navigation.pop()
    }

    DrillDownScaffold {
        anchors.fill: parent
        visible: !route.controller.hasIncident
        objectName: "observe-ai-empty"
        Accessible.name: "observe-ai-empty"
        title: "AI triage"
        backLabel: "Observe"
        onBack: AppContext.navigation.pop()

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12

            AiApprovalQueue {
                id: queue
                Layout.fillWidth: true
                visible: queue.hasContent
            }
            GroupedSection {
                Layout.fillWidth: true
                visible: route.controller.pickerIncidents.count > 0
                title: "Select an incident to investigate"
                footer: "AI triage correlates logs, traces, deploys, and Kubernetes events natively."
                Repeater {
                    model: route.controller.pickerIncidents
                    delegate: GroupedRow {
                        required property string key
                        required title
                        required subtitle
                        required property int index
                        objectName: "ai-pick-" + key
                        iconName: "sparkles"
                        pressable: true
                        isLast: index === route.controller.pickerIncidents.count - 1
                        onPress: route.controller.pickIncident(key)
                    }
                }
            }
            EmptyState {
                Layout.fillWidth: true
                visible: route.controller.pickerIncidents.count === 0
                title: "No active incidents"
                subtitle: "When an alert fires or an incident is declared, select it here for native AI root-cause investigation."
                iconName: "sparkles"
            }
            PrimaryButton {
                Layout.alignment: Qt.AlignHCenter
                visible: route.controller.pickerIncidents.count === 0
                objectName: "btn-ai-open-inbox"
                variant: "ghost"
                label: "Open incident inbox"
                onClicked: AppContext.navigation.navigate("Incidents", "Inbox")
            }
        }
    }
}
