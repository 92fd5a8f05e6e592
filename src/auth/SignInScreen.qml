import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Auth

// E-mail code, password and single sign-on, in two steps: the address, then the way in.
AuthScaffold {
    id: screen
    objectName: "signin-screen"

    SignInController { id: signIn }

    Component.onCompleted: {
        emailField.forceActiveFocus();
        signIn.takeStartLink();
    }

    Item {
        width: parent.width
        implicitHeight: inner.implicitHeight
        height: implicitHeight

        ColumnLayout {
            id: inner
            width: Math.min(440, parent.width)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 16

            BrandMark {
                Layout.alignment: Qt.AlignHCenter
                variant: "hero"
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: "Sign in"
                horizontalAlignment: Text.AlignHCenter
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontTitle
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: "On-call alerts, schedules, and AI triage - on your phone and tablet. Same sign-in for Free, Starter, Business, and Enterprise workspaces."
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontBody
                lineHeight: 1.25
            }

            Card {
                Layout.fillWidth: true
                spacing: 12

                // Step "email".
                FormField {
                    id: emailField
                    Layout.fillWidth: true
                    visible: signIn.step === "email"
                    label: "Work email"
                    inputId: "input-email"
                    placeholder: "you@company.com"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    text: signIn.email
                    onTextChanged: signIn.email = text
                    onAccepted: signIn.continueWithEmail()
                }
                PrimaryButton {
                    objectName: "btn-continue-email"
                    Layout.fillWidth: true
                    visible: signIn.step === "email"
                    label: "Continue"
                    loading: signIn.busy
                    disabled: !signIn.primaryEnabled
                    onClicked: signIn.continueWithEmail()
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    visible: signIn.step === "email"
                    text: "Automatically detects your workspace Single Sign-On (SAML / OIDC) policy."
                    wrapMode: Text.WordWrap
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                }

                // Step "auth".
                SignInAuthStep {
                    Layout.fillWidth: true
                    visible: signIn.step === "auth"
                    controller: signIn
                }
            }

            ErrorBanner {
                Layout.fillWidth: true
                visible: signIn.error.length > 0
                message: signIn.error
            }

            Flow {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter
                spacing: 0
                Text {
                    textFormat: Text.PlainText
                    text: "No account yet? Ask your admin for an invite, or "
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    height: consoleLink.height
                    verticalAlignment: Text.AlignVCenter
                }
                LinkText {
                    id: consoleLink
                    objectName: "link-open-console"
                    padding: 0
                    label: "open the web console"
                    pixelSize: Tokens.fontCaption
                    onClicked: signIn.openConsole()
                }
                Text {
                    textFormat: Text.PlainText
                    text: "."
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    height: consoleLink.height
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
