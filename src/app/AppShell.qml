import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Auth

// The signed-in shell: the header with the workspace pill and the profile button, the focused
// tab's stack, the drawn tab bar, and the workspace switcher.
Item {
    id: shell
    objectName: "app-shell"
    readonly property NavigationModel nav: AppContext.navigation

    Component.onCompleted: nav.ready = true
    Component.onDestruction: nav.ready = false

    Keys.onEscapePressed: event => {
        if (shortcutsSheet.open) {
            shortcutsSheet.open = false;
            event.accepted = true;
        } else if (switcher.open) {
            switcher.open = false;
            event.accepted = true;
        } else if (shell.nav.pop()) {
            event.accepted = true;
        }
    }

    // Settings from anywhere in the signed-in window.
    Shortcut {
        sequence: "Ctrl+,"
        context: Qt.WindowShortcut
        onActivated: {
            switcher.open = false;
            shell.nav.navigate("You", "Settings");
        }
    }
    // The keyboard shortcuts of the screen in front and of the window.
    Shortcut {
        sequences: ["F1", "Ctrl+/"]
        context: Qt.WindowShortcut
        onActivated: {
            switcher.open = false;
            shortcutsSheet.open = true;
        }
    }
    // A new declared incident from anywhere in the shell (never for a read-only role).
    Shortcut {
        sequence: "Ctrl+N"
        enabled: !AppContext.session.readOnly
        onActivated: shell.nav.navigateIncidentsScreen("Declare")
    }

    ShellHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: shell.nav.appShellHeaderVisible
        height: visible ? implicitHeight : 0
        onOpenSwitcher: switcher.open = true
        onOpenProfile: shell.nav.navigate("You", "Hub")
    }

    // While the last refresh could not reach the service, on every screen: the rows shown are not
    // current and actions on them would fail.
    Rectangle {
        id: offlineBar
        objectName: "offline-bar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        visible: AppContext.refresh.offline
        height: visible ? offlineText.implicitHeight + 2 * Tokens.spacingXs + Tokens.hairline : 0
        color: Qt.alpha(Theme.colors.warning, Theme.isDark ? 0.22 : 0.16)
        Accessible.role: Accessible.AlertMessage
        Accessible.name: offlineText.text

        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * Tokens.spacingLg)
            spacing: Tokens.spacingSm
            Icon {
                id: offlineIcon
                name: "triangle-alert"
                size: 14
                color: Theme.colors.warning
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: offlineText
                objectName: "offline-bar-text"
                width: Math.min(implicitWidth, offlineBar.width - 2 * Tokens.spacingLg - offlineIcon.width - Tokens.spacingSm)
                textFormat: Text.PlainText
                elide: Text.ElideRight
                text: AppContext.refresh.offlineText
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontCaption
                font.weight: Font.Medium
                anchors.verticalCenter: parent.verticalCenter
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Tokens.hairline
            color: Theme.colors.border
        }
    }

    Item {
        id: tabArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: offlineBar.bottom
        anchors.bottom: tabBar.top
        clip: true

        Repeater {
            model: shell.nav.tabs
            TabStack {
                required property var modelData
                required property int index
                anchors.fill: parent
                tab: modelData.name
                focusedTab: AppContext.navigation.currentTabIndex === index
            }
        }
    }

    AppTabBar {
        id: tabBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    WorkspaceSwitcherSheet {
        id: switcher
        anchors.fill: parent
    }

    KeyboardShortcutsSheet {
        id: shortcutsSheet
        anchors.fill: parent
    }
}
