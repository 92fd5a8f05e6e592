pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Detail

// The incident's timeline in the order received: a dot per entry joined by a line.
ColumnLayout {
    id: timeline
    required property IncidentDetailController controller
    spacing: 0

    SectionLabel {
        Layout.fillWidth: true
        text: "Timeline"
    }
    Text {
        textFormat: Text.PlainText
        Layout.fillWidth: true
        visible: timeline.controller.timeline.count === 0
        text: "No timeline events recorded yet."
        color: Theme.colors.textMuted
        font.pixelSize: Tokens.fontBody
        wrapMode: Text.Wrap
    }
    Repeater {
        model: timeline.controller.timeline
        delegate: Item {
            id: entry
            required property string time
            required property string kind
            required property string text
            required property int index
            readonly property bool last: index === timeline.controller.timeline.count - 1
            Layout.fillWidth: true
            implicitHeight: body.implicitHeight + 18
            Accessible.role: Accessible.StaticText
            Accessible.name: time + ", " + kind + ", " + text
            Rectangle {
                id: dot
                x: 4
                y: 5
                width: 10
                height: 10
                radius: 5
                color: Theme.colors.primary
                border.width: 2
                border.color: Theme.colors.primaryMuted
            }
            Rectangle {
                visible: !entry.last
                x: dot.x + dot.width / 2 - 1
                anchors.top: dot.bottom
                anchors.bottom: parent.bottom
                width: 2
                color: Theme.colors.border
            }
            Column {
                id: body
                anchors.left: parent.left
                anchors.leftMargin: 26
                anchors.right: parent.right
                spacing: 3
                Row {
                    spacing: 8
                    Text {
                        textFormat: Text.PlainText
                        text: entry.time
                        color: Theme.colors.textMuted
                        font.pixelSize: Tokens.fontCaption
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: entry.kind
                        color: Theme.colors.primary
                        font.pixelSize: 11
                        font.weight: Font.Bold
                        font.letterSpacing: 0.6
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: entry.text
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontBody
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
