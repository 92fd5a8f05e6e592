import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Detail

// The bar pinned at the bottom: the failure callout, the note field with its send button (when
// notes are possible) and the Acknowledge and Resolve buttons. Enter in the note field posts the
// note when notes are possible, exactly as the send button would; otherwise it does nothing.
Rectangle {
    id: bar
    required property IncidentDetailController controller
    readonly property var can: controller.can
    readonly property bool idle: controller.busyAction.length === 0

    implicitHeight: column.implicitHeight + 24
    radius: Tokens.radiusLg + 2
    color: Theme.colors.surface
    border.width: 1
    border.color: Theme.colors.border

    Elevation {
        level: "md"
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 10

        CalloutCard {
            objectName: "detail-error"
            Layout.fillWidth: true
            visible: bar.controller.errorMessage.length > 0
            tone: "danger"
            variant: "tinted"
            compact: true
            bottomInset: 0
            bottomPadding: 12
            title: "Action failed"
            message: bar.controller.errorMessage
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            TextField {
                id: note
                objectName: "input-ack-note"
                Layout.fillWidth: true
                placeholderText: bar.controller.notePlaceholder
                text: bar.controller.noteText
                onTextChanged: bar.controller.noteText = text
                onAccepted: if (bar.can.addNote) bar.controller.postNote()
                color: Theme.colors.textPrimary
                placeholderTextColor: Theme.colors.textMuted
                selectionColor: Theme.colors.primary
                selectedTextColor: Theme.colors.onPrimary
                font.pixelSize: Tokens.fontBody
                padding: 12
                implicitHeight: Tokens.minTouch
                Accessible.role: Accessible.EditableText
                Accessible.name: placeholderText
                background: Rectangle {
                    radius: 10
                    color: Theme.colors.surfaceElevated
                    border.width: note.activeFocus ? 2 : 1
                    border.color: note.activeFocus ? Theme.colors.primary : Theme.colors.border
                }
            }
            AbstractButton {
                id: send
                objectName: "btn-detail-add-note"
                visible: bar.can.addNote === true
                enabled: bar.idle && bar.controller.noteText.trim().length > 0
                implicitWidth: Tokens.minTouch
                implicitHeight: Tokens.minTouch
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: "Post timeline note"
                Accessible.onPressAction: send.clicked()
                Keys.onReturnPressed: send.clicked()
                onClicked: bar.controller.postNote()
                opacity: enabled ? (pressed ? 0.85 : 1) : 0.4
                background: Rectangle {
                    radius: 10
                    color: Theme.colors.primary
                    border.width: send.visualFocus ? 2 : 0
                    border.color: Theme.colors.primaryMuted
                }
                contentItem: Item {
                    Icon {
                        anchors.centerIn: parent
                        visible: bar.controller.busyAction !== "note"
                        name: "plus"
                        size: 20
                        color: Theme.colors.onPrimary
                    }
                    Spinner {
                        anchors.centerIn: parent
                        visible: bar.controller.busyAction === "note"
                        color: Theme.colors.onPrimary
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            visible: bar.can.acknowledge === true || bar.can.resolve === true
            spacing: 10
            PrimaryButton {
                objectName: "btn-detail-acknowledge"
                Layout.fillWidth: true
                visible: bar.can.acknowledge === true
                label: "Acknowledge"
                loading: bar.controller.busyAction === "ack"
                disabled: !bar.idle
                onClicked: bar.controller.acknowledge()
            }
            PrimaryButton {
                objectName: "btn-detail-resolve"
                Layout.fillWidth: true
                visible: bar.can.resolve === true
                label: "Resolve"
                variant: bar.can.acknowledge === true ? "ghost" : "primary"
                loading: bar.controller.busyAction === "resolve"
                disabled: !bar.idle
                onClicked: bar.controller.resolve()
            }
        }
    }
}
