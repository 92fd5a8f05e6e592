// The delegates read the controller by its id, which qmllint does not follow into a delegate.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Operations

// Service catalog: registered services with ownership and tiers; register or update one.
OperationsScaffold {
    id: screen
    objectName: "service-catalog-screen"
    title: "Service Catalog"
    backLabel: "You"
    feedbackTitle: "Service catalog"
    controller: ServiceCatalogController { id: ctrl }

    function save() {
        if (ctrl.updatesExisting && ctrl.changesText.length > 0)
            screen.confirm("Update “" + ctrl.name.trim() + "”?",
                           "This service is already registered. Saving changes:\n" + ctrl.changesText,
                           "Update service", false, () => ctrl.save());
        else
            ctrl.save();
    }

    GroupedSection {
        Layout.fillWidth: true
        visible: !ctrl.readOnly
        title: "Register service"
        footer: "Assign ownership and criticality tiers (Tier 1–4)."
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 12
            spacing: 8
            FormField {
                Layout.fillWidth: true
                label: "Service name"
                inputId: "input-service-catalog-name"
                placeholder: "payments-api"
                inputMethodHints: Qt.ImhNoAutoUppercase
                text: ctrl.name
                onTextChanged: ctrl.name = text
            }
            FormField {
                Layout.fillWidth: true
                label: "Team (optional)"
                inputId: "input-service-catalog-team"
                placeholder: "Payments SRE"
                text: ctrl.team
                onTextChanged: ctrl.team = text
            }
            FormField {
                Layout.fillWidth: true
                label: "Owner email (optional)"
                inputId: "input-service-catalog-owner"
                placeholder: "sre-lead@example.com"
                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                text: ctrl.ownerEmail
                onTextChanged: ctrl.ownerEmail = text
            }
            Flow {
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: [1, 2, 3, 4]
                    Chip {
                        required property int modelData
                        objectName: "btn-service-catalog-tier-" + modelData
                        label: "Tier " + modelData
                        pressable: true
                        selected: ctrl.tier === modelData
                        onPress: ctrl.tier = modelData
                    }
                }
            }
            CalloutCard {
                Layout.fillWidth: true
                objectName: "service-catalog-existing"
                visible: ctrl.updatesExisting
                compact: true
                tone: "warning"
                title: "Already registered: saving updates this service"
                message: ctrl.changesText.length > 0 ? ctrl.changesText : "Nothing changes."
            }
            PrimaryButton {
                Layout.fillWidth: true
                objectName: "btn-service-catalog-save"
                label: ctrl.busyKey === "save" ? "Saving…" : "Save service"
                loading: ctrl.busyKey === "save"
                disabled: ctrl.busyKey.length > 0 || !ctrl.canSave
                onClicked: screen.save()
            }
        }
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Services (" + ctrl.services.count + ")"
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.margins: 14
            visible: ctrl.services.count === 0 && ctrl.loadError.length === 0
            text: "No services registered yet. Register one above or import Backstage YAML in Console."
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
        }
        Repeater {
            model: ctrl.services
            delegate: ColumnLayout {
                id: svc
                required property int index
                required property string title
                required property string line
                Layout.fillWidth: true
                spacing: 0
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 1
                    visible: svc.index > 0
                    color: Theme.colors.border
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: svc.title
                        color: Theme.colors.textPrimary
                        font.pixelSize: Tokens.fontBody
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: svc.line
                        color: Theme.colors.textMuted
                        font.pixelSize: Tokens.fontCaption
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }
}
