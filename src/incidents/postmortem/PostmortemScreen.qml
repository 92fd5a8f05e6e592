pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Incidents.Postmortem

// The postmortem (route Postmortem): the assistant's blameless postmortem of the held incident,
// drafted, edited, published and shared.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    readonly property PostmortemController controller: PostmortemController {}
    readonly property var pm: controller.postmortem
    readonly property var stage: controller.stage

    objectName: "postmortem-screen"
    Accessible.name: "postmortem-screen"
    title: "Postmortem"
    backLabel: "Incident"
    refreshable: controller.hasIncident
    refreshing: controller.loading
    onRefresh: controller.reload()
    onBack: AppContext.navigation.pop()

    function requestDraft() {
        if (controller.draftReplacesEdits()) {
            confirm.pending = "draft";
            confirm.title = "Replace your edits with a new draft?";
            confirm.message = "Your unsaved edits to this postmortem will be replaced by the new AI draft.";
            confirm.confirmLabel = "Replace";
            confirm.destructive = true;
            confirm.open();
        } else {
            controller.draft(false);
        }
    }
    function requestPublish() {
        confirm.pending = "publish";
        confirm.title = "Publish postmortem?";
        confirm.message = "Publishing shares this postmortem with the workspace. It can no longer be edited.";
        confirm.confirmLabel = "Publish";
        confirm.destructive = false;
        confirm.open();
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12

        EmptyState {
            Layout.fillWidth: true
            visible: !screen.controller.hasIncident
            objectName: "postmortem-no-incident"
            title: "No incident selected"
            subtitle: "Open an incident to view or draft its blameless postmortem."
            iconName: "info"
        }

        ErrorBanner {
            Layout.fillWidth: true
            objectName: "postmortem-load-error"
            visible: screen.controller.loadError.length > 0
            message: screen.controller.loadError
            retryable: true
            onRetry: screen.controller.reload()
        }

        Spinner {
            Layout.alignment: Qt.AlignHCenter
            visible: screen.controller.loading && !screen.controller.hasPostmortem
        }

        PostmortemDrafter {
            Layout.fillWidth: true
            visible: screen.controller.hasIncident && screen.stage["drafter"] === true
            controller: screen.controller
            onDraftRequested: screen.requestDraft()
            onPublishRequested: screen.requestPublish()
        }

        CalloutCard {
            Layout.fillWidth: true
            objectName: "postmortem-error"
            visible: screen.controller.errorMessage.length > 0
            tone: "danger"
            title: "Postmortem"
            message: screen.controller.errorMessage
        }

        EmptyState {
            Layout.fillWidth: true
            visible: screen.controller.hasIncident && !screen.controller.hasPostmortem
                     && !screen.controller.loading && screen.controller.loadError.length === 0
            objectName: "postmortem-empty"
            title: "No postmortem drafted yet"
            subtitle: "Tap Draft with AI above to generate a blameless postmortem with TODO(human) verification markers."
            iconName: "sparkles"
        }

        GridLayout {
            Layout.fillWidth: true
            visible: screen.controller.hasIncident && screen.controller.hasPostmortem
            // Side by side from the regular width, stacked below it.
            columns: (screen.Window.width > 0 ? screen.Window.width : screen.width) >= Responsive.breakpointRegular ? 2 : 1
            columnSpacing: 16
            rowSpacing: 12
            PostmortemMainColumn {
                Layout.fillWidth: true
                Layout.preferredWidth: 3000
                Layout.alignment: Qt.AlignTop
                controller: screen.controller
            }
            PostmortemSideColumn {
                Layout.fillWidth: true
                Layout.preferredWidth: 2000
                Layout.alignment: Qt.AlignTop
                controller: screen.controller
            }
        }
    }

    ConfirmDialog {
        id: confirm
        property string pending
        onAccepted: {
            if (pending === "draft")
                screen.controller.draft(true);
            else if (pending === "publish")
                screen.controller.publish();
        }
    }
}
