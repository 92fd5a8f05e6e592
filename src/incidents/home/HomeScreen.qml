import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Home

// The home tab: whether anything needs the responder, quick actions, health counters, who is on
// call and the highest-priority incident. Everything comes from AppContext through the controller.
Screen {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "home-screen"
    refreshable: true
    refreshing: homeController.refreshing
    onRefresh: homeController.refresh()
    Accessible.name: "Home"

    HomeController { id: homeController }

    ErrorBanner {
        objectName: "home-error-banner"
        Layout.fillWidth: true
        Layout.leftMargin: -16
        Layout.rightMargin: -16
        Layout.topMargin: -16
        visible: homeController.workspaceError.length > 0
        message: homeController.workspaceError
        retryable: true
        onRetry: homeController.retry()
    }

    HomeHeroCard {
        Layout.fillWidth: true
        Layout.bottomMargin: 16
        controller: homeController
    }

    HomeAttentionList {
        Layout.fillWidth: true
        model: homeController.attention
        onActivated: itemId => homeController.activateAttention(itemId)
    }

    SectionLabel {
        Layout.fillWidth: true
        leftPadding: 4
        text: "Health"
        // Upper-cased on screen like the grouped sections' titles; read out as written.
        font.capitalization: Font.AllUppercase
    }

    HomeHealthGrid {
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        controller: homeController
    }

    ResponsiveColumns {
        Layout.fillWidth: true
        // The columns are created by ResponsiveColumns, so they reach the controller by its id.
        // qmllint disable unqualified
        primary: HomeOnCallSection { controller: homeController }
        secondary: HomePrioritySection { controller: homeController }
        // qmllint enable unqualified
    }
}
