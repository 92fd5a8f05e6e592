// qmllint disable deferred-property-id
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Tollvane.Ui

// A modal question with a cancel button and a confirming one. Esc and the backdrop cancel. A
// destructive question draws its confirming button in the danger colour.
Popup {
    id: dialog
    property string title
    property string message
    property string confirmLabel
    property bool destructive: false
    signal accepted()

    objectName: "confirm-dialog"
    parent: T.Overlay.overlay
    modal: true
    focus: true
    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: acceptButton.forceActiveFocus()

    T.Overlay.modal: Rectangle { color: Theme.colors.overlay }

    background: Rectangle {
        color: Theme.colors.surfaceElevated
        radius: Tokens.radiusLg
        border.width: 1
        border.color: Theme.colors.border
        Elevation { level: "md" }
    }

    contentItem: ColumnLayout {
        spacing: 12
        Accessible.role: Accessible.Dialog
        Accessible.name: dialog.title

        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: dialog.title
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontHeadline
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: dialog.message
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8
            Item { Layout.fillWidth: true }
            PrimaryButton {
                objectName: "btn-confirm-cancel"
                label: "Cancel"
                variant: "ghost"
                onClicked: dialog.close()
                Keys.onReturnPressed: dialog.close()
            }
            PrimaryButton {
                id: acceptButton
                objectName: "btn-confirm-accept"
                label: dialog.confirmLabel
                variant: dialog.destructive ? "danger" : "primary"
                onClicked: dialog.confirm()
                Keys.onReturnPressed: dialog.confirm()
                Keys.onEnterPressed: dialog.confirm()
            }
        }
    }

    function confirm() {
        close();
        accepted();
    }
}
