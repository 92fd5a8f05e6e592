// The delegates read the controller by its id, which qmllint does not follow into a delegate.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Operations

// Follow-ups: remediation items with priorities, owners and overdue marks.
OperationsScaffold {
    id: screen
    objectName: "follow-ups-screen"
    title: "Follow-ups"
    backLabel: "You"
    controller: FollowUpsController { id: ctrl }

    CalloutCard {
        Layout.fillWidth: true
        objectName: "follow-ups-overdue"
        visible: ctrl.overdueCount > 0
        tone: "danger"
        title: ctrl.overdueTitle
        message: ctrl.openCount + " total open remediation item(s) across workspace incidents."
    }

    GroupedSection {
        Layout.fillWidth: true
        visible: !ctrl.readOnly
        title: "Add follow-up"
        footer: "Tracked across incidents and postmortems."
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            FormField {
                Layout.fillWidth: true
                label: "Action item"
                inputId: "input-follow-ups-title"
                placeholder: "Add circuit breaker to checkout"
                text: ctrl.title
                onTextChanged: ctrl.title = text
            }
            FormField {
                Layout.fillWidth: true
                label: "Owner email (optional)"
                inputId: "input-follow-ups-owner"
                placeholder: "owner@example.com"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: ctrl.ownerEmail
                onTextChanged: ctrl.ownerEmail = text
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: ["P1", "P2", "P3", "P4"]
                    Chip {
                        required property string modelData
                        objectName: "btn-follow-ups-priority-" + modelData
                        label: modelData
                        pressable: true
                        selected: ctrl.priority === modelData
                        onPress: ctrl.priority = modelData
                    }
                }
            }
            PrimaryButton {
                Layout.fillWidth: true
                objectName: "btn-follow-ups-add"
                label: ctrl.busyKey === "add" ? "Saving…" : "Add follow-up"
                loading: ctrl.busyKey === "add"
                disabled: ctrl.busyKey.length > 0 || !ctrl.canAdd
                onClicked: ctrl.add()
            }
        }
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Action items (" + ctrl.items.count + ")"
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.margins: 14
            visible: ctrl.items.count === 0 && ctrl.loadError.length === 0
            text: "No follow-up action items yet."
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
        }
        Repeater {
            model: ctrl.items
            delegate: ColumnLayout {
                id: item
                required property int index
                required property string key
                required property string title
                required property string line
                required property bool overdue
                required property bool done
                Layout.fillWidth: true
                spacing: 0
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    visible: item.index > 0
                    color: Theme.colors.border
                }
                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: item.title
                            color: Theme.colors.textPrimary
                            font.pixelSize: Tokens.fontBody
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            objectName: "follow-up-line-" + item.key
                            text: item.line
                            color: item.overdue ? Theme.colors.danger : Theme.colors.textMuted
                            font.pixelSize: Tokens.fontCaption
                            wrapMode: Text.Wrap
                        }
                    }
                    RowButton {
                        objectName: "btn-follow-ups-toggle-" + item.key
                        visible: !ctrl.readOnly
                        label: item.done ? "Reopen" : "Done"
                        tone: item.done ? "muted" : "primary"
                        busy: ctrl.busyKey === "toggle:" + item.key
                        enabled: ctrl.busyKey.length === 0
                        onClicked: ctrl.toggle(item.key)
                    }
                }
            }
        }
    }
}
