pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.OnCall.Schedule

// "Shift handoff": the form (not for a read-only role), the latest handoffs, and the message slot
// that the handoff and the swaps share.
ColumnLayout {
    id: section
    required property OnCallScheduleController controller
    readonly property bool sending: controller.busyAction === "handoff"
    spacing: 0

    GroupedSection {
        Layout.fillWidth: true
        title: "Shift handoff"
        footer: "Pass active incident context to the incoming on-call responder."

        ScheduleSectionBody {
            visible: !section.controller.readOnly
            FormField {
                Layout.fillWidth: true
                label: "Incoming responder email"
                inputId: "input-handoff-email"
                placeholder: "teammate@company.com"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                text: section.controller.handoffEmail
                onTextChanged: section.controller.handoffEmail = text
            }
            FormField {
                Layout.fillWidth: true
                label: "Handoff notes"
                inputId: "input-handoff-note"
                placeholder: "Ongoing incidents, noisy alerts, or maintenance windows…"
                text: section.controller.handoffNote
                onTextChanged: section.controller.handoffNote = text
            }
            PrimaryButton {
                objectName: "btn-submit-handoff"
                Layout.fillWidth: true
                label: section.sending ? "Sending…" : "Send shift handoff"
                disabled: section.controller.busyAction.length > 0 || section.controller.handoffEmail.trim().length === 0
                onClicked: section.controller.submitHandoff()
            }
        }

        Repeater {
            model: section.controller.handoffs
            delegate: GroupedRow {
                required property string itemId
                required property string heading
                required property string note
                required property string age
                required property int index
                objectName: "handoff-" + itemId
                title: heading
                subtitle: note.length > 0 ? note + "\n" + age : age
                isLast: index === section.controller.handoffs.count - 1
            }
        }
    }

    CalloutCard {
        objectName: "oncall-handoff-message"
        Layout.fillWidth: true
        visible: section.controller.handoffMessage.length > 0
        tone: section.controller.handoffTone
        title: "Shift handoff"
        message: section.controller.handoffMessage
    }
}
