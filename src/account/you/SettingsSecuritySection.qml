import QtQuick
import Tollvane.Ui
import Tollvane.Account.You

// Sessions, the local-authentication rows the capabilities allow (none on the desktop), and the
// lock-screen privacy switch.
GroupedSection {
    id: section
    required property SettingsController controller
    title: "Security"

    GroupedRow {
        objectName: "link-active-sessions"
        iconName: "monitor"
        title: "Active sign-in sessions"
        subtitle: "View devices, revoke lost sessions"
        pressable: true
        onPress: section.controller.openSessions()
    }
    SettingsSwitchRow {
        objectName: "input-settings-app-lock"
        visible: section.controller.lockSwitchShown
        iconName: "fingerprint"
        title: section.controller.lockSwitchTitle
        subtitle: section.controller.lockSwitchDescription
        on: section.controller.biometricEnabled
        onToggled: value => section.controller.setBiometricEnabled(value)
    }
    GroupedRow {
        objectName: "settings-app-lock-info"
        visible: section.controller.enrollInfoShown
        iconName: "fingerprint"
        title: section.controller.enrollTitle
        subtitle: section.controller.enrollMessage
    }
    GroupedRow {
        objectName: "btn-lock-app-now"
        visible: section.controller.lockNowShown
        iconName: "lock"
        title: "Lock Tollvane now"
        subtitle: section.controller.lockNowSubtitle
        pressable: true
        onPress: section.controller.lockNow()
    }
    SettingsSwitchRow {
        objectName: "input-settings-hide-details"
        iconName: "bell-off"
        title: "Hide details on lock screen"
        on: section.controller.notificationPrivacy
        isLast: true
        onToggled: value => section.controller.setNotificationPrivacy(value)
    }
}
