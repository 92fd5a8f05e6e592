pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.OnCall.Schedule

// "Add shift": a name, one responder, the days and the window of a new weekly shift. The shift is
// added to the rotation being edited; nothing is sent before "Save schedule".
GroupedSection {
    id: section
    required property OnCallScheduleController controller
    title: "Add shift"

    ScheduleSectionBody {
        FormField {
            Layout.fillWidth: true
            label: "Shift name"
            inputId: "input-shift-name"
            placeholder: "Primary weekday shift"
            text: section.controller.shiftName
            onTextChanged: section.controller.shiftName = text
        }
        FormField {
            Layout.fillWidth: true
            label: "Responder email"
            inputId: "input-shift-email"
            placeholder: "responder@company.com"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: section.controller.shiftEmail
            onTextChanged: section.controller.shiftEmail = text
        }
        Text {
            textFormat: Text.PlainText
            text: "Days"
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontCaption
            font.weight: Font.Bold
        }
        Flow {
            Layout.fillWidth: true
            Layout.bottomMargin: 12
            Layout.topMargin: 6
            spacing: 6
            Repeater {
                model: section.controller.dayChips
                delegate: Chip {
                    required property var modelData
                    objectName: "btn-shift-day-" + modelData.day
                    label: modelData.label
                    selected: modelData.selected
                    pressable: true
                    onPress: section.controller.toggleDay(modelData.day)
                }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            FormField {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "Start (24h)"
                inputId: "input-shift-start"
                placeholder: "09:00"
                text: section.controller.shiftStart
                onTextChanged: section.controller.shiftStart = text
            }
            FormField {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: "End (24h)"
                inputId: "input-shift-end"
                placeholder: "17:00"
                text: section.controller.shiftEnd
                onTextChanged: section.controller.shiftEnd = text
            }
        }
        PrimaryButton {
            objectName: "btn-add-shift"
            Layout.fillWidth: true
            label: "+ Add shift"
            variant: "ghost"
            enabled: section.controller.canAddShift && section.controller.canEdit
            opacity: enabled ? (pressed ? 0.88 : 1) : 0.45
            onClicked: section.controller.addShift()
        }
    }
}
