import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Auth

// Greets an account that belongs to no workspace yet.
AuthScaffold {
    id: screen
    objectName: "onboarding-screen"

    ColumnLayout {
        width: parent.width
        spacing: 16

        BrandMark { Layout.alignment: Qt.AlignHCenter }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Welcome to Tollvane"
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontTitle
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Complete these steps so critical alerts reach you reliably."
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
        }
        GroupedSection {
            Layout.fillWidth: true
            footer: "You can revisit the setup checklist anytime from the You tab."
            GroupedRow {
                Layout.fillWidth: true
                title: "1. Enable critical push"
                subtitle: "Register this device for urgent on-call pages"
                iconName: "bell"
                pressable: true
                onPress: AppContext.gates.finishOnboarding()
            }
            GroupedRow {
                Layout.fillWidth: true
                title: "2. Configure on-call rotation"
                subtitle: "Set weekly shifts and temporary coverage overrides"
                iconName: "calendar-clock"
                pressable: true
                onPress: AppContext.gates.finishOnboarding()
            }
            GroupedRow {
                Layout.fillWidth: true
                title: "3. Connect telemetry"
                subtitle: "Inspect live logs, traces, metrics, and uptime checks"
                iconName: "activity"
                pressable: true
                isLast: true
                onPress: AppContext.gates.setOnboardingGuideOpen(true)
            }
        }
        PrimaryButton {
            objectName: "btn-onboarding-continue"
            Layout.fillWidth: true
            label: "Continue to app"
            onClicked: AppContext.gates.finishOnboarding()
        }
        PrimaryButton {
            objectName: "btn-onboarding-guide"
            Layout.fillWidth: true
            variant: "ghost"
            label: "Open workspace onboarding guide"
            onClicked: AppContext.gates.setOnboardingGuideOpen(true)
        }
    }
}
