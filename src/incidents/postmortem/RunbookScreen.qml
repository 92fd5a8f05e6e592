pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Incidents.Postmortem

// The runbook (route Runbook): the fixed response checklist of the held incident.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    readonly property RunbookController controller: RunbookController {}

    objectName: "runbook-screen"
    Accessible.name: "runbook-screen"
    title: "Runbook"
    backLabel: "Incident"
    onBack: AppContext.navigation.pop()

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: screen.visible
        onActivated: screen.controller.post()
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12

        Card {
            Layout.fillWidth: true
            objectName: "runbook-header"
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: screen.controller.headerTitle
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontHeadline
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: screen.controller.headerSubtitle
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
            }
            PrimaryButton {
                visible: screen.controller.runbookLinkOffered
                objectName: "btn-runbook-open-link"
                variant: "ghost"
                label: "Open Linked Runbook in Browser"
                onClicked: screen.controller.openRunbook()
            }
        }

        SectionLabel {
            Layout.fillWidth: true
            objectName: "runbook-progress-label"
            text: screen.controller.progressLabel
        }
        Rectangle {
            objectName: "runbook-progress-bar"
            Layout.fillWidth: true
            implicitHeight: 6
            radius: 3
            color: Theme.colors.border
            Rectangle {
                objectName: "runbook-progress-fill"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: parent.width * screen.controller.percent / 100
                radius: 3
                color: screen.controller.barTone === "success" ? Theme.colors.success : Theme.colors.primary
            }
        }

        Card {
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: screen.controller.steps
                delegate: RunbookStep {
                    required property var model
                    Layout.fillWidth: true
                    position: model.key
                    stepText: model.text
                    done: model.checked
                    isLast: model.key === 4
                    onStepPressed: screen.controller.toggle(position)
                }
            }
        }

        PrimaryButton {
            Layout.fillWidth: true
            visible: screen.controller.postOffered
            objectName: "btn-runbook-post-progress"
            label: "Post progress to incident timeline"
            loading: screen.controller.posting
            disabled: !screen.controller.canPost
            onClicked: screen.controller.post()
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            objectName: "runbook-message"
            visible: text.length > 0
            text: screen.controller.errorMessage.length > 0 ? screen.controller.errorMessage : screen.controller.successMessage
            color: screen.controller.errorMessage.length > 0 ? Theme.colors.danger : Theme.colors.success
            font.pixelSize: Tokens.fontCaption
            wrapMode: Text.Wrap
        }
    }
}
