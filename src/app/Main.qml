import QtQuick
import Tollvane.Ui
import Tollvane.Core

// The main window. The host sets its title, size, minimum size and position before showing it.
// One top-level view at a time, in this order: restoring the session, forced upgrade, then with a
// session onboarding (or its guide), lock, the signed-in shell; without one the second factor or
// the sign-in screen.
Window {
    id: window
    objectName: "main"
    visible: false
    color: Theme.colors.background

    readonly property string view: Theme.ready ? AppContext.gates.view : "restoring"

    // Views load by address, when first shown: the first frame needs only the loading view, and
    // the sign-in and shell views (with the controls library they use) load after it.
    Loader {
        id: content
        objectName: "top-level-view"
        anchors.fill: parent
        active: Theme.ready
        focus: true
        source: {
            switch (window.view) {
            case "upgrade": return "qrc:/Tollvane/App/UpgradeView.qml";
            case "signIn": return "qrc:/Tollvane/Auth/SignInScreen.qml";
            case "mfa": return "qrc:/Tollvane/Auth/MfaVerifyScreen.qml";
            case "onboarding": return "qrc:/Tollvane/Auth/OnboardingScreen.qml";
            case "onboardingGuide": return "qrc:/Tollvane/App/OnboardingGuideView.qml";
            case "locked": return "qrc:/Tollvane/App/LockedView.qml";
            case "shell": return "qrc:/Tollvane/App/ErrorBoundary.qml";
            default: return "qrc:/Tollvane/App/LoadingView.qml";
            }
        }
    }

    // While the program is not in the foreground nothing of the workspace shows.
    Rectangle {
        objectName: "privacy-overlay"
        anchors.fill: parent
        z: 9999
        visible: Theme.ready && AppContext.gates.privacyOverlay
        color: Theme.colors.background
        Text {
            textFormat: Text.PlainText
            anchors.centerIn: parent
            text: "Tollvane"
            color: Theme.colors.textPrimary
            font.pixelSize: 20
            font.weight: Font.ExtraBold
        }
    }

    // Full-window fade in the background colour when the theme changes; it takes no input.
    Rectangle {
        anchors.fill: parent
        z: 10000
        color: Theme.colors.background
        opacity: Theme.fadeOpacity
        visible: opacity > 0
    }
}
