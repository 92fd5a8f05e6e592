// qmllint disable deferred-property-id
import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Auth

// One tab of the drawn tab bar: icon, label and badge.
AbstractButton {
    id: tabButton
    property string tabName
    property string label
    property int tabIndex: 0
    readonly property bool focusedTab: AppContext.navigation.currentTabIndex === tabIndex
    readonly property color tint: focusedTab ? Theme.colors.primary : Theme.colors.textMuted
    // Empty: no badge; one space: a dot.
    readonly property string badge: {
        switch (tabName) {
        case "Incidents": return AppContext.badges.incidents;
        case "Observe": return AppContext.badges.observe;
        case "You": return AppContext.badges.you;
        default: return "";
        }
    }
    readonly property string iconName: {
        switch (tabName) {
        case "Home": return "house";
        case "Incidents": return "siren";
        case "Observe": return "activity";
        case "You": return "user";
        default: return "";
        }
    }

    objectName: "tab-" + tabName
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.PageTab
    Accessible.name: label
    Accessible.selected: focusedTab
    Accessible.onPressAction: tabButton.clicked()
    Keys.onReturnPressed: tabButton.clicked()
    Keys.onSpacePressed: tabButton.clicked()
    onClicked: {
        if (focusedTab)
            AppContext.navigation.popToRoot();
        else
            AppContext.navigation.selectTab(tabName);
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }

    background: Rectangle {
        color: "transparent"
        radius: 8
        border.width: tabButton.visualFocus ? 2 : 0
        border.color: Theme.colors.primary
    }
    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: 2
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 24
                height: 24
                Icon {
                    visible: tabButton.tabName !== "OnCall"
                    anchors.centerIn: parent
                    opacity: tabButton.focusedTab ? 1 : 0.55
                    name: tabButton.iconName
                    color: tabButton.tint
                    size: 24
                }
                BrandMarkIcon {
                    visible: tabButton.tabName === "OnCall"
                    anchors.centerIn: parent
                    opacity: tabButton.focusedTab ? 1 : 0.55
                    size: 24
                }
                Rectangle {
                    id: badgeShape
                    objectName: "tab-badge-" + tabButton.tabName
                    visible: tabButton.badge.length > 0
                    readonly property bool dot: tabButton.badge === " "
                    x: parent.width - width / 2
                    y: dot ? -1 : -6
                    width: dot ? 8 : Math.max(18, countText.implicitWidth + 8)
                    height: dot ? 8 : 18
                    radius: dot ? 4 : 9
                    color: dot ? Theme.colors.warning : Theme.colors.danger
                    Text {
                        id: countText
                        textFormat: Text.PlainText
                        anchors.centerIn: parent
                        visible: !badgeShape.dot
                        text: tabButton.badge
                        color: "#FFFFFF"
                        font.pixelSize: 10
                        font.weight: Font.Bold
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                anchors.horizontalCenter: parent.horizontalCenter
                text: tabButton.label
                color: tabButton.tint
                font.pixelSize: Tokens.fontTabBar
                font.weight: Font.DemiBold
            }
        }
    }
}
