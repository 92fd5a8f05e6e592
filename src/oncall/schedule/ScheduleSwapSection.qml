pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.OnCall.Schedule

// "Peer shift swaps": the request (when a team schedule is known and the role may edit) and the
// latest swaps, with the answers to a pending one.
GroupedSection {
    id: section
    required property OnCallScheduleController controller
    readonly property bool requesting: controller.busyAction === "swap-request"
    title: "Peer shift swaps (" + controller.swapCount + ")"
    footer: "Approving a swap automatically creates a cover override on the schedule."

    ScheduleSectionBody {
        visible: section.controller.canRequestSwap
        FormField {
            Layout.fillWidth: true
            label: "Trade next 24h shift with"
            inputId: "input-swap-email"
            placeholder: "teammate@company.com"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            text: section.controller.swapEmail
            onTextChanged: section.controller.swapEmail = text
        }
        PrimaryButton {
            objectName: "btn-request-swap"
            Layout.fillWidth: true
            label: section.requesting ? "Requesting…" : "Request 24h shift swap"
            variant: "ghost"
            disabled: section.controller.busyAction.length > 0 || section.controller.swapEmail.trim().length === 0
            onClicked: section.controller.requestSwap()
        }
    }

    Repeater {
        model: section.controller.swaps
        delegate: ColumnLayout {
            id: swapRow
            required property string swapId
            required property string title
            required property string status
            required property bool approved
            required property string scheduleName
            required property bool answerable
            required property int index
            objectName: "swap-" + swapId
            Layout.fillWidth: true
            spacing: 4
            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.topMargin: 12
                Layout.bottomMargin: 12
                spacing: 4
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: swapRow.title
                        color: Theme.colors.textPrimary
                        font.pixelSize: Tokens.fontSubtitle
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Text {
                        textFormat: Text.PlainText
                        objectName: "swap-status-" + swapRow.swapId
                        text: swapRow.status
                        color: swapRow.approved ? Theme.colors.success : Theme.colors.textMuted
                        font.pixelSize: Tokens.fontCaption
                        font.weight: Font.Bold
                        font.letterSpacing: 0.6
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: swapRow.scheduleName
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                }
                Row {
                    visible: swapRow.answerable
                    spacing: 8
                    topPadding: 4
                    Chip {
                        objectName: "btn-swap-approve-" + swapRow.swapId
                        label: "Approve"
                        pressable: true
                        enabled: section.controller.busyAction.length === 0
                        onPress: section.controller.answerSwap(swapRow.swapId, "approved")
                    }
                    Chip {
                        objectName: "btn-swap-decline-" + swapRow.swapId
                        label: "Decline"
                        pressable: true
                        enabled: section.controller.busyAction.length === 0
                        onPress: section.controller.answerSwap(swapRow.swapId, "declined")
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                implicitHeight: 1
                visible: swapRow.index < section.controller.swaps.count - 1
                color: Theme.colors.border
            }
        }
    }
}
