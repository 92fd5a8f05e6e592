pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui

// "Needs attention": one pressable row per item, its icon and colour chosen by the item's tone.
// Nothing at all for an empty list.
Item {
    id: list
    // Rows with the roles itemId, tone, title, message, automationId and iconName.
    property var model
    signal activated(string itemId)

    objectName: "home-attention"
    visible: repeater.count > 0
    implicitWidth: 320
    implicitHeight: visible ? section.implicitHeight : 0

    GroupedSection {
        id: section
        width: parent.width
        title: "Needs attention"

        Repeater {
            id: repeater
            model: list.model

            AbstractButton {
                id: row
                required property int index
                required property string itemId
                required property string tone
                required property string title
                required property string message
                required property string automationId
                required property string iconName
                readonly property bool isLast: index === repeater.count - 1
                readonly property color toneColor: tone === "danger" ? Theme.colors.danger
                                                 : tone === "warning" ? Theme.colors.warning
                                                 : tone === "success" ? Theme.colors.success : Theme.colors.primary

                objectName: automationId
                Layout.fillWidth: true
                focusPolicy: Qt.StrongFocus
                leftPadding: 16
                rightPadding: 16
                topPadding: 12
                bottomPadding: 12
                implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, 56)
                onClicked: list.activated(itemId)

                Accessible.role: Accessible.Button
                Accessible.name: title
                Accessible.description: message
                Accessible.onPressAction: row.clicked()
                Keys.onReturnPressed: row.clicked()
                Keys.onEnterPressed: row.clicked()

                background: Rectangle {
                    color: row.pressed || row.visualFocus || row.hovered ? Theme.colors.surfaceElevated : "transparent"
                    radius: 2
                    Rectangle {
                        visible: !row.isLast
                        height: 1
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        anchors.leftMargin: 16
                        color: Theme.colors.border
                    }
                }

                contentItem: RowLayout {
                    spacing: 12
                    Rectangle {
                        implicitWidth: 32
                        implicitHeight: 32
                        radius: 10
                        color: Theme.colors.tint(row.toneColor, 0x20)
                        Icon {
                            anchors.centerIn: parent
                            name: row.iconName
                            size: 18
                            color: row.toneColor
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            text: row.title
                            color: Theme.colors.textPrimary
                            font.pixelSize: Tokens.fontSubtitle
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Text {
                            textFormat: Text.PlainText
                            Layout.fillWidth: true
                            visible: text.length > 0
                            text: row.message
                            color: Theme.colors.textMuted
                            font.pixelSize: Tokens.fontCaption
                            wrapMode: Text.Wrap
                        }
                    }
                    Icon {
                        name: "chevron-right"
                        size: 18
                        color: Theme.colors.textMuted
                    }
                }
            }
        }
    }
}
