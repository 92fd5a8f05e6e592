import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core

// This computer's own settings: desktop alerts and their quiet hours, the notification area, and
// starting at sign-in. They belong to the computer, not to the account, so a read-only role may
// change them too.
GroupedSection {
    id: section
    required property DesktopPreferences desktop
    title: "This computer"
    footer: "Kept on this computer only. Desktop alerts come after each refresh, about every 30 seconds."

    SettingsSwitchRow {
        objectName: "input-settings-desktop-alerts"
        iconName: "bell"
        title: "Desktop alerts"
        subtitle: "Alert me when an incident starts firing"
        on: section.desktop.alertsEnabled
        onToggled: value => section.desktop.alertsEnabled = value
    }
    SettingsSwitchRow {
        objectName: "input-settings-only-critical"
        visible: section.desktop.alertsEnabled
        iconName: "siren"
        title: "Only critical incidents"
        on: section.desktop.onlyCritical
        onToggled: value => section.desktop.onlyCritical = value
    }
    SettingsSwitchRow {
        objectName: "input-settings-local-quiet-hours"
        visible: section.desktop.alertsEnabled
        iconName: "moon"
        title: "Quiet hours"
        subtitle: "No desktop alerts between these times on this computer"
        on: section.desktop.quietHours
        onToggled: value => section.desktop.quietHours = value
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.topMargin: 4
        visible: section.desktop.alertsEnabled && section.desktop.quietHours
        spacing: 12
        FormField {
            id: quietFrom
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "From"
            inputId: "input-settings-local-quiet-start"
            placeholder: "22:00"
            hint: section.desktop.isClockTime(text) ? "" : "Use 24h time, e.g. 22:00"
            text: section.desktop.quietStart
            onTextChanged: section.desktop.quietStart = text
        }
        FormField {
            id: quietTo
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: "To"
            inputId: "input-settings-local-quiet-end"
            placeholder: "07:00"
            hint: section.desktop.isClockTime(text) ? "" : "Use 24h time, e.g. 07:00"
            text: section.desktop.quietEnd
            onTextChanged: section.desktop.quietEnd = text
        }
    }
    SettingsSwitchRow {
        objectName: "input-settings-quiet-critical"
        visible: section.desktop.alertsEnabled && section.desktop.quietHours
        iconName: "siren"
        title: "Critical alerts still come through"
        wrapTitle: true
        on: section.desktop.criticalInQuietHours
        onToggled: value => section.desktop.criticalInQuietHours = value
    }
    SettingsSwitchRow {
        objectName: "input-settings-keep-in-tray"
        iconName: "monitor"
        title: "Keep running in the notification area when the window is closed"
        wrapTitle: true
        on: section.desktop.keepRunningInTray
        isLast: !section.desktop.loginItemAvailable
        onToggled: value => section.desktop.keepRunningInTray = value
    }
    SettingsSwitchRow {
        objectName: "input-settings-start-at-login"
        visible: section.desktop.loginItemAvailable
        iconName: "play"
        title: "Start Tollvane when I sign in to this computer"
        wrapTitle: true
        on: section.desktop.startAtLogin
        isLast: true
        onToggled: value => section.desktop.startAtLogin = value
    }
}
