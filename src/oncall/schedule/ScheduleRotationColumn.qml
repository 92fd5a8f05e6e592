pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.OnCall.Schedule

// First column: the rotation switch and time zone, the coverage summary, the shifts, the save and
// the team schedules with who is on call now.
ColumnLayout {
    id: column
    required property OnCallScheduleController controller
    readonly property bool saving: controller.busyAction === "save"
    spacing: 0

    GroupedSection {
        Layout.fillWidth: true
        title: "Rotation"
        RowLayout {
            objectName: "row-weekly-rotation"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            spacing: 12
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: "Weekly rotation"
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontBody
                    font.weight: Font.DemiBold
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "schedule-rotation-state"
                    Layout.fillWidth: true
                    text: column.controller.rotationState
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                }
            }
            ScheduleSwitch {
                Layout.preferredWidth: 48
                Layout.preferredHeight: 28
                objectName: "input-schedule-enabled"
                Accessible.name: "Weekly rotation"
                checked: column.controller.rotationEnabled
                enabled: column.controller.canEdit
                onToggled: column.controller.rotationEnabled = checked
            }
        }
        ScheduleSectionBody {
            FormField {
                Layout.fillWidth: true
                label: "Timezone"
                inputId: "input-schedule-tz"
                placeholder: "UTC or Europe/Berlin"
                editable: column.controller.canEdit
                text: column.controller.timezone
                onTextChanged: column.controller.timezone = text
            }
        }
    }

    SectionLabel {
        Layout.fillWidth: true
        leftPadding: 4
        text: "Shifts"
        font.capitalization: Font.AllUppercase
    }

    CalloutCard {
        objectName: "schedule-coverage"
        Layout.fillWidth: true
        visible: column.controller.showCoverage
        tone: column.controller.coverageTone
        title: column.controller.coverageTitle
        message: column.controller.coverageMessage
    }

    Text {
        textFormat: Text.PlainText
        objectName: "schedule-no-shifts"
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        visible: column.controller.shifts.count === 0
        text: "No shifts yet - add one to start paging."
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontBody
        wrapMode: Text.Wrap
    }

    Repeater {
        model: column.controller.shifts
        delegate: Card {
            id: slotCard
            required property string slotId
            required property string name
            required property string scheduleLine
            required property string responders
            objectName: "slot-" + slotId
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: slotCard.name
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontSubtitle
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                ScheduleTextButton {
                    objectName: "btn-remove-slot-" + slotCard.slotId
                    visible: !column.controller.readOnly
                    enabled: column.controller.canEdit
                    label: "Remove"
                    destructive: true
                    onClicked: column.controller.removeShift(slotCard.slotId)
                }
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: slotCard.scheduleLine
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: slotCard.responders
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                wrapMode: Text.WrapAnywhere
            }
        }
    }

    PrimaryButton {
        objectName: "btn-save-schedule"
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.bottomMargin: 12
        visible: !column.controller.readOnly
        label: column.saving ? "Saving…" : "Save schedule"
        disabled: column.controller.busyAction.length > 0
        onClicked: column.controller.save()
    }

    CalloutCard {
        objectName: "schedule-save-result"
        Layout.fillWidth: true
        visible: column.controller.saveTone.length > 0
        tone: column.controller.saveTone
        title: column.controller.saveTitle
        message: column.controller.saveMessage
    }

    SectionLabel {
        Layout.fillWidth: true
        Layout.topMargin: 8
        leftPadding: 4
        visible: column.controller.teamSchedules.count > 0
        text: "Who's on call across teams (" + column.controller.teamSchedules.count + ")"
    }

    Repeater {
        model: column.controller.teamSchedules
        delegate: Card {
            id: teamCard
            required property string itemId
            required property string name
            required property string trailing
            required property string current
            objectName: "team-schedule-" + itemId
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: teamCard.name
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontSubtitle
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    text: teamCard.trailing
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    font.weight: Font.DemiBold
                }
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: teamCard.current
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
            }
        }
    }
}
