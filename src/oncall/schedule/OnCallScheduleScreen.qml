import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.OnCall.Schedule

// The On-call tab: who gets paged when alerts fire. The rotation editor in the first column, the
// coverage tools in the second; everything comes from the controller.
Screen {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "oncall-schedule-screen"
    refreshable: true
    refreshing: scheduleController.refreshing
    onRefresh: scheduleController.refresh()
    Accessible.name: "On-call schedule"

    OnCallScheduleController { id: scheduleController }

    ScreenHeader {
        Layout.fillWidth: true
        compact: true
        title: "On-call schedule"
        subtitle: "Who gets paged when alerts fire."
    }

    CalloutCard {
        objectName: "oncall-readonly"
        Layout.fillWidth: true
        visible: scheduleController.readOnly
        tone: "warning"
        title: "Read-only role"
        message: "Schedule edits and temporary coverage are disabled."
    }

    CalloutCard {
        objectName: "oncall-draft-notice"
        Layout.fillWidth: true
        visible: scheduleController.serviceChanged
        tone: "warning"
        variant: "tinted"
        title: "Schedule changed on the service"
        message: "Your unsaved rotation is kept. Save it to replace the new schedule, or discard your edits to load it."
    }

    PrimaryButton {
        objectName: "btn-schedule-discard-draft"
        Layout.alignment: Qt.AlignLeft
        Layout.bottomMargin: 12
        visible: scheduleController.serviceChanged
        label: "Discard edits"
        variant: "ghost"
        onClicked: scheduleController.discardDraft()
    }

    ResponsiveColumns {
        Layout.fillWidth: true
        // The columns are created by ResponsiveColumns, so they reach the controller by its id.
        // qmllint disable unqualified
        primary: ScheduleRotationColumn { controller: scheduleController }
        secondary: ScheduleCoverageColumn {
            controller: scheduleController
            onRemoveOverride: (overrideId, message) => {
                removeDialog.overrideId = overrideId;
                removeDialog.message = message;
                removeDialog.open();
            }
        }
        // qmllint enable unqualified
    }

    ConfirmDialog {
        id: removeDialog
        property string overrideId
        title: "Remove override?"
        confirmLabel: "Remove"
        destructive: true
        onAccepted: scheduleController.removeOverride(overrideId)
    }
}
