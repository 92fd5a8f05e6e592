pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.OnCall.Escalation

// One column of the paging-rules screen: "contacts" (the contact methods and the add form) or
// "steps" (the high- and low-urgency steps, the add-step form and the save).
ColumnLayout {
    id: column
    required property PagingRulesController controller
    required property string part
    readonly property bool busy: controller.busyAction.length > 0
    spacing: 0

    // ---------------------------------------------------------------- contacts
    SectionLabel {
        Layout.fillWidth: true
        leftPadding: 4
        visible: column.part === "contacts"
        text: "Contact methods (" + column.controller.contactMethods.count + ")"
    }
    GroupedSection {
        Layout.fillWidth: true
        visible: column.part === "contacts"
        footer: "Used by your personal High-Urgency and Low-Urgency paging cascade."
        Text {
            textFormat: Text.PlainText
            objectName: "paging-rules-no-contacts"
            Layout.fillWidth: true
            Layout.margins: 16
            visible: column.controller.contactMethods.count === 0
            text: "Add your SMS, phone call, or backup email below so escalations reach you reliably."
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
        }
        Repeater {
            model: column.controller.contactMethods
            delegate: PagingListRow {
                id: methodRow
                required property string methodId
                required property string heading
                required property string address
                objectName: "contact-method-" + methodId
                title: heading
                subtitle: address
                actionId: "btn-del-cm-" + methodId
                actionEnabled: !column.busy
                onAction: column.controller.removeContactMethod(methodRow.methodId)
            }
        }
    }
    GroupedSection {
        Layout.fillWidth: true
        visible: column.part === "contacts"
        title: "Add contact method"
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 4
            Flow {
                Layout.fillWidth: true
                Layout.bottomMargin: 12
                spacing: 6
                Repeater {
                    model: column.controller.contactKinds
                    delegate: Chip {
                        required property var modelData
                        objectName: "btn-cm-kind-" + modelData.kind
                        label: modelData.label
                        selected: modelData.selected
                        pressable: true
                        onPress: column.controller.contactKind = modelData.kind
                    }
                }
            }
            FormField {
                Layout.fillWidth: true
                label: "Phone (E.164), email, or device"
                inputId: "input-cm-address"
                placeholder: column.controller.addressPlaceholder
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: column.controller.address
                onTextChanged: column.controller.address = text
            }
            FormField {
                Layout.fillWidth: true
                label: "Label (optional)"
                inputId: "input-cm-label"
                placeholder: "Work mobile"
                text: column.controller.label
                onTextChanged: column.controller.label = text
            }
            PrimaryButton {
                objectName: "btn-add-cm"
                Layout.fillWidth: true
                label: column.controller.busyAction === "add-cm" ? "Adding…" : "Add contact method"
                disabled: column.busy || column.controller.address.trim().length === 0
                onClicked: column.controller.addContactMethod()
            }
        }
    }

    // ---------------------------------------------------------------- steps
    Repeater {
        model: column.part === "steps" ? [
            { title: "High-urgency incidents (P1 / P2)", key: "high" },
            { title: "Low-urgency incidents (P3 / P4)", key: "low" }
        ] : []
        delegate: GroupedSection {
            id: urgencySection
            required property var modelData
            readonly property var rules: modelData.key === "high" ? column.controller.highRules : column.controller.lowRules
            Layout.fillWidth: true
            title: modelData.title
            Text {
                textFormat: Text.PlainText
                objectName: "paging-rules-no-steps-" + urgencySection.modelData.key
                Layout.fillWidth: true
                Layout.margins: 16
                visible: urgencySection.rules.count === 0
                text: "No steps configured."
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontBody
            }
            Repeater {
                model: urgencySection.rules
                delegate: PagingListRow {
                    id: ruleRow
                    required property string ruleId
                    required property string when
                    required property string channel
                    objectName: "paging-rule-" + ruleId
                    title: when
                    subtitle: channel
                    actionId: "btn-del-rule-" + ruleId
                    actionEnabled: !column.busy
                    onAction: column.controller.removeStep(ruleRow.ruleId)
                }
            }
        }
    }
    GroupedSection {
        Layout.fillWidth: true
        visible: column.part === "steps"
        title: "Add notification step"
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 6
            Text {
                textFormat: Text.PlainText
                text: "Urgency"
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontCaption
                font.weight: Font.Bold
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Chip {
                    objectName: "btn-step-urgency-high"
                    label: "High urgency"
                    selected: column.controller.stepUrgency === "high"
                    pressable: true
                    onPress: column.controller.stepUrgency = "high"
                }
                Chip {
                    objectName: "btn-step-urgency-low"
                    label: "Low urgency"
                    selected: column.controller.stepUrgency === "low"
                    pressable: true
                    onPress: column.controller.stepUrgency = "low"
                }
            }
            Text {
                textFormat: Text.PlainText
                text: "Delay"
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontCaption
                font.weight: Font.Bold
            }
            Flow {
                Layout.fillWidth: true
                spacing: 6
                Repeater {
                    model: column.controller.delayChips
                    delegate: Chip {
                        required property var modelData
                        objectName: "btn-step-delay-" + modelData.minutes
                        label: modelData.label
                        selected: modelData.selected
                        pressable: true
                        onPress: column.controller.stepDelay = modelData.minutes
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                text: "Channel"
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontCaption
                font.weight: Font.Bold
            }
            Flow {
                Layout.fillWidth: true
                Layout.bottomMargin: 6
                spacing: 6
                Repeater {
                    model: column.controller.channelChips
                    delegate: Chip {
                        required property var modelData
                        objectName: "btn-step-channel-" + modelData.kind
                        label: modelData.label
                        selected: modelData.selected
                        pressable: true
                        onPress: column.controller.stepChannel = modelData.kind
                    }
                }
            }
            PrimaryButton {
                objectName: "btn-add-step"
                Layout.fillWidth: true
                variant: "ghost"
                label: "+ Add step"
                disabled: column.busy
                onClicked: column.controller.addStep()
            }
            PrimaryButton {
                objectName: "btn-save-paging-rules"
                Layout.fillWidth: true
                label: column.controller.busyAction === "save-rules" ? "Saving…" : "Save notification rules"
                disabled: column.busy
                onClicked: column.controller.saveRules()
            }
        }
    }
}
