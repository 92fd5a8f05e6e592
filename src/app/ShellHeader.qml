// qmllint disable deferred-property-id
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Auth

// Header row of the signed-in shell.
Rectangle {
    id: header
    signal openSwitcher()
    signal openProfile()

    readonly property var membership: {
        for (const org of AppContext.session.orgs)
            if (org.id === AppContext.session.selectedOrgId)
                return org;
        return null;
    }
    readonly property string updatedText: AppContext.refresh.lastRefreshedAt.length > 0
                                          ? "Updated " + Format.clockTime(AppContext.refresh.lastRefreshedAt) : ""
    readonly property string metaLine: {
        const parts = [];
        if (membership)
            parts.push(AuthFormat.membershipLine(membership));
        if (updatedText.length > 0)
            parts.push(updatedText);
        return parts.join(" · ");
    }
    readonly property string badge: AuthFormat.profileBadge(AppContext.badges.header)

    implicitHeight: 64
    color: Theme.colors.background

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.colors.border
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 12

        BrandMark { variant: "compact" }
        Rectangle {
            width: 1
            height: 16
            color: Theme.colors.border
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            AbstractButton {
                id: pill
                objectName: "workspace-switcher"
                Layout.maximumWidth: 200
                focusPolicy: Qt.StrongFocus
                Accessible.role: Accessible.Button
                Accessible.name: "Workspace: " + pillText.text
                Accessible.onPressAction: header.openSwitcher()
                Keys.onReturnPressed: header.openSwitcher()
                Keys.onSpacePressed: header.openSwitcher()
                onClicked: header.openSwitcher()
                padding: 0
                contentItem: RowLayout {
                    spacing: 4
                    Text {
                        id: pillText
                        textFormat: Text.PlainText
                        objectName: "workspace-name"
                        Layout.maximumWidth: 200 - 20
                        text: AppContext.session.selectedOrgName.length > 0 ? AppContext.session.selectedOrgName : "Select workspace"
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        color: Theme.colors.textPrimary
                        font.pixelSize: Tokens.fontSubtitle
                        font.weight: Font.Bold
                        font.underline: pill.visualFocus
                    }
                    Icon {
                        name: "chevron-down"
                        size: 16
                        color: Theme.colors.textMuted
                    }
                }
                HoverHandler { cursorShape: Qt.PointingHandCursor }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "header-meta"
                Layout.fillWidth: true
                visible: text.length > 0
                text: header.metaLine
                elide: Text.ElideRight
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
            }
        }

        AbstractButton {
            id: profile
            objectName: "header-profile"
            implicitWidth: 40
            implicitHeight: 40
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: "Open profile and settings"
            Accessible.onPressAction: header.openProfile()
            Keys.onReturnPressed: header.openProfile()
            Keys.onSpacePressed: header.openProfile()
            onClicked: header.openProfile()
            background: Rectangle {
                radius: 20
                color: Theme.colors.primaryMuted
                border.width: profile.visualFocus ? 2 : 0
                border.color: Theme.colors.primary
            }
            contentItem: Text {
                textFormat: Text.PlainText
                text: AuthFormat.userInitials(AppContext.session.userEmail)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: Theme.colors.primary
                font.pixelSize: Tokens.fontBody
                font.weight: Font.Bold
            }
            Rectangle {
                objectName: "header-profile-badge"
                visible: header.badge.length > 0
                x: parent.width - width + 4
                y: -4
                height: 18
                width: Math.max(18, badgeText.implicitWidth + 8)
                radius: 9
                color: Theme.colors.danger
                Text {
                    id: badgeText
                    textFormat: Text.PlainText
                    anchors.centerIn: parent
                    text: header.badge
                    color: "#FFFFFF"
                    font.pixelSize: 10
                    font.weight: Font.Bold
                }
            }
            HoverHandler { cursorShape: Qt.PointingHandCursor }
        }
    }
}
