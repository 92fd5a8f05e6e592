pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Detail

// The incident's kind, severity, status and snooze pills, its title and summary, and where and
// when it started.
ColumnLayout {
    id: hero
    required property IncidentDetailController controller
    readonly property var incident: controller.incident
    readonly property string status: incident.status || ""
    readonly property color statusTone: status === "firing" ? Theme.colors.danger
                                      : status === "resolved" ? Theme.colors.success
                                      : status === "investigating" ? Theme.colors.warning : Theme.colors.primary
    spacing: 12

    Flow {
        Layout.fillWidth: true
        spacing: 8
        DetailPill {
            objectName: "pill-kind"
            text: (hero.incident.kind || "").toUpperCase()
            tone: Theme.colors.primary
            fill: Theme.colors.primaryMuted
        }
        DetailPill {
            objectName: "pill-severity"
            visible: text.length > 0
            text: (hero.incident.severity || "").toUpperCase()
            tone: Theme.colors.danger
        }
        DetailPill {
            objectName: "pill-status"
            visible: text.length > 0
            text: hero.status.toUpperCase()
            tone: hero.statusTone
        }
        DetailPill {
            objectName: "pill-snoozed"
            visible: hero.controller.snoozed
            text: hero.controller.snoozeLabel
            tone: Theme.colors.warning
        }
    }

    Text {
        textFormat: Text.PlainText
        objectName: "detail-title"
        Layout.fillWidth: true
        text: hero.incident.title || ""
        color: Theme.colors.textPrimary
        font.pixelSize: Tokens.fontTitle + 2
        font.weight: Font.Bold
        wrapMode: Text.Wrap
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    Text {
        textFormat: Text.PlainText
        objectName: "detail-summary"
        Layout.fillWidth: true
        visible: text.length > 0
        text: hero.incident.summary || ""
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontBody
        lineHeight: 1.2
        wrapMode: Text.Wrap
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.topMargin: 4
        implicitHeight: facts.implicitHeight + 8
        radius: Tokens.radiusLg
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        ColumnLayout {
            id: facts
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.topMargin: 4
            spacing: 0
            Repeater {
                model: [
                    { label: "Service", value: hero.incident.service || "" },
                    { label: "Environment", value: hero.incident.environment || "" },
                    { label: "Started", value: hero.controller.startedLabel }
                ]
                delegate: Item {
                    id: fact
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    implicitHeight: 40
                    Accessible.role: Accessible.StaticText
                    Accessible.name: fact.modelData.label + ": " + fact.modelData.value
                    Text {
                        textFormat: Text.PlainText
                        anchors.left: parent.left
                        anchors.leftMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        text: fact.modelData.label
                        color: Theme.colors.textMuted
                        font.pixelSize: Tokens.fontBody
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.right: parent.right
                        anchors.rightMargin: 14
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width * 0.6)
                        horizontalAlignment: Text.AlignRight
                        text: fact.modelData.value.length > 0 ? fact.modelData.value : "—"
                        color: Theme.colors.textPrimary
                        font.pixelSize: Tokens.fontBody
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }
                    Rectangle {
                        visible: fact.index < 2
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.leftMargin: 14
                        height: 1
                        color: Theme.colors.border
                    }
                }
            }
        }
    }
}
