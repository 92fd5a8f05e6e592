import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.OnCall.Escalation

// The user's personal paging profile: contact methods and the high- and low-urgency steps.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "paging-rules-screen"
    Accessible.name: "Paging rules"
    title: "Paging rules"
    backLabel: "You"
    refreshable: true
    refreshing: pagingController.refreshing
    onRefresh: pagingController.refresh()
    onBack: AppContext.navigation.pop()

    PagingRulesController { id: pagingController }

    ErrorBanner {
        objectName: "paging-rules-error"
        Layout.fillWidth: true
        Layout.leftMargin: -16
        Layout.rightMargin: -16
        Layout.topMargin: -12
        visible: pagingController.loadError.length > 0
        message: pagingController.loadError
        retryable: true
        onRetry: pagingController.reload()
    }

    CalloutCard {
        objectName: "paging-rules-message"
        Layout.fillWidth: true
        visible: pagingController.message.length > 0
        tone: pagingController.messageTone
        title: "Paging profile"
        message: pagingController.message
    }

    CalloutCard {
        objectName: "paging-rules-draft-notice"
        Layout.fillWidth: true
        visible: pagingController.serviceChanged
        tone: "warning"
        variant: "tinted"
        title: "Paging rules changed on the service"
        message: "Your unsaved steps are kept. Save them to replace the new rules, or discard your edits to load them."
    }

    PrimaryButton {
        objectName: "btn-paging-rules-discard-draft"
        Layout.alignment: Qt.AlignLeft
        Layout.bottomMargin: 12
        visible: pagingController.serviceChanged
        label: "Discard edits"
        variant: "ghost"
        onClicked: pagingController.discardDraft()
    }

    Spinner {
        objectName: "paging-rules-loading"
        Layout.alignment: Qt.AlignHCenter
        visible: pagingController.loading
    }

    ResponsiveColumns {
        Layout.fillWidth: true
        visible: !pagingController.loading
        // The columns are created by ResponsiveColumns, so they reach the controller by its id.
        // qmllint disable unqualified
        primary: PagingRulesColumns { controller: pagingController; part: "contacts" }
        secondary: PagingRulesColumns { controller: pagingController; part: "steps" }
        // qmllint enable unqualified
    }
}
