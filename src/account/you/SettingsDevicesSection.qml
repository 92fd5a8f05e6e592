// GroupedRow creates the rows' trailing components in its own context, so this file cannot bind its
// components (pragma ComponentBehavior: Bound); its delegates reach the screen's ids by name.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Account.You

// The registered paging devices, each with "Revoke" (asked first by the screen); without any, the
// way to register this client.
GroupedSection {
    id: section
    required property SettingsController controller
    readonly property string busy: controller.busyAction
    signal revokeRequested(string deviceId)
    title: controller.devicesTitle

    ColumnLayout {
        Layout.fillWidth: true
        Layout.margins: 12
        visible: section.controller.devices.count === 0
        spacing: 12
        Text {
            textFormat: Text.PlainText
            objectName: "settings-no-devices"
            Layout.fillWidth: true
            text: "No push device registered - save notification settings to register this phone for paging."
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
        }
        PrimaryButton {
            objectName: "btn-register-push"
            label: "Register for paging"
            loading: section.busy === "register"
            disabled: section.controller.readOnly || (section.busy.length > 0 && section.busy !== "register")
            onClicked: section.controller.registerForPaging()
        }
    }

    Repeater {
        model: section.controller.devices
        GroupedRow {
            id: deviceRow
            required property int index
            required property string itemId
            required title
            required subtitle
            objectName: "settings-device-" + itemId
            iconName: "smartphone"
            // Not pressable itself, but its Revoke button must stay enabled.
            enabled: true
            focusPolicy: Qt.NoFocus
            isLast: index === section.controller.devices.count - 1
            trailing: section.controller.readOnly ? null : revokeButton
            Component {
                id: revokeButton
                PrimaryButton {
                    objectName: "btn-settings-revoke-" + deviceRow.itemId
                    label: "Revoke"
                    variant: "ghost"
                    loading: section.busy === "revoke:" + deviceRow.itemId
                    disabled: section.busy.length > 0 && !loading
                    onClicked: section.revokeRequested(deviceRow.itemId)
                }
            }
        }
    }
}
