import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.App

// The keyboard shortcuts of the screen in front and of the window, as a sheet over a dimmed
// backdrop; Esc, the close button or a click beside it closes it.
Item {
    id: sheet
    property bool open: false
    visible: open
    z: 110

    ShortcutsController { id: shortcuts }

    onOpenChanged: {
        if (open) {
            shortcuts.refresh();
            panel.forceActiveFocus();
        }
    }

    Rectangle {
        objectName: "shortcuts-sheet-backdrop"
        anchors.fill: parent
        color: Qt.rgba(15 / 255, 23 / 255, 42 / 255, 0.4)
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.open = false
        }
    }

    Rectangle {
        id: panel
        objectName: "shortcuts-sheet"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 560)
        height: Math.min(parent.height - 32, body.implicitHeight + 40)
        color: Theme.colors.surface
        radius: 20
        // Set off from the window beneath in the dark palette too.
        border.width: 1
        border.color: Theme.colors.border
        focus: true
        Accessible.role: Accessible.Dialog
        Accessible.name: "Keyboard shortcuts"
        Keys.onEscapePressed: sheet.open = false
        MouseArea { anchors.fill: parent } // keeps clicks inside the sheet from closing it

        Flickable {
            anchors.fill: parent
            anchors.margins: 20
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: body
                width: parent.width
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: "Keyboard shortcuts"
                        color: Theme.colors.textPrimary
                        font.pixelSize: Tokens.fontHeadline
                        font.weight: Font.Bold
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    AbstractButton {
                        id: closeButton
                        objectName: "btn-shortcuts-close"
                        implicitWidth: 36
                        implicitHeight: 36
                        focusPolicy: Qt.StrongFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: "Close keyboard shortcuts"
                        Accessible.onPressAction: sheet.open = false
                        Keys.onReturnPressed: sheet.open = false
                        Keys.onSpacePressed: sheet.open = false
                        onClicked: sheet.open = false
                        background: Rectangle {
                            radius: 18
                            color: closeButton.hovered ? Theme.colors.surfaceElevated : "transparent"
                            border.width: closeButton.visualFocus ? 2 : 0
                            border.color: Theme.colors.primary
                        }
                        contentItem: Icon {
                            name: "x"
                            size: 18
                            color: Theme.colors.textMuted
                        }
                    }
                }

                ShortcutList {
                    Layout.fillWidth: true
                    visible: shortcuts.screenShortcuts.count > 0
                    objectName: "shortcuts-screen"
                    title: "This screen"
                    model: shortcuts.screenShortcuts
                }
                ShortcutList {
                    Layout.fillWidth: true
                    objectName: "shortcuts-window"
                    title: "Everywhere"
                    model: shortcuts.windowShortcuts
                }
            }
        }
    }
}
