// GroupedRow creates the rows' trailing components in its own context, so this file cannot bind its
// components (pragma ComponentBehavior: Bound); its delegates reach the screen's ids by name.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Account.You

// Settings: the workspace, this client's paging preferences and devices, security, privacy,
// sign-out and the help links. The controller holds every rule and runs every action.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "settings-screen"
    title: "Settings"
    backLabel: "Back"
    onBack: AppContext.navigation.pop()

    SettingsController { id: settings }

    // Opens the one confirmation with the controller's texts; `action` runs on confirming.
    function ask(prompt: var, action: string, target: string) {
        if (!prompt.title)
            return;
        confirm.title = prompt.title;
        confirm.message = prompt.message;
        confirm.confirmLabel = prompt.confirmLabel;
        confirm.destructive = prompt.destructive;
        confirm.action = action;
        confirm.target = target;
        confirm.open();
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Workspace"
        footer: settings.workspaceFooter
        Repeater {
            model: settings.workspaces
            GroupedRow {
                required property string itemId
                required property string slug
                required property string name
                required subtitle
                required property bool selected
                objectName: "org-option-" + slug
                iconName: "building-2"
                title: name
                pressable: true
                trailing: selected ? checkMark : null
                onPress: settings.selectWorkspace(itemId)
            }
        }
        GroupedRow {
            objectName: "link-portfolio"
            iconName: "layers"
            title: "All workspaces"
            subtitle: "Portfolio - every org you belong to"
            pressable: true
            isLast: true
            onPress: settings.openPortfolio()
        }
    }

    Component {
        id: checkMark
        Text {
            textFormat: Text.PlainText
            text: "✓"
            color: Theme.colors.primary
            font.pixelSize: Tokens.fontHeadline
            font.weight: Font.Bold
            Accessible.name: "Selected"
        }
    }

    CalloutCard {
        objectName: "settings-read-only"
        Layout.fillWidth: true
        visible: settings.readOnly
        tone: "warning"
        title: "Read-only role"
        message: "Acknowledge, declare, schedule edits, and device preference changes are disabled."
    }

    SettingsPagingSection {
        Layout.fillWidth: true
        controller: settings
    }

    SettingsDevicesSection {
        Layout.fillWidth: true
        controller: settings
        onRevokeRequested: deviceId => screen.ask(settings.revokeDevicePrompt(deviceId), "revoke", deviceId)
    }

    SettingsComputerSection {
        Layout.fillWidth: true
        desktop: settings.desktop
    }

    SettingsSecuritySection {
        Layout.fillWidth: true
        controller: settings
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Your data"
        GroupedRow {
            objectName: "link-account-data"
            iconName: "file-text"
            title: settings.accountDataTitle
            subtitle: settings.accountDataSubtitle
            pressable: true
            isLast: true
            onPress: settings.openAccountData()
        }
    }

    PrimaryButton {
        objectName: "btn-sign-out"
        Layout.fillWidth: true
        Layout.bottomMargin: 16
        label: "Sign out"
        variant: "danger"
        loading: settings.busyAction === "signOut"
        onClicked: screen.ask(settings.signOutPrompt(), "signOut", "")
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Help & legal"
        Repeater {
            model: settings.helpLinks
            GroupedRow {
                required property int index
                required property string itemId
                required title
                required subtitle
                objectName: itemId
                iconName: "book-open"
                pressable: true
                isLast: index === settings.helpLinks.count - 1
                onPress: settings.openHelpLink(itemId)
            }
        }
    }

    ConfirmDialog {
        id: confirm
        property string action
        property string target
        onAccepted: {
            if (action === "revoke")
                settings.revokeDevice(target);
            else if (action === "signOut")
                settings.signOut();
        }
    }
}
