import QtQuick
import Tollvane.Core
import Tollvane.Console

// The onboarding guide: the console's workspace set-up page, opened in the system browser.
ConsoleLinkScreen {
    objectName: "onboarding-console-web"
    title: "Workspace setup"
    backLabel: "Back"
    consolePath: "/onboarding"
    onBack: AppContext.gates.setOnboardingGuideOpen(false)
}
