pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Triage

// The AI actions awaiting approval; each decision asks first. Shows nothing without rows or a note.
ColumnLayout {
    id: queue
    readonly property AiApprovalQueueController controller: AiApprovalQueueController {}
    readonly property bool hasContent: controller.actions.count > 0 || controller.note.length > 0
                                       || controller.loadError.length > 0

    objectName: "ai-approval-queue"
    spacing: 8

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        objectName: "ai-approval-note"
        visible: text.length > 0
        text: queue.controller.note.length > 0 ? queue.controller.note : queue.controller.loadError
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontCaption
        wrapMode: Text.Wrap
    }
    GroupedSection {
        Layout.fillWidth: true
        visible: queue.controller.actions.count > 0
        title: "AI Approve Queue"
        Repeater {
            model: queue.controller.actions
            delegate: RowLayout {
                id: row
                required property string key
                required property string summary
                readonly property bool busy: queue.controller.busyId === key
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 8
                opacity: busy ? 0.5 : 1
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Text {
                        Layout.fillWidth: true
                        text: row.summary
                        color: Theme.colors.textPrimary
                        font.pixelSize: Tokens.fontBody
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: "Pending approval"
                        color: Theme.colors.textMuted
                        font.pixelSize: Tokens.fontCaption
                    }
                }
                PrimaryButton {
                    objectName: "btn-mobile-approve-" + row.key
                    visible: !queue.controller.readOnly
                    label: "Approve"
                    disabled: queue.controller.busyId.length > 0
                    onClicked: confirm.ask(row.key, true)
                }
                PrimaryButton {
                    objectName: "btn-mobile-reject-" + row.key
                    visible: !queue.controller.readOnly
                    variant: "ghost"
                    label: "Reject"
                    disabled: queue.controller.busyId.length > 0
                    onClicked: confirm.ask(row.key, false)
                }
            }
        }
    }

    ConfirmDialog {
        id: confirm
        property string actionId
        property bool approving: true
        function ask(id: string, approve: bool) {
            actionId = id;
            approving = approve;
            title = approve ? "Approve AI action?" : "Reject AI action?";
            message = queue.controller.summaryOf(id);
            confirmLabel = approve ? "Approve" : "Reject";
            destructive = !approve;
            open();
        }
        onAccepted: queue.controller.decide(actionId, approving)
    }
}
