// GroupedRow creates the rows' trailing components in its own context, so this file cannot bind its
// components (pragma ComponentBehavior: Bound); its delegates reach the screen's ids by name.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Account.Sessions

// The account's active sign-ins: revoke one, all others, or all (each asked first).
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    readonly property bool busy: sessions.busyAction.length > 0
    objectName: "sessions-screen"
    title: "Sessions"
    backLabel: "Back"
    refreshable: true
    refreshing: sessions.refreshing
    onRefresh: sessions.refresh()
    onBack: AppContext.navigation.pop()

    SessionsController { id: sessions }

    function ask(prompt: var, action: string, target: string) {
        if (!prompt.title)
            return;
        confirm.title = prompt.title;
        confirm.message = prompt.message;
        confirm.confirmLabel = prompt.confirmLabel;
        confirm.destructive = prompt.destructive;
        confirm.action = action;
        confirm.target = target;
        confirm.open();
    }

    SectionLabel {
        Layout.fillWidth: true
        text: "Active sign-ins"
    }
    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        text: "Matches the Vesperline console account security screen. Revoke lost devices promptly."
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontBody
        wrapMode: Text.Wrap
    }
    ErrorBanner {
        objectName: "sessions-error"
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        visible: sessions.errorMessage.length > 0
        message: sessions.errorMessage
        retryable: true
        onRetry: sessions.retry()
    }
    Flow {
        Layout.fillWidth: true
        Layout.bottomMargin: 16
        spacing: 8
        PrimaryButton {
            objectName: "btn-sessions-revoke-others"
            label: "Sign out other devices"
            variant: "ghost"
            loading: sessions.busyAction === "others"
            disabled: !sessions.canRevokeOthers
            onClicked: screen.ask(sessions.revokeOthersPrompt(), "others", "")
        }
        PrimaryButton {
            objectName: "btn-sessions-revoke-all"
            label: "Sign out everywhere"
            variant: "danger"
            loading: sessions.busyAction === "all"
            disabled: screen.busy
            onClicked: screen.ask(sessions.revokeAllPrompt(), "all", "")
        }
    }
    Spinner {
        Layout.alignment: Qt.AlignHCenter
        visible: sessions.loading && !sessions.loaded
    }
    EmptyState {
        objectName: "sessions-empty"
        Layout.fillWidth: true
        visible: sessions.loaded && sessions.sessions.count === 0 && sessions.errorMessage.length === 0
        iconName: "monitor"
        title: "No active sessions."
    }
    GroupedSection {
        Layout.fillWidth: true
        visible: sessions.sessions.count > 0
        Repeater {
            model: sessions.sessions
            GroupedRow {
                id: sessionRow
                required property int index
                required property string itemId
                required title
                required property string method
                required property string lastActive
                required property string actionLabel
                required property bool current
                objectName: "session-" + itemId
                iconName: current ? "smartphone" : "monitor"
                subtitle: method + "\n" + lastActive
                isLast: index === sessions.sessions.count - 1
                trailing: Component {
                    PrimaryButton {
                        objectName: "btn-session-revoke-" + sessionRow.itemId
                        label: sessionRow.actionLabel
                        variant: sessionRow.current ? "danger" : "ghost"
                        loading: sessions.busyAction === "revoke:" + sessionRow.itemId
                        disabled: screen.busy && !loading
                        onClicked: screen.ask(sessions.revokePrompt(sessionRow.itemId), "one", sessionRow.itemId)
                    }
                }
            }
        }
    }

    ConfirmDialog {
        id: confirm
        property string action
        property string target
        onAccepted: {
            if (action === "one")
                sessions.revoke(target);
            else if (action === "others")
                sessions.revokeOthers();
            else if (action === "all")
                sessions.revokeAll();
        }
    }
}
