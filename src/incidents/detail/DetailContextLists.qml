pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Detail

// Recent changes and deploys, linked incidents and similar past incidents, each when not empty.
ColumnLayout {
    id: lists
    required property IncidentDetailController controller
    spacing: 16

    component ContextRow: Rectangle {
        id: row
        property string badge
        property color badgeTone: Theme.colors.danger
        property string heading
        property string caption
        property bool last: false
        Layout.fillWidth: true
        implicitHeight: Math.max(52, texts.implicitHeight + 18)
        color: "transparent"
        Accessible.role: Accessible.StaticText
        Accessible.name: (badge.length > 0 ? badge + ", " : "") + heading + ", " + caption
        DetailPill {
            id: badgePill
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            visible: row.badge.length > 0
            width: visible ? Math.max(implicitWidth, 44) : 0
            text: row.badge.toUpperCase()
            tone: row.badgeTone
        }
        Column {
            id: texts
            anchors.left: badgePill.visible ? badgePill.right : parent.left
            anchors.leftMargin: 14
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.heading
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                textFormat: Text.PlainText
                width: parent.width
                text: row.caption
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Rectangle {
            visible: !row.last
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 14
            height: 1
            color: Theme.colors.border
        }
    }

    component ContextCard: Rectangle {
        default property alias rows: column.data
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight
        radius: Tokens.radiusLg
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }

    ColumnLayout {
        objectName: "detail-recent-changes"
        Layout.fillWidth: true
        visible: lists.controller.recentChanges.count > 0
        spacing: 0
        SectionLabel {
            Layout.fillWidth: true
            text: "Recent changes & deploys (" + lists.controller.recentChanges.count + ")"
        }
        ContextCard {
            Repeater {
                model: lists.controller.recentChanges
                delegate: ContextRow {
                    required property string title
                    required property string subtitle
                    required property int index
                    heading: title
                    caption: subtitle
                    last: index === lists.controller.recentChanges.count - 1
                }
            }
        }
    }

    ColumnLayout {
        objectName: "detail-linked-incidents"
        Layout.fillWidth: true
        visible: lists.controller.linkedIncidents.count > 0
        spacing: 0
        SectionLabel {
            Layout.fillWidth: true
            text: "Linked incidents (" + lists.controller.linkedIncidents.count + ")"
        }
        ContextCard {
            Repeater {
                model: lists.controller.linkedIncidents
                delegate: ContextRow {
                    required property string severity
                    required property string title
                    required property string subtitle
                    required property int index
                    badge: severity
                    heading: title
                    caption: subtitle
                    last: index === lists.controller.linkedIncidents.count - 1
                }
            }
        }
    }

    ColumnLayout {
        objectName: "detail-similar-incidents"
        Layout.fillWidth: true
        visible: lists.controller.similarIncidents.count > 0
        spacing: 0
        SectionLabel {
            Layout.fillWidth: true
            text: "Similar past incidents (" + lists.controller.similarIncidents.count + ")"
        }
        ContextCard {
            Repeater {
                model: lists.controller.similarIncidents
                delegate: ContextRow {
                    required property string severity
                    required property string title
                    required property string subtitle
                    required property int index
                    badge: severity
                    badgeTone: Theme.colors.warning
                    heading: title
                    caption: subtitle
                    last: index === lists.controller.similarIncidents.count - 1
                }
            }
        }
    }
}
