import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui

// A pressable choice inside a panel: a heading line and an optional caption below it.
AbstractButton {
    id: option
    property string heading
    property string caption
    property bool selected: false
    property int maxWidth: 320

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    leftPadding: 14
    rightPadding: 14
    topPadding: 9
    bottomPadding: 9
    implicitWidth: Math.min(maxWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, 40)
    opacity: enabled ? (pressed ? 0.85 : 1) : 0.45

    Accessible.role: Accessible.Button
    Accessible.name: caption.length > 0 ? heading + ", " + caption : heading
    Accessible.onPressAction: option.clicked()
    Keys.onReturnPressed: option.clicked()
    Keys.onEnterPressed: option.clicked()

    background: Rectangle {
        radius: Tokens.radiusMd + 4
        color: option.selected ? Theme.colors.primary
             : option.hovered ? Theme.colors.primaryMuted : Theme.colors.surfaceElevated
        border.width: option.visualFocus ? 2 : 1
        border.color: option.visualFocus || option.selected ? Theme.colors.primary : Theme.colors.border
    }

    contentItem: ColumnLayout {
        spacing: 2
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.maximumWidth: option.maxWidth - option.leftPadding - option.rightPadding
            text: option.heading
            color: option.selected ? Theme.colors.onPrimary : Theme.colors.textPrimary
            font.pixelSize: Tokens.fontCaption + 1
            font.weight: Font.Bold
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            Layout.maximumWidth: option.maxWidth - option.leftPadding - option.rightPadding
            visible: option.caption.length > 0
            text: option.caption
            color: option.selected ? Theme.colors.onPrimary : Theme.colors.textMuted
            font.pixelSize: 11
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
