pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Postmortem

// The second column: action items, timeline highlights and what a human must verify.
ColumnLayout {
    id: column
    required property PostmortemController controller
    readonly property var pm: controller.postmortem

    spacing: 12

    SectionLabel {
        visible: column.controller.actionItems.count > 0
        text: "Action items (" + column.controller.actionItems.count + ")"
    }
    Repeater {
        model: column.controller.actionItems
        delegate: Card {
            id: item
            required property string title
            required property string statusText
            required property bool done
            required property string owner
            Layout.fillWidth: true
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                Text {
                    Layout.fillWidth: true
                    text: item.title
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontBody
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                PostmortemPill {
                    visible: item.statusText.length > 0
                    text: item.statusText
                    tone: item.done ? "success" : "primary"
                }
            }
            Text {
                visible: item.owner.length > 0
                text: "Owner: " + item.owner
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                textFormat: Text.PlainText
            }
        }
    }

    SectionLabel {
        visible: column.controller.timeline.count > 0
        text: "Timeline highlights"
    }
    Card {
        Layout.fillWidth: true
        visible: column.controller.timeline.count > 0
        Repeater {
            model: column.controller.timeline
            delegate: RowLayout {
                id: entry
                required property string at
                required property string event
                Layout.fillWidth: true
                spacing: 10
                Text {
                    Layout.alignment: Qt.AlignTop
                    text: entry.at
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                    font.family: "monospace"
                    textFormat: Text.PlainText
                }
                Text {
                    Layout.fillWidth: true
                    text: entry.event
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontCaption
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }

    CalloutCard {
        Layout.fillWidth: true
        objectName: "postmortem-gaps"
        visible: (column.pm.gaps || "").length > 0
        tone: "info"
        title: "Human verification needed"
        message: column.pm.gaps || ""
    }
}
