pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tollvane.Ui
import Tollvane.Incidents.Triage

// The assistant for the held incident: prompts and the answer beside (or below) them.
DrillDownScaffold {
    id: view
    required property AiAssistController controller
    property bool showQueue: false

    objectName: controller.hasIncident ? "ai-assist-screen" : "ai-assist-empty"
    Accessible.name: objectName
    title: "AI triage"
    backLabel: "Incident"

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        visible: !view.controller.hasIncident
        text: "Select an incident to run read-only root-cause triage over traces, logs, and Kubernetes events."
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontBody
        wrapMode: Text.Wrap
    }

    GridLayout {
        Layout.fillWidth: true
        visible: view.controller.hasIncident
        // Side by side from the regular width, stacked below it.
        columns: (view.Window.width > 0 ? view.Window.width : view.width) >= Responsive.breakpointRegular ? 2 : 1
        columnSpacing: 16
        rowSpacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1000
            Layout.alignment: Qt.AlignTop
            spacing: 10
            Text {
                Layout.fillWidth: true
                text: view.controller.incidentTitle
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontHeadline
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                text: view.controller.contextLine
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            SectionLabel { text: "Quick prompts" }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: view.controller.quickPrompts
                    delegate: Chip {
                        required property string modelData
                        required property int index
                        objectName: "btn-ai-quick-prompt-" + (index + 1)
                        width: Math.min(implicitWidth, parent.width)
                        label: modelData
                        pressable: true
                        enabled: !view.controller.analysing
                        onPress: view.controller.runPrompt(modelData)
                    }
                }
            }
            FormField {
                Layout.fillWidth: true
                inputId: "input-ai-prompt"
                placeholder: "Ask about this incident…"
                text: view.controller.prompt
                onTextChanged: view.controller.prompt = text
                onAccepted: view.controller.runAnalysis()
            }
            RowLayout {
                spacing: 8
                PrimaryButton {
                    objectName: "btn-run-ai-triage"
                    label: "Run analysis"
                    loading: view.controller.analysing
                    disabled: view.controller.analysing
                    onClicked: view.controller.runAnalysis()
                }
                PrimaryButton {
                    objectName: "btn-ai-clear"
                    visible: view.controller.hasAnswer
                    variant: "ghost"
                    label: "Clear"
                    onClicked: view.controller.clear()
                }
            }
            CalloutCard {
                Layout.fillWidth: true
                objectName: "ai-assist-error"
                visible: view.controller.errorMessage.length > 0
                tone: "danger"
                title: "AI triage"
                message: view.controller.errorMessage
            }
            AiApprovalQueue {
                id: queue
                Layout.fillWidth: true
                visible: view.showQueue && queue.hasContent
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1000
            Layout.alignment: Qt.AlignTop
            spacing: 10
            Card {
                Layout.fillWidth: true
                visible: !view.controller.hasAnswer
                objectName: "ai-assist-ready"
                Text {
                    textFormat: Text.PlainText
                    text: "Ready to investigate"
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontSubtitle
                    font.weight: Font.Bold
                }
                Text {
                    Layout.fillWidth: true
                    text: view.controller.readyText
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
            AiAnswer {
                Layout.fillWidth: true
                visible: view.controller.hasAnswer
                controller: view.controller
                onApproveRequested: id => confirm.ask(id)
            }
        }
    }

    ConfirmDialog {
        id: confirm
        property string actionId
        function ask(id: string) {
            actionId = id;
            title = "Approve recommended action?";
            message = view.controller.actionTitle(id);
            confirmLabel = "Approve";
            open();
        }
        onAccepted: view.controller.approve(actionId)
    }
}
