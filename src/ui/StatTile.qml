import QtQuick
import Tollvane.Ui
import QtQuick.Controls.Basic
import QtQuick.Layouts

// A counter with a label; accented in its tone when the value is worth attention.
AbstractButton {
    id: control
    property string label
    property var value: 0
    property string tone: "default"
    property string iconName
    property bool pressable: false
    signal press()

    readonly property bool accented: Format.statTileAccented(tone, value)
    readonly property color toneColor: tone === "danger" ? Theme.colors.danger
                                     : tone === "warning" ? Theme.colors.warning
                                     : tone === "primary" ? Theme.colors.primary
                                     : tone === "success" ? Theme.colors.success : Theme.colors.textPrimary
    readonly property string displayValue: Format.statValue(value)

    enabled: pressable
    focusPolicy: pressable ? Qt.StrongFocus : Qt.NoFocus
    padding: 12
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, 64)
    opacity: pressed ? 0.86 : 1
    scale: pressed ? 0.98 : 1
    onClicked: press()

    Accessible.role: pressable ? Accessible.Button : Accessible.StaticText
    Accessible.name: label + ": " + displayValue
    Accessible.onPressAction: if (pressable) control.clicked()
    Keys.onReturnPressed: if (pressable) control.clicked()

    background: Rectangle {
        radius: Tokens.radiusLg
        color: Theme.colors.surface
        border.width: control.visualFocus ? 2 : 1
        border.color: control.accented || control.visualFocus ? control.toneColor : Theme.colors.border
        Elevation { level: "sm" }
        Rectangle {
            objectName: "stat-tile-accent-bar"
            visible: control.accented
            height: 3
            radius: 1.5
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            color: control.toneColor
        }
    }

    contentItem: ColumnLayout {
        spacing: 4
        Icon {
            Layout.alignment: Qt.AlignHCenter
            visible: control.iconName.length > 0
            name: control.iconName
            size: 18
            color: control.accented ? control.toneColor : Theme.colors.textMuted
        }
        Text {
            textFormat: Text.PlainText
            objectName: "stat-tile-value"
            Layout.fillWidth: true
            text: control.displayValue
            color: control.accented ? control.toneColor : Theme.colors.textPrimary
            font.pixelSize: 26
            font.weight: Font.ExtraBold
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            maximumLineCount: 1
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: control.label
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontCaption
            font.weight: Font.DemiBold
            maximumLineCount: 1
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
