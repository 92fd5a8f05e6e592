import QtQuick
import Tollvane.Ui
import Tollvane.Auth

// The product's mark: "hero" (signed-out screens), "regular" or "compact" (the signed-in header).
Item {
    id: brand
    property string variant: "hero"

    implicitWidth: variant === "hero" ? heroColumn.implicitWidth : row.implicitWidth
    implicitHeight: variant === "hero" ? heroColumn.implicitHeight : row.implicitHeight

    Column {
        id: heroColumn
        visible: brand.variant === "hero"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        Accessible.role: Accessible.Heading
        Accessible.name: "Tollvane by Vesperline"
        BrandMarkIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 96
            Accessible.name: "Tollvane app icon"
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Tollvane"
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontLargeTitle
            font.weight: Font.ExtraBold
            font.letterSpacing: -0.5
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "by Vesperline"
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
        }
    }

    Row {
        id: row
        visible: brand.variant !== "hero"
        spacing: brand.variant === "compact" ? 8 : 10
        BrandMarkIcon {
            anchors.verticalCenter: parent.verticalCenter
            size: brand.variant === "compact" ? 28 : 36
        }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            Text {
                textFormat: Text.PlainText
                text: "Tollvane"
                color: Theme.colors.textPrimary
                font.pixelSize: brand.variant === "compact" ? Tokens.fontSubtitle : Tokens.fontHeadline
                font.weight: Font.ExtraBold
                font.letterSpacing: -0.3
            }
            Text {
                textFormat: Text.PlainText
                visible: brand.variant === "regular"
                text: "by Vesperline"
                color: Theme.colors.textMuted
                font.pixelSize: 11
            }
        }
    }
}
