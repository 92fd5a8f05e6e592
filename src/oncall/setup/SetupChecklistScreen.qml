pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.OnCall.Setup

// Whether paging reaches the user in this workspace, what is missing, and a shortcut per open step.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "setup-checklist-screen"
    Accessible.name: "Setup"
    title: "Setup"
    backLabel: "Back"
    onBack: AppContext.navigation.pop()

    SetupChecklistController { id: controller }

    SectionLabel {
        Layout.fillWidth: true
        leftPadding: 4
        text: "Paging readiness"
    }
    Text {
        textFormat: Text.PlainText
        objectName: "setup-readiness"
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        text: controller.readiness
        color: Theme.colors.textPrimary
        font.pixelSize: Tokens.fontBody
        wrapMode: Text.Wrap
    }
    CalloutCard {
        objectName: "setup-not-ready"
        Layout.fillWidth: true
        visible: !controller.pagingReady
        tone: "warning"
        title: "Paging not fully configured"
        message: "You need push registration, an enabled rotation, and at least one responder."
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Checklist"
        Repeater {
            model: controller.items
            delegate: ColumnLayout {
                id: itemRow
                required property string itemId
                required property string label
                required property bool done
                required property string detail
                required property string shortcut
                objectName: "setup-item-" + itemId
                Layout.fillWidth: true
                Layout.margins: 16
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        textFormat: Text.PlainText
                        Layout.alignment: Qt.AlignTop
                        objectName: "setup-mark-" + itemRow.itemId
                        text: itemRow.done ? "✓" : "○"
                        color: itemRow.done ? Theme.colors.success : Theme.colors.textMuted
                        font.pixelSize: Tokens.fontSubtitle
                        font.weight: Font.Bold
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: itemRow.label
                            color: Theme.colors.textPrimary
                            font.pixelSize: Tokens.fontSubtitle
                            font.weight: Font.Bold
                            wrapMode: Text.Wrap
                        }
                        Text {
                            textFormat: Text.PlainText
                            objectName: "setup-detail-" + itemRow.itemId
                            Layout.fillWidth: true
                            text: itemRow.detail
                            color: Theme.colors.textMuted
                            font.pixelSize: Tokens.fontCaption
                            wrapMode: Text.Wrap
                        }
                    }
                }
                PrimaryButton {
                    objectName: "btn-setup-" + itemRow.itemId
                    Layout.alignment: Qt.AlignLeft
                    visible: !itemRow.done && itemRow.shortcut.length > 0
                    variant: "ghost"
                    label: itemRow.shortcut
                    onClicked: controller.openShortcut(itemRow.itemId)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: itemRow.itemId === "push" && controller.pushOpen
                    spacing: 6
                    PrimaryButton {
                        objectName: "btn-enable-push-paging"
                        Layout.fillWidth: true
                        label: controller.enabling ? "Enabling…" : "Enable push paging now"
                        loading: controller.enabling
                        disabled: controller.readOnly || controller.enabling
                        onClicked: controller.enablePush()
                    }
                    CalloutCard {
                        objectName: "setup-push-error"
                        Layout.fillWidth: true
                        visible: controller.pushError.length > 0
                        tone: "danger"
                        title: "Push registration failed"
                        message: controller.pushError
                    }
                    PrimaryButton {
                        objectName: "btn-open-notification-settings"
                        Layout.alignment: Qt.AlignLeft
                        visible: controller.pushError.length > 0
                        variant: "ghost"
                        label: "Open notification settings"
                        onClicked: controller.openNotificationSettings()
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        PrimaryButton {
            objectName: "btn-setup-refresh"
            variant: "ghost"
            label: "Refresh checklist"
            onClicked: controller.refreshChecklist()
        }
        PrimaryButton {
            objectName: "btn-setup-test-push"
            variant: "ghost"
            label: "Send test push"
            onClicked: controller.openSettings()
        }
    }
}
