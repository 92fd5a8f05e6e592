pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Postmortem

// The drafter card: templates, war-room notes and the stage's buttons.
Card {
    id: card
    required property PostmortemController controller
    readonly property var stage: controller.stage
    signal draftRequested()
    signal publishRequested()

    objectName: "postmortem-drafter"

    RowLayout {
        spacing: 8
        Icon { name: "sparkles"; size: 18; color: Theme.colors.primary }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "AI Postmortem Drafter"
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontHeadline
            font.weight: Font.Bold
        }
    }
    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: "Synthesizes timeline, contributing factors, and follow-up actions from incident evidence."
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontCaption
        wrapMode: Text.Wrap
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: card.controller.templates
            delegate: Chip {
                required property var modelData
                objectName: "btn-postmortem-template-" + modelData.value
                label: modelData.label
                pressable: true
                selected: card.controller.templateName === modelData.value
                onPress: card.controller.templateName = modelData.value
            }
        }
    }
    FormField {
        Layout.fillWidth: true
        objectName: "input-postmortem-notes"
        inputId: "input-postmortem-notes"
        multiline: true
        placeholder: "Optional war-room notes or context to include…"
        text: card.controller.notes
        onTextChanged: card.controller.notes = text
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        PrimaryButton {
            objectName: "btn-draft-postmortem"
            label: card.stage["draftLabel"] || "Draft with AI"
            loading: card.controller.busyAction === "draft"
            disabled: !card.stage["canDraft"]
            onClicked: card.draftRequested()
        }
        PrimaryButton {
            objectName: "btn-edit-postmortem"
            visible: card.stage["offerEdit"] === true
            variant: "ghost"
            label: card.controller.editing ? "Cancel edit" : "Edit"
            disabled: !card.stage["canEdit"]
            onClicked: card.controller.editing ? card.controller.cancelEdit() : card.controller.startEdit()
        }
        PrimaryButton {
            objectName: "btn-publish-postmortem"
            visible: card.stage["offerPublish"] === true
            variant: "ghost"
            label: "Publish"
            loading: card.controller.busyAction === "publish"
            disabled: !card.stage["canPublish"]
            onClicked: card.publishRequested()
        }
        PrimaryButton {
            objectName: "btn-share-postmortem"
            visible: card.stage["offerShare"] === true
            variant: "ghost"
            label: "Share"
            onClicked: card.controller.share()
        }
    }
}
