import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Account.You

// This client's paging preferences: the switches, quiet hours, save and test, and the result.
ColumnLayout {
    id: section
    required property SettingsController controller
    readonly property bool editable: !controller.readOnly
    readonly property string busy: controller.busyAction
    spacing: 0

    CalloutCard {
        objectName: "settings-service-changed"
        Layout.fillWidth: true
        visible: section.controller.serviceChanged
        tone: "info"
        title: "Device settings changed on the service"
        message: "Your unsaved edits are kept. Load the service's settings to discard them."
        pressable: true
        onPress: section.controller.takeServicePreferences()
        trailing: Component {
            Text {
                textFormat: Text.PlainText
                objectName: "btn-settings-take-service"
                text: "Load"
                color: Theme.colors.primary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.Bold
            }
        }
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Paging"
        SettingsSwitchRow {
            objectName: "input-settings-critical-alerts"
            title: "Critical alerts"
            subtitle: "High-priority sound; can bypass quiet hours when enabled on the server."
            on: section.controller.criticalAlerts
            editable: section.editable
            onToggled: value => section.controller.criticalAlerts = value
        }
        SettingsSwitchRow {
            objectName: "input-settings-repeat-alerts"
            title: "Repeat unacknowledged pages"
            subtitle: "Re-notify every 5 minutes until acknowledged."
            on: section.controller.repeatAlerts
            editable: section.editable
            isLast: true
            onToggled: value => section.controller.repeatAlerts = value
        }
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Quiet hours"
        footer: "24h format · e.g. 22:00–07:00"
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 0
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                FormField {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Quiet start"
                    inputId: "input-settings-quiet-start"
                    placeholder: "22:00"
                    editable: section.editable
                    text: section.controller.quietStart
                    onTextChanged: section.controller.quietStart = text
                }
                FormField {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    label: "Quiet end"
                    inputId: "input-settings-quiet-end"
                    placeholder: "07:00"
                    editable: section.editable
                    text: section.controller.quietEnd
                    onTextChanged: section.controller.quietEnd = text
                }
            }
            FormField {
                Layout.fillWidth: true
                label: "Timezone"
                inputId: "input-settings-timezone"
                placeholder: "UTC"
                editable: section.editable
                text: section.controller.timezone
                onTextChanged: section.controller.timezone = text
            }
        }
    }

    Flow {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        spacing: 8
        PrimaryButton {
            objectName: "btn-save-device-prefs"
            label: "Save notification settings"
            loading: section.busy === "save"
            disabled: !section.editable || (section.busy.length > 0 && section.busy !== "save")
            onClicked: section.controller.save()
        }
        PrimaryButton {
            objectName: "btn-test-push"
            label: "Send test push"
            variant: "ghost"
            loading: section.busy === "test"
            disabled: !section.editable || (section.busy.length > 0 && section.busy !== "test")
            onClicked: section.controller.sendTestPush()
        }
    }

    CalloutCard {
        objectName: "settings-result"
        Layout.fillWidth: true
        visible: section.controller.resultMessage.length > 0
        tone: section.controller.resultSuccess ? "success" : "danger"
        title: section.controller.resultTitle
        message: section.controller.resultMessage
    }
}
