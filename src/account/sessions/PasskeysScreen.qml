import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Account.Sessions

// The account's two-step verification status.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "passkeys-screen"
    title: "Passkeys & SSO"
    backLabel: "Back"
    refreshable: true
    refreshing: passkeys.refreshing
    onRefresh: passkeys.refresh()
    onBack: AppContext.navigation.pop()

    PasskeysController { id: passkeys }

    SectionLabel {
        Layout.fillWidth: true
        text: "Two-step verification"
    }
    Spinner {
        Layout.alignment: Qt.AlignHCenter
        visible: passkeys.loading && !passkeys.loaded
    }
    CalloutCard {
        objectName: "passkeys-load-failed"
        Layout.fillWidth: true
        visible: passkeys.loaded && !passkeys.hasStatus
        tone: "warning"
        title: "Could not load MFA status"
        message: "Pull down to retry."
    }
    Card {
        objectName: "passkeys-status"
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        visible: passkeys.hasStatus
        spacing: 6
        Text {
            textFormat: Text.PlainText
            objectName: "passkeys-headline"
            text: passkeys.headline
            color: passkeys.tone === "success" ? Theme.colors.success : Theme.colors.textPrimary
            font.pixelSize: Tokens.fontTitle
            font.weight: Font.Bold
        }
        Text {
            textFormat: Text.PlainText
            objectName: "passkeys-detail"
            Layout.fillWidth: true
            text: passkeys.detail
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
        }
        Text {
            textFormat: Text.PlainText
            objectName: "passkeys-required-by"
            Layout.fillWidth: true
            visible: passkeys.requiredBy.length > 0
            text: passkeys.requiredBy
            color: Theme.colors.warning
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        PrimaryButton {
            objectName: "btn-passkeys-security"
            label: "Device & Security Posture"
            onClicked: passkeys.openSecurity()
        }
        PrimaryButton {
            objectName: "btn-passkeys-sessions"
            label: "Active sign-in sessions"
            variant: "ghost"
            onClicked: passkeys.openSessions()
        }
    }
}
