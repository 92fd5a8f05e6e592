import QtQuick
import Tollvane.Ui
import QtQuick.Controls.Basic
import QtQuick.Layouts

// A short message with a tone: "danger", "warning", "success", anything else is information.
AbstractButton {
    id: control
    property string tone: "info"
    property string title
    property string message
    property string variant: "surface"
    property bool compact: false
    property bool pressable: false
    property Component trailing: null
    signal press()

    readonly property bool tinted: variant !== "surface"
    readonly property color toneColor: tone === "danger" ? Theme.colors.danger
                                     : tone === "warning" ? Theme.colors.warning
                                     : tone === "success" ? Theme.colors.success : Theme.colors.primary
    readonly property string toneIcon: tone === "danger" ? "circle-alert"
                                     : tone === "warning" ? "triangle-alert"
                                     : tone === "success" ? "circle-check" : "info"

    enabled: pressable
    focusPolicy: pressable ? Qt.StrongFocus : Qt.NoFocus
    hoverEnabled: false
    padding: 12
    bottomInset: 12
    bottomPadding: 12 + 12
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, (compact ? 48 : 52) + 12)
    opacity: pressed ? 0.94 : 1
    onClicked: press()

    Accessible.role: pressable ? Accessible.Button : Accessible.StaticText
    Accessible.name: title.length > 0 ? title : objectName
    Accessible.description: message
    Accessible.onPressAction: if (pressable) control.clicked()
    Keys.onReturnPressed: if (pressable) control.clicked()

    background: Rectangle {
        radius: Tokens.radiusLg
        color: control.tinted ? Theme.colors.tint(control.toneColor, 0x14) : Theme.colors.surface
        border.width: 1
        border.color: control.tinted ? Theme.colors.tint(control.toneColor, 0x40) : Theme.colors.border
        clip: true
        Rectangle {
            visible: !control.tinted
            width: 3
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            color: control.toneColor
        }
    }

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: 36
            implicitHeight: 36
            radius: 10
            color: control.tinted ? Theme.colors.tint(control.toneColor, 0x20) : Theme.colors.surfaceElevated
            Icon {
                anchors.centerIn: parent
                name: control.toneIcon
                size: control.compact ? 20 : 22
                color: control.toneColor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: text.length > 0
                text: control.title
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontSubtitle
                font.weight: Font.Bold
                wrapMode: Text.Wrap
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: text.length > 0
                text: control.message
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
            }
        }
        Loader {
            Layout.alignment: Qt.AlignVCenter
            sourceComponent: control.trailing
            active: control.trailing !== null
        }
        Icon {
            Layout.alignment: Qt.AlignVCenter
            visible: control.pressable && control.trailing === null
            name: "chevron-right"
            size: 18
            color: Theme.colors.textMuted
        }
    }
}
