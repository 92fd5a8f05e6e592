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
    refreshing: controller.refreshing
    onRefresh: controller.refresh()
    Accessible.name: "Home"

    HomeController { id: controller }

    ErrorBanner {
        objectName: "home-error-banner"
        Layout.fillWidth: true
        Layout.leftMargin: -16
        Layout.rightMargin: -16
        Layout.topMargin: -16
        visible: controller.workspaceError.length > 0
        message: controller.workspaceError
        retryable: true
        onRetry: controller.retry()
    }

    HomeHeroCard {
        Layout.fillWidth: true
        Layout.bottomMargin: 16
        controller: controller
    }

    HomeAttentionList {
        Layout.fillWidth: true
        model: controller.attention
        onActivated: itemId => controller.activateAttention(itemId)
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
        controller: controller
    }

    ResponsiveColumns {
        Layout.fillWidth: true
        primary: HomeOnCallSection { controller: controller }
        secondary: HomePrioritySection { controller: controller }
    }
}
