import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Account.Sessions

// The selected workspace's plan and the way to the console's billing pages.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "billing-screen"
    title: "Billing"
    backLabel: "Back"
    refreshable: true
    refreshing: billing.refreshing
    onRefresh: billing.refresh()
    onBack: AppContext.navigation.pop()

    BillingController { id: billing }

    SectionLabel {
        Layout.fillWidth: true
        text: "Current plan"
    }
    Card {
        Layout.fillWidth: true
        Layout.bottomMargin: 4
        spacing: 6
        RowLayout {
            spacing: 8
            Text {
                textFormat: Text.PlainText
                objectName: "billing-plan"
                text: billing.planName
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontTitle
                font.weight: Font.Bold
            }
            Spinner {
                visible: billing.loading
            }
        }
        Text {
            textFormat: Text.PlainText
            objectName: "billing-note"
            Layout.fillWidth: true
            text: billing.note
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
        }
    }
    PrimaryButton {
        objectName: "btn-billing-portal"
        label: billing.buttonLabel
        variant: "ghost"
        disabled: !billing.canOpen
        onClicked: billing.openPortal()
    }
}
