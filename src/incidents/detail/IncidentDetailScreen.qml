import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Core
import Tollvane.Ui
import Tollvane.Incidents.Detail

// The incident detail: the held incident (AppContext.selection.selectedDetail) with every responder action
// that applies to it and the context around it. While no detail is held it shows nothing, or the
// incident a deep link waits for. An incident that left the feed stays shown without its actions.
// With `showBackBar` (the Detail route) a top bar leads back to the inbox; the split pane leaves it
// off.
Rectangle {
    id: screen
    objectName: "incident-detail-screen"
    property bool showBackBar: false
    // Space the window keeps below the content (the tab bar's clearance comes from it).
    property real bottomInset: 0
    readonly property IncidentDetailController controller: ctrl
    // What the held incident allows, by capability name.
    readonly property var can: ctrl.can
    readonly property int bottomOffset: Responsive.tabBarClearance(bottomInset)
    // Height taken at the bottom by the pinned actions (0 without them): floating buttons go above.
    readonly property real pinnedHeight: sticky.visible ? sticky.height + bottomOffset : 0
    signal back()

    // A deep link waits for its incident (no detail is held meanwhile).
    readonly property string waitingText: AppContext.links.waitingText
    visible: ctrl.hasDetail || waitingText.length > 0
    color: Theme.colors.background
    Accessible.role: Accessible.Pane
    Accessible.name: "Incident"

    IncidentDetailController {
        id: ctrl
    }

    SubScreenNavBar {
        id: navBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: screen.showBackBar
        height: visible ? implicitHeight : 0
        backLabel: "Inbox"
        title: "Incident"
        backButtonId: "btn-detail-back"
        onBack: screen.back()
    }

    Text {
        textFormat: Text.PlainText
        objectName: "detail-waiting"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: navBar.bottom
        anchors.margins: 24
        visible: !ctrl.hasDetail
        text: screen.waitingText
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontBody
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Flickable {
        id: flick
        objectName: "detail-scroll"
        visible: ctrl.hasDetail
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: navBar.bottom
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: content.implicitHeight + 20 + trailingSpace
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        // With the sticky bar the content ends 148 units (or the bar's height when it is taller)
        // plus the bar's bottom offset above the bottom, so nothing hides behind the bar.
        readonly property real trailingSpace: sticky.visible
            ? Math.max(148, sticky.height + 16) + screen.bottomOffset : screen.bottomOffset + 8

        ColumnLayout {
            id: content
            x: Math.max(16, (flick.width - width) / 2)
            y: 20
            width: Math.min(flick.width - 32, 880)
            spacing: 16

            DetailHero {
                Layout.fillWidth: true
                controller: ctrl
            }
            DetailActionChips {
                Layout.fillWidth: true
                visible: !ctrl.heldGone
                controller: ctrl
            }
            Text {
                textFormat: Text.PlainText
                objectName: "detail-gone"
                Layout.fillWidth: true
                visible: ctrl.heldGone
                text: "This incident is no longer in your feed."
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontBody
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            CalloutCard {
                objectName: "detail-success"
                Layout.fillWidth: true
                visible: ctrl.successMessage.length > 0
                tone: "success"
                variant: "tinted"
                compact: true
                bottomInset: 0
                bottomPadding: 12
                title: "Updated"
                message: ctrl.successMessage
            }
            CalloutCard {
                objectName: "detail-error"
                Layout.fillWidth: true
                visible: ctrl.errorMessage.length > 0 && screen.can.stickyBar !== true
                tone: "danger"
                variant: "tinted"
                compact: true
                bottomInset: 0
                bottomPadding: 12
                title: "Action failed"
                message: ctrl.errorMessage
            }
            DetailPanels {
                Layout.fillWidth: true
                visible: ctrl.openPanel.length > 0 || ctrl.bridgePanelOpen
                controller: ctrl
            }
            DetailTasksRoles {
                objectName: "detail-tasks-roles"
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: ctrl.declared
                controller: ctrl
            }
            DetailContextLists {
                Layout.fillWidth: true
                visible: ctrl.recentChanges.count > 0 || ctrl.linkedIncidents.count > 0
                         || ctrl.similarIncidents.count > 0
                controller: ctrl
            }
            DetailTimeline {
                Layout.fillWidth: true
                controller: ctrl
            }
        }
    }

    // Content scrolling past the pinned bar fades out instead of showing below it.
    Rectangle {
        visible: sticky.visible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: sticky.height + screen.bottomOffset + 28
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.colors.tint(Theme.colors.background, 0) }
            GradientStop { position: 28 / Math.max(29, sticky.height + screen.bottomOffset + 28); color: Theme.colors.background }
            GradientStop { position: 1.0; color: Theme.colors.background }
        }
    }

    DetailStickyBar {
        id: sticky
        objectName: "detail-sticky-bar"
        visible: screen.can.stickyBar === true
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: screen.bottomOffset
        width: Math.min(parent.width - 32, 880)
        controller: ctrl
    }
}
