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

    Item {
        id: tabArea
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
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
