import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tollvane.Ui

// One checklist row: a check box and the step; a done step is muted and struck through.
AbstractButton {
    id: row
    property int position
    property string stepText
    property bool done: false
    property bool isLast: false
    signal stepPressed()

    objectName: "runbook-step-" + (position + 1)
    checkable: false
    focusPolicy: Qt.StrongFocus
    topPadding: 12
    bottomPadding: 12
    implicitHeight: Math.max(Tokens.minTouch, implicitContentHeight + topPadding + bottomPadding)
    onClicked: row.stepPressed()
    Keys.onSpacePressed: row.stepPressed()
    Accessible.role: Accessible.CheckBox
    Accessible.name: stepText
    Accessible.checkable: true
    Accessible.checked: done
    Accessible.onToggleAction: row.stepPressed()
    Accessible.onPressAction: row.stepPressed()

    background: Rectangle {
        color: "transparent"
        border.width: row.visualFocus ? 2 : 0
        border.color: Theme.colors.primary
        radius: 6
        Rectangle {
            visible: !row.isLast
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Theme.colors.border
        }
    }
    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            implicitWidth: 22
            implicitHeight: 22
            radius: 6
            color: row.done ? Theme.colors.success : "transparent"
            border.width: row.done ? 0 : 2
            border.color: Theme.colors.border
            Icon {
                anchors.centerIn: parent
                visible: row.done
                name: "check"
                size: 16
                color: "#FFFFFF"
            }
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: row.stepText
            color: row.done ? Theme.colors.textMuted : Theme.colors.textPrimary
            font.pixelSize: Tokens.fontBody
            font.strikeout: row.done
            wrapMode: Text.Wrap
        }
    }
}
