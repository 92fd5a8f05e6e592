import QtQuick
import Tollvane.Ui
import Tollvane.Auth

// Two-way switch of the sign-in step: "6-Digit Code" and "Password".
Rectangle {
    id: tabs
    property string current: "code"
    signal picked(string mode)

    implicitHeight: 40
    radius: Tokens.radiusMd
    color: Theme.colors.surfaceElevated
    border.color: Theme.colors.border
    border.width: 1

    Row {
        anchors.fill: parent
        anchors.margins: 3
        SegmentButton {
            objectName: "mode-6digit"
            width: (tabs.width - 6) / 2
            height: tabs.height - 6
            label: "6-Digit Code"
            selected: tabs.current === "code"
            onClicked: tabs.picked("code")
        }
        SegmentButton {
            objectName: "mode-password"
            width: (tabs.width - 6) / 2
            height: tabs.height - 6
            label: "Password"
            selected: tabs.current === "password"
            onClicked: tabs.picked("password")
        }
    }
}
