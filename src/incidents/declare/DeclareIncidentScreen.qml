pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Incidents.Declare

// The declare form (route Declare): opens a declared incident by hand.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    readonly property DeclareController controller: DeclareController {
        splitPane: (screen.Window.width > 0 ? screen.Window.width : screen.width) >= Responsive.breakpointRegular
    }
    readonly property bool locked: controller.readOnly || controller.busy

    objectName: "declare-incident-screen"
    Accessible.name: "declare-incident-screen"
    title: "Declare"
    backLabel: "Inbox"
    onBack: AppContext.navigation.pop()

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: screen.visible
        onActivated: screen.controller.submit()
    }

    Component.onCompleted: if (!controller.readOnly) titleField.forceActiveFocus()

    ColumnLayout {
        Layout.fillWidth: true
        Layout.maximumWidth: 640
        Layout.alignment: Qt.AlignHCenter
        spacing: 12

        CalloutCard {
            Layout.fillWidth: true
            visible: screen.controller.readOnly
            objectName: "declare-read-only"
            tone: "warning"
            title: "Read-only role"
            message: "You need responder or higher permissions to declare an incident."
        }

        GroupedSection {
            Layout.fillWidth: true
            title: "Incident details"
            footer: "Creates a declared incident and notifies on-call responders."

            ColumnLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 10

                FormField {
                    id: titleField
                    Layout.fillWidth: true
                    label: "Title"
                    placeholder: "Production checkout degraded"
                    inputId: "input-declare-title"
                    editable: !screen.locked
                    enabled: !screen.controller.readOnly
                    inputMethodHints: Qt.ImhNone
                    text: screen.controller.title
                    onTextChanged: screen.controller.title = text
                    onAccepted: screen.controller.submit()
                }

                DeclareChoiceRow {
                    Layout.fillWidth: true
                    label: "Severity"
                    idPrefix: "btn-severity-"
                    choices: screen.controller.severityChoices
                    current: screen.controller.severity
                    locked: screen.locked
                    onChosen: value => screen.controller.severity = value
                }
                DeclareChoiceRow {
                    Layout.fillWidth: true
                    label: "Incident type"
                    idPrefix: "btn-declare-type-"
                    choices: screen.controller.incidentTypeChoices
                    current: screen.controller.incidentType
                    locked: screen.locked
                    onChosen: value => screen.controller.incidentType = value
                }
                DeclareChoiceRow {
                    Layout.fillWidth: true
                    label: "Mode"
                    idPrefix: "btn-declare-mode-"
                    choices: screen.controller.modeChoices
                    current: screen.controller.mode
                    locked: screen.locked
                    onChosen: value => screen.controller.mode = value
                    ToneChip {
                        objectName: "btn-declare-auto-bridge"
                        label: screen.controller.autoBridge ? "Auto bridge ✓" : "Auto bridge"
                        tone: "success"
                        selected: screen.controller.autoBridge
                        enabled: !screen.locked
                        onPress: screen.controller.toggleAutoBridge()
                    }
                }

                FormField {
                    Layout.fillWidth: true
                    objectName: "input-declare-summary"
                    label: "Summary"
                    placeholder: "Impact, affected services, and next steps…"
                    inputId: "input-declare-summary"
                    multiline: true
                    Layout.minimumHeight: 100
                    editable: !screen.locked
                    enabled: !screen.controller.readOnly
                    text: screen.controller.summary
                    onTextChanged: screen.controller.summary = text
                }
                FormField {
                    Layout.fillWidth: true
                    label: "Service (optional)"
                    placeholder: "checkout-api"
                    inputId: "input-declare-service"
                    editable: !screen.locked
                    enabled: !screen.controller.readOnly
                    text: screen.controller.service
                    onTextChanged: screen.controller.service = text
                }
                FormField {
                    Layout.fillWidth: true
                    label: "Environment (optional)"
                    placeholder: "production"
                    inputId: "input-declare-environment"
                    editable: !screen.locked
                    enabled: !screen.controller.readOnly
                    text: screen.controller.environment
                    onTextChanged: screen.controller.environment = text
                }
                FormField {
                    Layout.fillWidth: true
                    label: "Commander email (optional)"
                    placeholder: "oncall-lead@acme.example"
                    inputId: "input-declare-commander"
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                    editable: !screen.locked
                    enabled: !screen.controller.readOnly
                    text: screen.controller.commander
                    onTextChanged: screen.controller.commander = text
                }
                FormField {
                    Layout.fillWidth: true
                    label: "Conference bridge URL (optional)"
                    placeholder: "https://meet.acme.example/incident-bridge"
                    inputId: "input-declare-conference-url"
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    editable: !screen.locked
                    enabled: !screen.controller.readOnly
                    text: screen.controller.conferenceUrl
                    onTextChanged: screen.controller.conferenceUrl = text
                }
            }
        }

        CalloutCard {
            Layout.fillWidth: true
            objectName: "declare-error"
            visible: screen.controller.errorMessage.length > 0
            tone: "danger"
            title: "Could not declare incident"
            message: screen.controller.errorMessage
        }

        PrimaryButton {
            Layout.fillWidth: true
            objectName: "btn-submit-declare"
            label: "Declare incident"
            loading: screen.controller.busy
            disabled: !screen.controller.canSubmit
            onClicked: screen.controller.submit()
        }
    }
}
