pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.OnCall.Escalation

// The workspace's escalation policies, with its team schedules and call routing hotlines above.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "escalation-screen"
    Accessible.name: "Escalation"
    title: "Escalation"
    backLabel: "Back"
    refreshable: true
    refreshing: controller.refreshing
    onRefresh: controller.refresh()
    onBack: AppContext.navigation.pop()

    EscalationController { id: controller }

    ErrorBanner {
        objectName: "escalation-error"
        Layout.fillWidth: true
        Layout.leftMargin: -16
        Layout.rightMargin: -16
        Layout.topMargin: -12
        visible: controller.error.length > 0
        message: controller.error
        retryable: true
        onRetry: controller.reload()
    }

    SectionLabel {
        Layout.fillWidth: true
        leftPadding: 4
        visible: controller.teamSchedules.count > 0
        text: "Team schedules (" + controller.teamSchedules.count + ")"
    }
    Repeater {
        model: controller.teamSchedules
        delegate: Card {
            id: teamCard
            required property string itemId
            required property string title
            required property string subtitle
            objectName: "escalation-team-" + itemId
            Layout.fillWidth: true
            spacing: 4
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: teamCard.title
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontSubtitle
                font.weight: Font.Bold
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: teamCard.subtitle
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
            }
        }
    }

    SectionLabel {
        Layout.fillWidth: true
        leftPadding: 4
        visible: controller.hotlines.count > 0
        text: "Live call routing hotlines (" + controller.hotlines.count + ")"
    }
    Repeater {
        model: controller.hotlines
        delegate: Card {
            id: hotlineCard
            required property string itemId
            required property string number
            required property string greeting
            required property string stateLine
            objectName: "escalation-hotline-" + itemId
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: hotlineCard.number
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontSubtitle
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Chip {
                    objectName: "btn-escalation-dial-" + hotlineCard.itemId
                    Accessible.name: "Dial " + hotlineCard.number
                    label: "Dial"
                    pressable: true
                    onPress: controller.dial(hotlineCard.number)
                }
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: hotlineCard.greeting.length > 0
                text: hotlineCard.greeting
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: hotlineCard.stateLine
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        SectionLabel {
            Layout.fillWidth: true
            leftPadding: 4
            text: "Policies (" + controller.policies.count + ")"
        }
        Spinner {
            objectName: "escalation-loading"
            visible: controller.loading
        }
    }
    Repeater {
        model: controller.policies
        delegate: Card {
            id: policyCard
            required property string policyId
            required property string name
            required property bool primary
            required property var steps
            required property string repeat
            objectName: "escalation-policy-" + policyId
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: policyCard.name
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontSubtitle
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                Chip {
                    visible: policyCard.primary
                    label: "PRIMARY"
                    selected: true
                }
            }
            Repeater {
                model: policyCard.steps
                delegate: Text {
                    textFormat: Text.PlainText
                    required property string modelData
                    Layout.fillWidth: true
                    text: modelData
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontBody
                    wrapMode: Text.Wrap
                }
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: policyCard.repeat.length > 0
                text: policyCard.repeat
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
            }
        }
    }
    EmptyState {
        objectName: "escalation-empty"
        Layout.fillWidth: true
        visible: controller.empty && controller.error.length === 0
        title: "No escalation policies"
        subtitle: "Configured escalation policies and multi-step responder rules appear here."
    }
}
