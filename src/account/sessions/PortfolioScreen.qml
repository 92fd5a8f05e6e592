// GroupedRow creates the rows' trailing components in its own context, so this file cannot bind its
// components (pragma ComponentBehavior: Bound); its delegates reach the screen's ids by name.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Account.Sessions

// Every workspace of the account; choosing one selects it for the whole program.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "portfolio-screen"
    title: "Portfolio"
    backLabel: "Back"
    refreshable: true
    refreshing: portfolio.refreshing
    onRefresh: portfolio.refresh()
    onBack: AppContext.navigation.pop()

    PortfolioController { id: portfolio }

    ErrorBanner {
        objectName: "portfolio-error"
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        visible: portfolio.errorMessage.length > 0
        message: portfolio.errorMessage
        retryable: true
        onRetry: portfolio.retry()
    }
    RowLayout {
        Layout.fillWidth: true
        SectionLabel {
            Layout.fillWidth: true
            text: portfolio.countLabel
        }
        Spinner {
            visible: portfolio.loading
        }
    }
    EmptyState {
        objectName: "portfolio-empty"
        Layout.fillWidth: true
        visible: portfolio.loaded && portfolio.workspaces.count === 0 && portfolio.errorMessage.length === 0
        iconName: "building-2"
        title: "No workspaces"
        subtitle: "Accept an invite or create a workspace to see it here."
    }
    Repeater {
        model: portfolio.workspaces
        Rectangle {
            id: card
            required property string itemId
            required property string name
            required property string role
            required property bool selected
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            implicitHeight: row.implicitHeight
            radius: Tokens.radiusMd
            color: selected ? Theme.colors.primaryMuted : Theme.colors.surface
            border.width: selected ? 2 : 1
            border.color: selected ? Theme.colors.primary : Theme.colors.border
            GroupedRow {
                id: row
                anchors.left: parent.left
                anchors.right: parent.right
                objectName: "portfolio-org-" + card.itemId
                iconName: "building-2"
                title: card.name
                subtitle: card.role
                isLast: true
                pressable: true
                trailing: card.selected ? checkMark : null
                onPress: portfolio.choose(card.itemId)
            }
        }
    }
    Component {
        id: checkMark
        Icon {
            name: "check"
            size: 20
            color: Theme.colors.primary
            Accessible.name: "Selected"
        }
    }
}
