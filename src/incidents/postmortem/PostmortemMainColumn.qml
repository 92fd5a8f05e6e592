pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Postmortem

// The first column: the postmortem's card (texts or editors) and its contributing factors.
ColumnLayout {
    id: column
    required property PostmortemController controller
    readonly property var pm: controller.postmortem
    readonly property var stage: controller.stage

    spacing: 12

    Card {
        Layout.fillWidth: true
        objectName: "postmortem-content"
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: column.pm.title || ""
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontHeadline
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            PostmortemPill {
                objectName: "postmortem-status"
                text: column.pm.statusText || "DRAFT"
                tone: column.pm.statusTone || "warning"
            }
        }

        // Editors in edit mode.
        PostmortemEditor {
            Layout.fillWidth: true
            visible: column.controller.editing
            label: "SUMMARY"
            inputId: "input-postmortem-summary"
            text: column.controller.editSummary
            onEdited: value => column.controller.editSummary = value
        }
        PostmortemEditor {
            Layout.fillWidth: true
            visible: column.controller.editing
            label: "IMPACT"
            inputId: "input-postmortem-impact"
            text: column.controller.editImpact
            onEdited: value => column.controller.editImpact = value
        }
        PostmortemEditor {
            Layout.fillWidth: true
            visible: column.controller.editing
            label: "DETECTION"
            inputId: "input-postmortem-detection"
            text: column.controller.editDetection
            onEdited: value => column.controller.editDetection = value
        }
        PostmortemEditor {
            Layout.fillWidth: true
            visible: column.controller.editing
            label: "RESOLUTION"
            inputId: "input-postmortem-resolution"
            text: column.controller.editResolution
            onEdited: value => column.controller.editResolution = value
        }
        PrimaryButton {
            visible: column.controller.editing
            objectName: "btn-save-postmortem-edits"
            label: "Save edits"
            loading: column.controller.busyAction === "save"
            disabled: !column.stage.canSave
            onClicked: column.controller.save()
        }

        // The texts otherwise.
        Repeater {
            model: [
                { label: "SUMMARY", key: "summary" },
                { label: "IMPACT", key: "impact" },
                { label: "DETECTION", key: "detection" },
                { label: "RESOLUTION", key: "resolution" }
            ]
            delegate: ColumnLayout {
                id: textBlock
                required property var modelData
                Layout.fillWidth: true
                visible: !column.controller.editing && (column.pm[modelData.key] || "").length > 0
                spacing: 4
                SectionLabel { text: textBlock.modelData.label }
                Text {
                    Layout.fillWidth: true
                    text: column.pm[textBlock.modelData.key] || ""
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontBody
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }

    SectionLabel {
        visible: column.controller.factors.count > 0
        text: "Contributing factors"
    }
    Repeater {
        model: column.controller.factors
        delegate: Card {
            id: factorCard
            required property string factor
            required property string evidence
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: factorCard.factor
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                visible: text.length > 0
                text: factorCard.evidence
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }
}
