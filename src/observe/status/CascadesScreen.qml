pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Observe.Status

// Correlated alert groups of the last 24 hours.
DrillDownScaffold {
    id: screen
    property var routeParams: ({})
    property string routeTab
    objectName: "cascades-screen"
    title: "Cascades"
    backLabel: "Observe"
    refreshable: true
    refreshing: controller.refreshing
    onRefresh: controller.refresh()
    onBack: AppContext.navigation.pop()
    Accessible.role: Accessible.Pane
    Accessible.name: "Cascades"

    CascadesController { id: controller }
    Component.onCompleted: controller.reload()

    ErrorBanner {
        objectName: "cascades-error-banner"
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        visible: controller.error.length > 0
        message: controller.error
        retryable: true
        onRetry: controller.reload()
    }
    SectionLabel { Layout.fillWidth: true; text: "Correlated failures"; bottomPadding: 2 }
    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        text: "Dependency-aware alert groups from the latest evaluation window."
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontBody
        wrapMode: Text.Wrap
    }
    FormField {
        Layout.fillWidth: true
        inputId: "input-cascades-search"
        placeholder: "Search cascades…"
        text: controller.search
        onTextChanged: controller.search = text
    }
    Flow {
        Layout.fillWidth: true
        Layout.bottomMargin: 12
        spacing: 8
        Chip { objectName: "chip-cascades-all"; label: "All"; pressable: true; selected: controller.filter === "all"; onPress: controller.filter = "all" }
        Chip { objectName: "chip-cascades-firing"; label: "Firing"; pressable: true; selected: controller.filter === "firing"; onPress: controller.filter = "firing" }
        Chip { objectName: "chip-cascades-resolved"; label: "Resolved"; pressable: true; selected: controller.filter === "resolved"; onPress: controller.filter = "resolved" }
    }
    Spinner {
        Layout.alignment: Qt.AlignHCenter
        visible: controller.loading && !controller.refreshing
    }
    Repeater {
        model: controller.cascades
        delegate: Rectangle {
            id: card
            required property string key
            required property string title
            required property string summary
            required property string status
            readonly property bool expanded: controller.expandedKey === key
            objectName: "cascade-" + key
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            implicitHeight: body.implicitHeight + 24
            radius: Tokens.radiusMd
            color: Theme.colors.surface
            border.width: expanded ? 2 : 1
            border.color: expanded ? Theme.colors.primary : Theme.colors.border
            Accessible.role: Accessible.Button
            Accessible.name: title
            TapHandler { onTapped: controller.toggleExpanded(card.key) }
            ColumnLayout {
                id: body
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6
                StatusPill { text: card.status === "firing" ? "FIRING" : "RESOLVED"; good: card.status !== "firing" }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.title
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontBody
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                    maximumLineCount: card.expanded ? 4 : 2
                    elide: Text.ElideRight
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: card.summary
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    wrapMode: Text.Wrap
                }
                Row {
                    visible: card.expanded
                    spacing: 8
                    PrimaryButton {
                        objectName: "btn-cascades-alerts-slos"
                        variant: "ghost"
                        label: "Alerts & SLOs"
                        onClicked: controller.openAlertsSlos()
                    }
                    PrimaryButton {
                        objectName: "btn-cascades-inspect-logs"
                        variant: "ghost"
                        label: "Inspect logs"
                        onClicked: controller.openLogs()
                    }
                }
            }
        }
    }
    EmptyState {
        objectName: "cascades-empty"
        Layout.fillWidth: true
        visible: !controller.loading && controller.cascades.count === 0
        iconName: "circle-check"
        title: "No cascades detected"
        subtitle: "Correlated dependency failures appear here automatically when linked alert rules fire together."
    }
}
