// qmllint disable deferred-property-id
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui

// System, Light and Dark side by side; the theme's current preference is highlighted.
Item {
    id: picker
    implicitHeight: row.implicitHeight + 24

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8
        Repeater {
            model: [
                { key: "system", label: "System", icon: "monitor" },
                { key: "light", label: "Light", icon: "sun" },
                { key: "dark", label: "Dark", icon: "moon" }
            ]
            AbstractButton {
                id: option
                required property var modelData
                readonly property bool selected: Theme.preference === modelData.key
                objectName: "appearance-" + modelData.key
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                implicitHeight: Tokens.minTouch
                focusPolicy: Qt.StrongFocus
                onClicked: Theme.setPreference(modelData.key)
                Accessible.role: Accessible.Button
                Accessible.name: modelData.label
                Accessible.checkable: true
                Accessible.checked: selected
                Accessible.onPressAction: option.clicked()
                Keys.onReturnPressed: option.clicked()
                background: Rectangle {
                    radius: Tokens.radiusMd
                    color: option.selected ? Theme.colors.primaryMuted : Theme.colors.surfaceElevated
                    border.width: option.selected || option.visualFocus ? 2 : 1
                    border.color: option.selected || option.visualFocus ? Theme.colors.primary : Theme.colors.border
                }
                contentItem: Item {
                    implicitWidth: content.implicitWidth
                    implicitHeight: content.implicitHeight
                    RowLayout {
                        id: content
                        anchors.centerIn: parent
                        spacing: 6
                        Icon {
                            name: option.modelData.icon
                            size: 16
                            color: option.selected ? Theme.colors.primary : Theme.colors.textMuted
                        }
                        Text {
                            textFormat: Text.PlainText
                            text: option.modelData.label
                            color: option.selected ? Theme.colors.primary : Theme.colors.textPrimary
                            font.pixelSize: Tokens.fontBody
                            font.weight: option.selected ? Font.Bold : Font.Medium
                        }
                    }
                }
            }
        }
    }
}
