import QtQuick
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Auth

// The drawn tab bar: five tabs with icons, labels and badges.
Rectangle {
    id: bar
    implicitHeight: 54 + 4
    color: Theme.colors.tabBar
    Accessible.role: Accessible.PageTabList

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.colors.border
    }

    Row {
        id: row
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.bottomMargin: 4
        Repeater {
            model: AppContext.navigation.tabs
            AppTabButton {
                required property var modelData
                required property int index
                width: parent ? parent.width / 5 : 0
                height: parent ? parent.height : 0
                tabName: modelData.name
                label: modelData.label
                tabIndex: index
            }
        }
    }
}
