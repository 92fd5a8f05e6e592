pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.OnCall.Schedule

// Second column: the new shift, temporary coverage, active overrides, the shift handoff with its
// digest, and peer swaps. Removing an override asks first (the screen owns the dialog).
ColumnLayout {
    id: column
    required property OnCallScheduleController controller
    signal removeOverride(string overrideId, string message)
    spacing: 0

    ScheduleShiftForm {
        Layout.fillWidth: true
        visible: !column.controller.readOnly
        controller: column.controller
    }

    ScheduleOverrideForm {
        Layout.fillWidth: true
        visible: !column.controller.readOnly
        controller: column.controller
    }

    ErrorBanner {
        objectName: "oncall-coverage-error"
        Layout.fillWidth: true
        Layout.leftMargin: -16
        Layout.rightMargin: -16
        Layout.topMargin: -12
        visible: column.controller.coverageError.length > 0
        message: column.controller.coverageError
        retryable: true
        onRetry: column.controller.reloadCoverage()
    }

    SectionLabel {
        Layout.fillWidth: true
        leftPadding: 4
        text: "Active overrides (" + column.controller.overrides.count + ")"
    }

    Text {
        textFormat: Text.PlainText
        objectName: "oncall-no-overrides"
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        visible: column.controller.overridesLoaded && column.controller.overrides.count === 0
        text: "No active coverage overrides."
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontBody
        wrapMode: Text.Wrap
    }

    Repeater {
        model: column.controller.overrides
        delegate: Card {
            id: overrideCard
            required property string overrideId
            required property string email
            required property string window
            required property string note
            required property string confirmMessage
            objectName: "override-" + overrideId
            Layout.fillWidth: true
            spacing: 4
            RowLayout {
                Layout.fillWidth: true
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: overrideCard.email
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontSubtitle
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }
                ScheduleTextButton {
                    objectName: "btn-delete-override-" + overrideCard.overrideId
                    visible: !column.controller.readOnly
                    enabled: column.controller.busyAction.length === 0
                    loading: column.controller.busyAction === "remove-override-" + overrideCard.overrideId
                    label: "Remove"
                    destructive: true
                    onClicked: column.removeOverride(overrideCard.overrideId, overrideCard.confirmMessage)
                }
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: overrideCard.window
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: overrideCard.note.length > 0
                text: overrideCard.note
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                wrapMode: Text.Wrap
            }
        }
    }

    ScheduleHandoffSection {
        Layout.fillWidth: true
        Layout.topMargin: 8
        controller: column.controller
    }

    GroupedSection {
        objectName: "oncall-handoff-digest"
        Layout.fillWidth: true
        visible: column.controller.digestLoaded
        title: "Automated handoff digest"
        footer: "Live summary of items needing incoming responder awareness."
        ScheduleSectionBody {
            Text {
                textFormat: Text.PlainText
                objectName: "digest-incidents"
                Layout.fillWidth: true
                text: column.controller.digestIncidents
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                objectName: "digest-follow-ups"
                Layout.fillWidth: true
                text: column.controller.digestFollowUps
                color: column.controller.digestOverdue ? Theme.colors.danger : Theme.colors.textMuted
                font.pixelSize: Tokens.fontBody
                wrapMode: Text.Wrap
            }
        }
    }

    ScheduleSwapSection {
        Layout.fillWidth: true
        controller: column.controller
    }
}
