import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Auth

// The second factor of a sign-in: an authenticator code or a backup recovery code.
AuthScaffold {
    id: screen
    objectName: "mfa-screen"

    MfaController { id: mfa }

    Component.onCompleted: codeField.forceActiveFocus()

    ColumnLayout {
        width: parent.width
        spacing: 16

        BrandMark { Layout.alignment: Qt.AlignHCenter }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Two-factor verification"
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontTitle
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: mfa.prompt
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
        }
        Card {
            Layout.fillWidth: true
            FormField {
                id: codeField
                Layout.fillWidth: true
                label: mfa.recoveryMode ? "Recovery code" : "Authentication code"
                inputId: "input-mfa-code"
                placeholder: mfa.recoveryMode ? "XXXX-XXXX" : "123456"
                inputMethodHints: mfa.recoveryMode ? Qt.ImhPreferUppercase : Qt.ImhDigitsOnly
                text: mfa.code
                onTextChanged: mfa.code = text
                onAccepted: mfa.verify()
            }
            LinkText {
                objectName: "btn-mfa-toggle-recovery"
                label: mfa.recoveryMode ? "Use authenticator app code instead" : "Use a backup recovery code instead"
                pixelSize: Tokens.fontCaption
                onClicked: {
                    mfa.toggleRecoveryMode();
                    codeField.forceActiveFocus();
                }
            }
        }
        CalloutCard {
            Layout.fillWidth: true
            visible: mfa.error.length > 0
            tone: "danger"
            title: "Verification failed"
            message: mfa.error
        }
        PrimaryButton {
            objectName: "btn-mfa-verify"
            Layout.fillWidth: true
            label: "Verify & sign in"
            loading: mfa.busy
            disabled: !mfa.canVerify
            onClicked: mfa.verify()
        }
        PrimaryButton {
            objectName: "btn-mfa-cancel"
            Layout.fillWidth: true
            variant: "ghost"
            label: "Back to sign in"
            disabled: mfa.busy
            onClicked: mfa.cancel()
        }
    }
}
