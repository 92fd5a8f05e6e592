// qmllint disable deferred-property-id
import QtQuick
import Tollvane.Ui
import QtQuick.Controls.Basic
import QtQuick.Layouts

// One row of a grouped section: icon bubble, title and subtitle, and a badge, trailing element or chevron.
AbstractButton {
    id: control
    property string title
    property string subtitle
    property string iconName
    property string featureIcon
    property bool pressable: false
    property bool destructive: false
    property bool isLast: false
    // A long title that must be read whole wraps instead of being cut off on a narrow window.
    property bool wrapTitle: false
    property string badge
    property Component trailing: null
    signal press()

    Layout.fillWidth: true
    enabled: pressable
    focusPolicy: pressable ? Qt.StrongFocus : Qt.NoFocus
    leftPadding: 16
    rightPadding: 16
    topPadding: 12
    bottomPadding: 12
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight + topPadding + bottomPadding, 48)
    onClicked: press()

    Accessible.role: pressable ? Accessible.Button : Accessible.StaticText
    Accessible.name: title.length > 0 ? title : objectName
    Accessible.description: subtitle
    Accessible.onPressAction: if (pressable) control.clicked()
    Keys.onReturnPressed: if (pressable) control.clicked()

    background: Rectangle {
        color: control.pressed || control.visualFocus ? Theme.colors.surfaceElevated : "transparent"
        radius: 2
        Rectangle {
            visible: !control.isLast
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
            visible: control.iconName.length > 0 || control.featureIcon.length > 0
            implicitWidth: 32
            implicitHeight: 32
            radius: 10
            color: Theme.colors.primaryMuted
            Icon {
                anchors.centerIn: parent
                name: control.featureIcon.length > 0 ? control.featureIcon : control.iconName
                size: control.featureIcon.length > 0 ? 22 : 18
                color: Theme.colors.primary
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                text: control.title
                color: control.destructive ? Theme.colors.danger : Theme.colors.textPrimary
                font.pixelSize: Tokens.fontSubtitle
                font.weight: Font.DemiBold
                wrapMode: control.wrapTitle ? Text.Wrap : Text.NoWrap
                elide: control.wrapTitle ? Text.ElideNone : Text.ElideRight
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                visible: text.length > 0
                text: control.subtitle
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
                wrapMode: Text.Wrap
            }
        }
        Rectangle {
            visible: control.badge.length > 0
            implicitWidth: Math.max(22, badgeText.implicitWidth + 12)
            implicitHeight: 22
            radius: 11
            color: Theme.colors.danger
            Text {
                id: badgeText
                textFormat: Text.PlainText
                anchors.centerIn: parent
                text: control.badge
                color: "#FFFFFF"
                font.pixelSize: 11
                font.weight: Font.ExtraBold
            }
        }
        Loader {
            sourceComponent: control.trailing
            active: control.trailing !== null
        }
        Icon {
            visible: control.pressable && control.trailing === null
            name: "chevron-right"
            size: 18
            color: Theme.colors.textMuted
        }
    }
}
