import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Auth

// The second step of the sign-in screen: who signs in, single sign-on, then code or password.
ColumnLayout {
    id: step
    required property SignInController controller
    readonly property bool enforced: controller.policyMode === "sso_enforced"
    readonly property bool codeMode: controller.authMode === "code" && !enforced
    spacing: 12

    function focusField() {
        if (step.codeMode && step.controller.codeSent)
            codeField.forceActiveFocus();
        else if (!step.codeMode)
            passwordField.forceActiveFocus();
    }
    onVisibleChanged: if (visible) focusTimer.restart()
    // Focus moves once the fields shown for the new state are visible.
    Timer {
        id: focusTimer
        interval: 0
        onTriggered: step.focusField()
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            textFormat: Text.PlainText
            text: "Signing in as"
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontCaption
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: step.controller.email.trim()
            elide: Text.ElideMiddle
            maximumLineCount: 1
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontBody
            font.weight: Font.DemiBold
        }
        LinkText {
            objectName: "btn-change-email"
            label: "Change"
            onClicked: step.controller.changeEmail()
        }
    }

    // Single sign-on.
    CalloutCard {
        objectName: "sso-enforced-badge"
        Layout.fillWidth: true
        visible: step.enforced && step.controller.primarySsoLabel.length > 0
        tone: "info"
        compact: true
        title: "Single Sign-On required"
        message: step.controller.enforcedText
    }
    PrimaryButton {
        objectName: "btn-sso-signin"
        Layout.fillWidth: true
        visible: step.controller.primarySsoLabel.length > 0
        label: "Continue with " + step.controller.primarySsoLabel
        loading: step.controller.ssoBusy
        disabled: step.controller.busy || step.controller.ssoBusy
        onClicked: step.controller.startSso(step.controller.primarySsoProvider)
    }
    PrimaryButton {
        objectName: "btn-sso-secondary"
        Layout.fillWidth: true
        visible: step.controller.secondarySsoLabel.length > 0
        variant: "ghost"
        label: "Continue with " + step.controller.secondarySsoLabel
        disabled: step.controller.busy || step.controller.ssoBusy
        onClicked: step.controller.startSso(step.controller.secondarySsoProvider)
    }
    RowLayout {
        Layout.fillWidth: true
        visible: step.controller.policyMode === "sso_optional" && step.controller.primarySsoLabel.length > 0
        spacing: 8
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.border }
        Text {
            textFormat: Text.PlainText
            text: "or continue with"
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontCaption
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.border }
    }
    LinkText {
        objectName: "btn-break-glass-toggle"
        visible: step.enforced && step.controller.allowBreakGlass
        label: step.controller.breakGlassOpen ? "Hide owner break-glass sign-in" : "Workspace owner? Break-glass sign-in"
        pixelSize: Tokens.fontCaption
        onClicked: {
            step.controller.toggleBreakGlass();
            focusTimer.restart();
        }
    }

    // Code or password.
    SegmentTabs {
        Layout.fillWidth: true
        visible: step.controller.showCredentials && !step.enforced
        current: step.controller.authMode
        onPicked: mode => {
            step.controller.setAuthMode(mode);
            focusTimer.restart();
        }
    }
    FormField {
        id: codeField
        Layout.fillWidth: true
        visible: step.controller.showCredentials && step.codeMode && step.controller.codeSent
        label: "6-digit code"
        inputId: "input-code"
        placeholder: "123456"
        maximumLength: 6
        inputMethodHints: Qt.ImhDigitsOnly
        text: step.controller.code
        onTextChanged: step.controller.code = text
        onAccepted: step.controller.submit()
        Component.onCompleted: input.Accessible.name = "6-digit verification code"
    }
    LinkText {
        objectName: "btn-fresh-code"
        visible: codeField.visible
        label: "Request a fresh code"
        pixelSize: Tokens.fontCaption
        onClicked: step.controller.requestFreshCode()
    }
    PrimaryButton {
        objectName: step.controller.codeSent ? "btn-verify-code" : "btn-send-code"
        Layout.fillWidth: true
        visible: step.controller.showCredentials && step.codeMode
        label: step.controller.codeSent ? "Verify & Sign In" : "Send 6-Digit Code"
        loading: step.controller.busy
        disabled: !step.controller.primaryEnabled
        onClicked: {
            if (step.controller.codeSent) {
                step.controller.verifyCode();
            } else {
                step.controller.sendCode();
                focusTimer.restart();
            }
        }
    }
    LinkText {
        objectName: "btn-resend-code"
        Layout.alignment: Qt.AlignHCenter
        visible: step.controller.showCredentials && step.codeMode && step.controller.codeSent
        enabled: !step.controller.busy
        label: "Resend code"
        pixelSize: Tokens.fontCaption
        onClicked: step.controller.sendCode()
    }
    FormField {
        id: passwordField
        Layout.fillWidth: true
        visible: step.controller.showCredentials && !step.codeMode
        label: step.enforced ? "Owner break-glass password" : "Password"
        inputId: "input-password"
        placeholder: "Enter your password"
        echoMode: TextInput.Password
        text: step.controller.password
        onTextChanged: step.controller.password = text
        onAccepted: step.controller.passwordSignIn()
    }
    PrimaryButton {
        objectName: "btn-password-signin"
        Layout.fillWidth: true
        visible: passwordField.visible
        label: step.enforced ? "Sign In (Owner Break-Glass)" : "Sign In"
        loading: step.controller.busy
        disabled: !step.controller.primaryEnabled
        onClicked: step.controller.passwordSignIn()
    }

    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        visible: step.controller.info.length > 0
        text: step.controller.info
        wrapMode: Text.WordWrap
        color: Theme.colors.success
        font.pixelSize: Tokens.fontCaption
        Accessible.role: Accessible.AlertMessage
        Accessible.name: text
    }
}
