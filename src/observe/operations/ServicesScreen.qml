// The delegates read the controller by its id, which qmllint does not follow into a delegate.
// qmllint disable unqualified
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Observe.Operations

// Services: every service the workspace knows of, with its health and jumps to its telemetry.
OperationsScaffold {
    id: screen
    objectName: "services-screen"
    title: "Services"
    backLabel: "Observe"
    controller: ServicesController { id: ctrl }

    SectionLabel { text: "Applications" }
    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        text: "Jump straight into native logs, traces, or metrics scoped to any service."
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontBody
        wrapMode: Text.Wrap
    }
    FormField {
        Layout.fillWidth: true
        inputId: "input-services-search"
        placeholder: "Search services…"
        text: ctrl.search
        onTextChanged: ctrl.search = text
    }
    Flow {
        Layout.fillWidth: true
        visible: ctrl.environments.length > 1
        spacing: 8
        Chip {
            objectName: "btn-services-env-all"
            label: "All envs"
            pressable: true
            selected: ctrl.environment.length === 0
            onPress: ctrl.environment = ""
        }
        Repeater {
            model: ctrl.environments
            Chip {
                required property string modelData
                objectName: "btn-services-env-" + modelData
                label: modelData
                pressable: true
                selected: ctrl.environment === modelData
                onPress: ctrl.environment = modelData
            }
        }
    }
    EmptyState {
        Layout.fillWidth: true
        visible: ctrl.services.count === 0 && ctrl.loadError.length === 0
        title: "No matching services"
        subtitle: "Ingest OTLP telemetry or clear your search filter to see registered services."
    }
    Repeater {
        model: ctrl.services
        delegate: Item {
            id: svc
            required property string key
            required property string name
            required property string environment
            required property string health
            required property string tone
            required property bool active
            readonly property color toneColor: tone === "danger" ? Theme.colors.danger
                : tone === "warning" ? Theme.colors.warning : Theme.colors.success
            Layout.fillWidth: true
            implicitHeight: card.implicitHeight
            objectName: "service-" + key
            Card {
                id: card
                width: parent.width
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: svc.name
                        color: Theme.colors.textPrimary
                        font.pixelSize: Tokens.fontBody
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    Pill { text: svc.health; tone: svc.tone }
                    Pill { text: svc.environment; tone: "primary" }
                }
                RowLayout {
                    spacing: 8
                    RowButton { objectName: "btn-services-logs-" + svc.key; label: "Logs"; onClicked: ctrl.openLogs(svc.key) }
                    RowButton { objectName: "btn-services-traces-" + svc.key; label: "Traces"; onClicked: ctrl.openTraces(svc.key) }
                    RowButton { objectName: "btn-services-metrics-" + svc.key; label: "Metrics"; onClicked: ctrl.openMetrics() }
                }
            }
            Rectangle {
                anchors.fill: parent
                anchors.bottomMargin: card.bottomGap
                visible: svc.active
                color: "transparent"
                radius: Tokens.radiusLg
                border.width: 1.5
                border.color: svc.toneColor
            }
        }
    }
}
