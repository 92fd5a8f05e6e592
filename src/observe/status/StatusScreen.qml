pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Observe.Status

// The workspace's uptime checks and status pages.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "status-screen"
    title: "Status"
    backLabel: "Observe"
    refreshable: true
    refreshing: controller.refreshing
    onRefresh: controller.refresh()
    onBack: AppContext.navigation.pop()
    Accessible.role: Accessible.Pane
    Accessible.name: "Status"

    StatusController { id: controller }
    Component.onCompleted: controller.start()

    Text {
        textFormat: Text.PlainText
        objectName: "status-title"
        Layout.fillWidth: true
        text: controller.title
        color: controller.down > 0 ? Theme.colors.danger : Theme.colors.textPrimary
        font.pixelSize: Tokens.fontTitle
        font.weight: Font.ExtraBold
        wrapMode: Text.Wrap
    }
    Text {
        textFormat: Text.PlainText
        objectName: "status-line"
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        text: controller.line
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontBody
        wrapMode: Text.Wrap
    }
    FormField {
        Layout.fillWidth: true
        inputId: "input-status-search"
        placeholder: "Search monitors or URLs…"
        text: controller.search
        onTextChanged: controller.search = text
    }
    Flow {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        spacing: 8
        Chip { objectName: "chip-status-all"; label: "All (" + controller.total + ")"; pressable: true; selected: controller.filter === "all"; onPress: controller.filter = "all" }
        Chip { objectName: "chip-status-up"; label: "Up (" + controller.up + ")"; pressable: true; selected: controller.filter === "up"; onPress: controller.filter = "up" }
        Chip { objectName: "chip-status-down"; label: "Down (" + controller.down + ")"; pressable: true; selected: controller.filter === "down"; onPress: controller.filter = "down" }
    }

    GroupedSection {
        objectName: "status-pages"
        Layout.fillWidth: true
        visible: controller.pages.count > 0
        title: "Status pages (" + controller.pages.count + ")"
        Repeater {
            model: controller.pages
            delegate: GroupedRow {
                required property int index
                required property string key
                required property string pageTitle
                required property string pageAddress
                required property string pageBadge
                objectName: "status-page-" + key
                title: pageTitle
                subtitle: pageAddress
                badge: pageBadge
                isLast: index === controller.pages.count - 1
            }
        }
    }

    SectionLabel { Layout.fillWidth: true; text: "Uptime checks" }
    Repeater {
        model: controller.checks
        delegate: CheckRow {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            onOpen: controller.openCheck(key)
        }
    }
    EmptyState {
        objectName: "status-empty"
        Layout.fillWidth: true
        visible: controller.checks.count === 0
        iconName: "monitor"
        title: controller.total > 0 ? "No matching monitors" : "No uptime monitors configured"
        subtitle: controller.total > 0 ? "Try clearing your search or status filter."
                                       : "Create synthetic checks to monitor endpoints."
    }
}
