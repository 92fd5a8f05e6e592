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
    refreshing: controller.refreshing
    onRefresh: controller.refresh()
    onBack: AppContext.navigation.pop()

    PagingRulesController { id: controller }

    ErrorBanner {
        objectName: "paging-rules-error"
        Layout.fillWidth: true
        Layout.leftMargin: -16
        Layout.rightMargin: -16
        Layout.topMargin: -12
        visible: controller.loadError.length > 0
        message: controller.loadError
        retryable: true
        onRetry: controller.reload()
    }

    CalloutCard {
        objectName: "paging-rules-message"
        Layout.fillWidth: true
        visible: controller.message.length > 0
        tone: controller.messageTone
        title: "Paging profile"
        message: controller.message
    }

    CalloutCard {
        objectName: "paging-rules-draft-notice"
        Layout.fillWidth: true
        visible: controller.serviceChanged
        tone: "warning"
        variant: "tinted"
        title: "Paging rules changed on the service"
        message: "Your unsaved steps are kept. Save them to replace the new rules, or discard your edits to load them."
    }

    PrimaryButton {
        objectName: "btn-paging-rules-discard-draft"
        Layout.alignment: Qt.AlignLeft
        Layout.bottomMargin: 12
        visible: controller.serviceChanged
        label: "Discard edits"
        variant: "ghost"
        onClicked: controller.discardDraft()
    }

    Spinner {
        objectName: "paging-rules-loading"
        Layout.alignment: Qt.AlignHCenter
        visible: controller.loading
    }

    ResponsiveColumns {
        Layout.fillWidth: true
        visible: !controller.loading
        primary: PagingRulesColumns { controller: controller; part: "contacts" }
        secondary: PagingRulesColumns { controller: controller; part: "steps" }
    }
}
