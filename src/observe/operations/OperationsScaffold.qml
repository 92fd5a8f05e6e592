// qmllint disable deferred-property-id
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Observe.Operations

// The shape every operations screen shares: the back bar, pull-to-refresh, the load failure with
// "Retry", the action's message, a spinner during the first load, the screen's content, and the one
// confirmation dialog its consequential actions go through.
DrillDownScaffold {
    id: scaffold
    required property OperationsScreen controller
    property var routeParams: ({})
    property string routeTab
    // The title of the callout that shows an action's outcome.
    property string feedbackTitle
    default property alias body: content.data

    refreshable: true
    refreshing: scaffold.controller.refreshing
    onRefresh: scaffold.controller.refresh()
    onBack: AppContext.navigation.pop()

    // Asks before an action; `action` runs only on the confirming button.
    function confirm(title, message, confirmLabel, destructive, action) {
        dialog.title = title;
        dialog.message = message;
        dialog.confirmLabel = confirmLabel;
        dialog.destructive = destructive;
        dialog.pending = action;
        dialog.open();
    }

    ErrorBanner {
        Layout.fillWidth: true
        Layout.leftMargin: -16
        Layout.rightMargin: -16
        objectName: "load-error"
        visible: scaffold.controller.loadError.length > 0
        message: scaffold.controller.loadError
        retryable: true
        onRetry: scaffold.controller.reload()
    }

    CalloutCard {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        objectName: "action-feedback"
        visible: scaffold.controller.actionError.length > 0 || scaffold.controller.actionSuccess.length > 0
        tone: scaffold.controller.actionError.length > 0 ? "danger" : "success"
        title: scaffold.feedbackTitle
        message: scaffold.controller.actionError.length > 0 ? scaffold.controller.actionError
                                                             : scaffold.controller.actionSuccess
    }

    Spinner {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 24
        objectName: "loading"
        visible: scaffold.controller.loading && scaffold.controller.loadError.length === 0
        color: Theme.colors.primary
    }

    ColumnLayout {
        id: content
        Layout.fillWidth: true
        spacing: 12
        visible: !scaffold.controller.loading || scaffold.controller.loadError.length > 0
    }

    ConfirmDialog {
        id: dialog
        property var pending: null
        onAccepted: {
            const action = pending;
            pending = null;
            if (action)
                action();
        }
    }
}
