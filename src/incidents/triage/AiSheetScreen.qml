pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Incidents.Triage

// The AiSheet route of the Incidents tab: the assistant for the held incident as a modal sheet over
// the screen it was opened from (the detail stays visible beneath). Esc and the backdrop close it;
// focus goes back to the screen beneath. Without a held incident it closes itself at once.
Item {
    id: route
    property var routeParams: ({})
    property string routeTab
    readonly property AiAssistController controller: AiAssistController {}
    property bool closing: false

    objectName: "ai-sheet-route"

    // The screen this sheet was opened over.
    readonly property Item below: route.StackView.view && route.StackView.index >= 1
                                  ? route.StackView.view.get(route.StackView.index - 1, StackView.DontLoad) : null

    function close() {
        if (closing)
            return;
        closing = true;
        sheet.close();
        const below = route.below;
        AppContext.navigation.pop();
        if (below)
            below.forceActiveFocus();
    }
    // The screen beneath stays drawn under the sheet.
    function revealBelow() {
        // The push transition leaves it moved aside and hidden: it is put back in place.
        if (route.below && (!route.below.visible || route.below.x !== 0 || route.below.opacity !== 1)) {
            route.below.x = 0;
            route.below.opacity = 1;
            route.below.visible = true;
        } else {
            return;
        }
        // The screen beneath may take the focus as it shows again: the sheet keeps it.
        if (sheet.opened)
            sheet.forceActiveFocus();
    }

    StackView.onActivated: revealBelow()
    // The stack hides the screen beneath once its push transition ends; it is shown again in the
    // same frame, so it never disappears from under the sheet.
    Connections {
        target: route.below
        enabled: sheet.opened && !route.closing
        function onVisibleChanged() { route.revealBelow(); }
    }
    Component.onCompleted: {
        if (!controller.hasIncident)
            closeLater.start();
        else
            sheet.open();
    }
    Timer {
        id: closeLater
        interval: 0
        onTriggered: route.close()
    }
    Connections {
        target: route.controller
        function onHasIncidentChanged() { if (!route.controller.hasIncident) route.close(); }
    }

    Popup {
        id: sheet
        objectName: "ai-sheet"
        parent: T.Overlay.overlay
        modal: true
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? parent.height - height : 0
        width: parent ? Math.min(parent.width, 880) : 640
        height: parent ? Math.max(320, parent.height - 48) : 480
        padding: 0
        onClosed: route.close()
        T.Overlay.modal: Rectangle {
            objectName: "ai-sheet-backdrop"
            color: Theme.colors.overlay
        }
        background: Rectangle {
            color: Theme.colors.background
            radius: Tokens.radiusLg
            border.width: 1
            border.color: Theme.colors.border
        }
        contentItem: AiAssistView {
            controller: route.controller
            radius: Tokens.radiusLg
            clip: true
            onBack: route.close()
        }
    }
}
