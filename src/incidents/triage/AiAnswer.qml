pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Triage

// The assistant's answer: headline, confidence, limits, hypotheses and recommended actions.
ColumnLayout {
    id: answer
    required property AiAssistController controller
    signal approveRequested(string actionId)

    objectName: "ai-assist-results"
    spacing: 10

    SectionLabel {
        Layout.fillWidth: true
        text: answer.controller.headline
        wrapMode: Text.Wrap
    }
    Text {
        textFormat: Text.PlainText
        text: answer.controller.confidenceText
        color: Theme.colors.textPrimary
        font.pixelSize: Tokens.fontCaption
        font.weight: Font.Bold
    }
    Text {
        Layout.fillWidth: true
        visible: text.length > 0
        text: answer.controller.limitsText
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontCaption
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Repeater {
        model: answer.controller.hypotheses
        delegate: Card {
            id: hypothesis
            required property string title
            required property string rationale
            required property string evidence
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: hypothesis.title
                color: Theme.colors.primary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                text: hypothesis.rationale
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                visible: text.length > 0
                text: hypothesis.evidence
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }
    SectionLabel {
        visible: answer.controller.actions.count > 0
        text: "Recommended actions"
    }
    Repeater {
        model: answer.controller.actions
        delegate: Card {
            id: action
            required property string key
            required property string title
            required property string command
            required property bool approved
            required property bool copied
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: action.title
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            TextEdit {
                Layout.fillWidth: true
                text: action.command
                readOnly: true
                selectByMouse: true
                color: Theme.colors.textPrimary
                selectionColor: Theme.colors.primary
                font.family: "monospace"
                font.pixelSize: Tokens.fontCaption
                wrapMode: TextEdit.WrapAnywhere
                textFormat: TextEdit.PlainText
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                PrimaryButton {
                    objectName: action.approved ? "" : "btn-approve-action-" + action.key
                    visible: !answer.controller.readOnly && !action.approved
                    label: "Approve"
                    loading: answer.controller.approving === action.key
                    disabled: answer.controller.approving.length > 0 && answer.controller.approving !== action.key
                    onClicked: answer.approveRequested(action.key)
                }
                Row {
                    objectName: action.approved ? "btn-approve-action-" + action.key : ""
                    visible: !answer.controller.readOnly && action.approved
                    height: Tokens.minTouch
                    spacing: 6
                    Accessible.role: Accessible.StaticText
                    Accessible.name: "Approved"
                    Icon { name: "circle-check"; size: 18; color: Theme.colors.success; anchors.verticalCenter: parent.verticalCenter }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Approved"
                        color: Theme.colors.success
                        font.pixelSize: Tokens.fontBody
                        font.weight: Font.Bold
                    }
                }
                PrimaryButton {
                    id: copyButton
                    objectName: "btn-copy-action-" + action.key
                    variant: "ghost"
                    label: action.copied ? "Copied" : "Copy command"
                    onClicked: answer.controller.copyCommand(action.key)
                    contentItem: Row {
                        spacing: 6
                        Icon { name: action.copied ? "check" : "copy"; size: 16; color: Theme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: copyButton.label
                            color: Theme.colors.primary
                            font.pixelSize: Tokens.fontBody
                            font.weight: Font.Bold
                        }
                    }
                }
            }
        }
    }
}
