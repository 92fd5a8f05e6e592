pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.OnCall.Schedule

// "Temporary coverage": who covers, for a number of hours or a custom time range, and the answer.
ColumnLayout {
    id: form
    required property OnCallScheduleController controller
    readonly property bool applying: controller.busyAction === "override"
    spacing: 0

    GroupedSection {
        Layout.fillWidth: true
        title: "Temporary coverage"
        footer: "Quickly hand off paging for a shift or vacation."

        ScheduleSectionBody {
            FormField {
                Layout.fillWidth: true
                label: "Responder email"
                inputId: "input-override-email"
                placeholder: "responder@company.com"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: form.controller.overrideEmail
                onTextChanged: form.controller.overrideEmail = text
            }
            Text {
                textFormat: Text.PlainText
                text: "Quick duration"
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontCaption
                font.weight: Font.Bold
            }
            Flow {
                Layout.fillWidth: true
                Layout.topMargin: 6
                Layout.bottomMargin: 12
                spacing: 6
                Repeater {
                    model: form.controller.quickDurations
                    delegate: Chip {
                        required property var modelData
                        objectName: "btn-override-hours-" + modelData.hours
                        label: modelData.label
                        selected: modelData.selected
                        pressable: true
                        onPress: form.controller.selectQuickDuration(modelData.hours)
                    }
                }
                Chip {
                    objectName: "btn-override-custom"
                    label: "Custom"
                    selected: form.controller.customOpen
                    pressable: true
                    onPress: form.controller.toggleCustom()
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: form.controller.customOpen
                spacing: 0
                FormField {
                    Layout.fillWidth: true
                    label: "Hours from now"
                    inputId: "input-override-hours"
                    placeholder: "8"
                    inputMethodHints: Qt.ImhDigitsOnly
                    text: form.controller.overrideHours
                    onTextChanged: form.controller.overrideHours = text
                }
                FormField {
                    Layout.fillWidth: true
                    label: "Optional start (ISO-8601)"
                    inputId: "input-override-start"
                    placeholder: "2025-06-01T09:00:00Z"
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    text: form.controller.overrideStart
                    onTextChanged: form.controller.overrideStart = text
                }
                FormField {
                    Layout.fillWidth: true
                    label: "Optional end (ISO-8601)"
                    inputId: "input-override-end"
                    placeholder: "2025-06-01T17:00:00Z"
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    text: form.controller.overrideEnd
                    onTextChanged: form.controller.overrideEnd = text
                }
            }
            PrimaryButton {
                objectName: "btn-apply-override"
                Layout.fillWidth: true
                label: form.applying ? "Applying…" : "Apply temporary override"
                disabled: form.controller.busyAction.length > 0
                onClicked: form.controller.applyOverride()
            }
        }
    }

    CalloutCard {
        objectName: "oncall-override-message"
        Layout.fillWidth: true
        visible: form.controller.overrideMessage.length > 0
        tone: form.controller.overrideTone
        title: "Override"
        message: form.controller.overrideMessage
    }
}
