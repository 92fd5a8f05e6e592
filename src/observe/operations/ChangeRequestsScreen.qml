// The delegates read the controller by its id, which qmllint does not follow into a delegate.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Operations

// Change requests: the change-advisory-board queue; approve or reject a pending request.
OperationsScaffold {
    id: screen
    objectName: "change-requests-screen"
    title: "Change Mgmt & CAB"
    backLabel: "You"
    feedbackTitle: "Change request"
    controller: ChangeRequestsController { id: ctrl }

    CalloutCard {
        Layout.fillWidth: true
        objectName: "change-requests-queue"
        tone: ctrl.pendingCount > 0 ? "warning" : "info"
        title: ctrl.queueTitle
        message: "Standard, Normal, and Emergency change requests with automatic freeze-window conflict detection."
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Change Requests (" + ctrl.requests.count + ")"
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.margins: 14
            visible: ctrl.requests.count === 0 && ctrl.loadError.length === 0
            text: "No change requests yet. Submit changes from the Reliability Operations Hub or CI/CD API."
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
        }
        Repeater {
            model: ctrl.requests
            delegate: ColumnLayout {
                id: request
                required property int index
                required property string key
                required property string title
                required property string line
                required property string approvals
                required property bool pending
                Layout.fillWidth: true
                spacing: 0
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    visible: request.index > 0
                    color: Theme.colors.border
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 4
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: request.title
                        color: Theme.colors.textPrimary
                        font.pixelSize: Tokens.fontBody
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: request.line
                        color: Theme.colors.textMuted
                        font.pixelSize: Tokens.fontCaption
                        wrapMode: Text.Wrap
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: request.approvals
                        color: Theme.colors.textMuted
                        font.pixelSize: Tokens.fontCaption
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        visible: request.pending && !ctrl.readOnly
                        Layout.topMargin: 4
                        spacing: 8
                        RowButton {
                            objectName: "btn-change-requests-approve-" + request.key
                            label: "Approve"
                            busyLabel: "Saving…"
                            filled: true
                            busy: ctrl.busyKey === request.key
                            enabled: ctrl.busyKey.length === 0
                            onClicked: screen.confirm("Approve change request?", "Approve “" + request.title + "”?",
                                                      "Approve", false, () => ctrl.approve(request.key))
                        }
                        RowButton {
                            objectName: "btn-change-requests-reject-" + request.key
                            label: "Reject"
                            tone: "muted"
                            enabled: ctrl.busyKey.length === 0
                            onClicked: screen.confirm("Reject change request?", "Reject “" + request.title + "”?",
                                                      "Reject", true, () => ctrl.reject(request.key))
                        }
                    }
                }
            }
        }
    }
}
