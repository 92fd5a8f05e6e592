// The columns are components that ResponsiveColumns creates; they read the hub controller by id.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Account.You

// The You hub: profile, appearance, the live-attention rows and the account and workspace tools.
// Everything comes from AppContext through the controller; pulling refreshes the workspace.
Screen {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "you-screen"
    refreshable: true
    refreshing: hub.refreshing
    onRefresh: hub.refresh()
    Accessible.name: "You"

    YouHubController { id: hub }

    ScreenHeader {
        Layout.fillWidth: true
        compact: true
        title: "You"
        subtitle: "Profile, appearance, notifications, and workspace tools."
    }

    ResponsiveColumns {
        Layout.fillWidth: true
        primary: ColumnLayout {
            spacing: 12
            GroupedSection {
                Layout.fillWidth: true
                title: "Profile"
                GroupedRow {
                    objectName: "you-profile"
                    iconName: "user"
                    title: hub.profileTitle
                    subtitle: hub.profileSubtitle
                    isLast: true
                }
            }
            GroupedSection {
                Layout.fillWidth: true
                title: "Appearance"
                AppearancePicker { Layout.fillWidth: true }
            }
            HubRowsSection {
                Layout.fillWidth: true
                title: "Live attention"
                footer: "Tab badges and the app icon badge reflect incidents and check status."
                controller: hub
                rowModel: hub.attention
            }
        }
        secondary: HubRowsSection {
            title: "Account & Workspace"
            controller: hub
            rowModel: hub.tools
        }
    }
}
