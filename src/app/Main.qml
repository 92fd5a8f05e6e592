import QtQuick
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Auth

// The main window. The host sets its title, size, minimum size and position before showing it.
// One top-level view at a time, in this order: restoring the session, forced upgrade, then with a
// session onboarding (or its guide), lock, the signed-in shell; without one the second factor or
// the sign-in screen.
Window {
    id: window
    objectName: "main"
    visible: false
    color: Theme.colors.background

    readonly property string view: Theme.ready ? AppContext.view : "restoring"

    Loader {
        id: content
        objectName: "top-level-view"
        anchors.fill: parent
        active: Theme.ready
        focus: true
        sourceComponent: {
            switch (window.view) {
            case "upgrade": return upgradeView;
            case "signIn": return signInView;
            case "mfa": return mfaView;
            case "onboarding": return onboardingView;
            case "onboardingGuide": return onboardingGuideView;
            case "locked": return lockedView;
            case "shell": return shellView;
            default: return loadingView;
            }
        }
    }

    Component { id: loadingView; LoadingView {} }
    Component { id: upgradeView; ForceUpgradeScreen { message: AppContext.upgradeMessage } }
    Component { id: signInView; SignInScreen {} }
    Component { id: mfaView; MfaVerifyScreen {} }
    Component { id: onboardingView; OnboardingScreen {} }
    Component {
        id: onboardingGuideView
        ConsoleLinkScreen {
            objectName: "onboarding-console-web"
            title: "Workspace setup"
            backLabel: "Back"
            consolePath: "/onboarding"
            onBack: AppContext.setOnboardingGuideOpen(false)
        }
    }
    // The desktop has no biometrics: the lock never engages, so this view is never reached.
    Component { id: lockedView; Rectangle { color: Theme.colors.background } }
    Component { id: shellView; ErrorBoundary {} }

    // While the program is not in the foreground nothing of the workspace shows.
    Rectangle {
        objectName: "privacy-overlay"
        anchors.fill: parent
        z: 9999
        visible: Theme.ready && AppContext.privacyOverlay
        color: Theme.colors.background
        Text {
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
