import QtQuick
import Tollvane.Ui

// Soft shadow under a rounded surface: level "md" or "sm" (any other value).
BorderImage {
    id: shadow
    property string level: "sm"
    readonly property int blur: level === "md" ? 16 : 10
    readonly property int offsetY: level === "md" ? 6 : 2

    source: level === "md" ? "qrc:/assets/shadows/shadow-md.png" : "qrc:/assets/shadows/shadow-sm.png"
    anchors.fill: parent
    anchors.margins: -2 * blur
    anchors.topMargin: -2 * blur + offsetY
    anchors.bottomMargin: -2 * blur - offsetY
    border.left: 2 * blur + Tokens.radiusLg
    border.right: 2 * blur + Tokens.radiusLg
    border.top: 2 * blur + Tokens.radiusLg
    border.bottom: 2 * blur + Tokens.radiusLg
    z: -1
}
