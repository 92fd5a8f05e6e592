// qmllint disable deferred-property-id
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents

// One incident of the feed: severity and kind, status, title, summary, service and age, and the
// quick acknowledge.
AbstractButton {
    id: row
    required property string key
    required property string incidentId
    required property string kind
    required property string title
    required property string summary
    required property string severity
    required property string status
    required property string service
    required property string startedAt
    required property bool canAcknowledge
    property bool selected: false
    property bool readOnly: false
    signal acknowledge()

    objectName: "incident-row-" + incidentId
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    padding: 14
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    Accessible.role: Accessible.Button
    // One line: "Critical, firing: {title}, {service}, {age}".
    Accessible.name: Format.incidentLine(severity, status, title, service, startedAt)
    Accessible.selected: selected
    Accessible.onPressAction: row.clicked()

    background: Rectangle {
        radius: Tokens.radiusMd
        color: row.selected ? Theme.colors.primaryMuted
             : row.hovered ? Theme.colors.surfaceElevated : Theme.colors.surface
        border.width: row.selected ? 1.5 : 1
        border.color: row.selected ? Theme.colors.primary : Theme.colors.border
    }

    contentItem: ColumnLayout {
        id: content
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: (row.severity + " · " + row.kind).toUpperCase()
                color: row.severity === "critical" ? Theme.colors.danger : Theme.colors.warning
                font.pixelSize: Tokens.fontCaption
                font.weight: Font.Bold
                font.letterSpacing: 0.4
                elide: Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                text: row.status.toUpperCase()
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                font.weight: Font.DemiBold
                font.letterSpacing: 0.4
            }
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: row.title
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontSubtitle
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            visible: row.summary.length > 0
            text: row.summary
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 2
            spacing: 8
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: row.service + " · " + Format.relativeTime(row.startedAt)
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                elide: Text.ElideRight
            }
            PrimaryButton {
                objectName: "btn-quick-ack-" + row.incidentId
                visible: row.canAcknowledge && !row.readOnly
                label: "Ack"
                Accessible.name: "Acknowledge " + row.title
                implicitHeight: 30
                leftPadding: 14
                rightPadding: 14
                focusPolicy: Qt.NoFocus
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Acknowledge (A)"
                onClicked: row.acknowledge()
            }
        }
    }
}
