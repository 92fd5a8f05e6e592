pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Overview

// The AI actions awaiting approval and the emergency wake of sleeping workloads. Shows nothing at
// all without a row or a note; reloads whenever refreshTick changes.
ColumnLayout {
    id: panel
    property int refreshTick: 0
    readonly property OpsActionPanelController controller: OpsActionPanelController {
        refreshTick: panel.refreshTick
    }
    Component.onCompleted: controller.start()

    objectName: "mobile-ops-action-panel"
    visible: controller.shown
    spacing: 8

    // One row: texts on the left (wrapping), buttons on the right, dimmed while it is busy.
    component PanelRow: Item {
        id: row
        required property string key
        property string title
        property string subtitle
        property bool wrapSubtitle: true
        default property alias buttons: buttonRow.data
        readonly property bool busy: panel.controller.busyId === key

        Layout.fillWidth: true
        implicitHeight: Math.max(texts.implicitHeight, buttonRow.implicitHeight) + 16
        opacity: busy ? 0.5 : 1

        Column {
            id: texts
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: buttonRow.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                width: parent.width
                text: row.title
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Text {
                width: parent.width
                text: row.subtitle
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: row.wrapSubtitle ? Text.Wrap : Text.NoWrap
                elide: row.wrapSubtitle ? Text.ElideNone : Text.ElideRight
                textFormat: Text.PlainText
            }
        }
        Row {
            id: buttonRow
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
        }
    }

    Text {
        objectName: "mobile-ops-note"
        Layout.fillWidth: true
        Layout.leftMargin: 4
        visible: text.length > 0
        text: panel.controller.note
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontCaption
        wrapMode: Text.Wrap
    }

    GroupedSection {
        Layout.fillWidth: true
        visible: panel.controller.actions.count > 0
        title: "AI Approve Queue"
        Repeater {
            model: panel.controller.actions
            delegate: PanelRow {
                id: actionRow
                required property string summary
                objectName: "mobile-ops-action-" + key
                title: summary
                subtitle: "Pending approval"
                PrimaryButton {
                    objectName: "btn-mobile-approve-" + actionRow.key
                    visible: !panel.controller.readOnly
                    label: "Approve"
                    disabled: panel.controller.busyId.length > 0
                    onClicked: panel.controller.approve(actionRow.key)
                }
                PrimaryButton {
                    objectName: "btn-mobile-reject-" + actionRow.key
                    visible: !panel.controller.readOnly
                    variant: "ghost"
                    label: "Reject"
                    disabled: panel.controller.busyId.length > 0
                    onClicked: panel.controller.reject(actionRow.key)
                }
            }
        }
    }

    GroupedSection {
        Layout.fillWidth: true
        visible: panel.controller.schedules.count > 0
        title: "Carbon Sleep - Emergency Wake"
        Repeater {
            model: panel.controller.schedules
            delegate: PanelRow {
                id: scheduleRow
                required property string name
                required property string line
                objectName: "mobile-ops-schedule-" + key
                title: name
                subtitle: line
                wrapSubtitle: false
                PrimaryButton {
                    objectName: "btn-mobile-wake-" + scheduleRow.key
                    visible: !panel.controller.readOnly
                    variant: "warning"
                    label: "Wake"
                    disabled: panel.controller.busyId.length > 0
                    onClicked: panel.controller.wake(scheduleRow.key)
                }
            }
        }
    }
}
