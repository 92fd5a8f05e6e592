import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Auth

// The workspace switcher: a bottom sheet over a dimmed backdrop.
Item {
    id: sheet
    property bool open: false
    visible: open
    z: 100

    onOpenChanged: if (open) list.forceActiveFocus()

    Rectangle {
        objectName: "workspace-sheet-backdrop"
        anchors.fill: parent
        color: Qt.rgba(15 / 255, 23 / 255, 42 / 255, 0.4)
        MouseArea {
            anchors.fill: parent
            onClicked: sheet.open = false
        }
    }

    Rectangle {
        id: panel
        objectName: "workspace-sheet"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width, 640)
        height: Math.min(parent.height * 0.72, body.implicitHeight + 40)
        color: Theme.colors.surface
        radius: 20
        Keys.onEscapePressed: sheet.open = false
        // Square bottom corners.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 20
            color: parent.color
        }
        MouseArea { anchors.fill: parent } // keeps taps inside the sheet from closing it

        ColumnLayout {
            id: body
            anchors.fill: parent
            anchors.margins: 20
            anchors.topMargin: 10
            spacing: 10

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                width: 40
                height: 5
                radius: 3
                color: Theme.colors.border
            }
            Text {
                textFormat: Text.PlainText
                text: "Workspaces"
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontHeadline
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            Text {
                textFormat: Text.PlainText
                visible: AppContext.refresh.lastRefreshedAt.length > 0
                text: "Synced " + Format.clockTime(AppContext.refresh.lastRefreshedAt)
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
            }
            ListView {
                id: list
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(360, contentHeight)
                Layout.fillHeight: true
                clip: true
                spacing: 6
                model: AppContext.session.orgs
                keyNavigationEnabled: true
                Keys.onEscapePressed: sheet.open = false
                delegate: AbstractButton {
                    id: row
                    required property var modelData
                    required property int index
                    readonly property bool selected: modelData.id === AppContext.session.selectedOrgId
                    objectName: "org-option-" + modelData.slug
                    width: ListView.view.width
                    implicitHeight: 60
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.name
                    Accessible.checked: selected
                    Accessible.onPressAction: row.clicked()
                    Keys.onReturnPressed: row.clicked()
                    Keys.onSpacePressed: row.clicked()
                    onClicked: {
                        AppContext.setSelectedOrgId(modelData.id);
                        sheet.open = false;
                    }
                    background: Rectangle {
                        radius: 12
                        color: row.selected ? Theme.colors.primaryMuted : (row.hovered ? Theme.colors.surfaceElevated : "transparent")
                        border.width: row.visualFocus || row.ListView.isCurrentItem && row.ListView.view.activeFocus ? 2 : 0
                        border.color: Theme.colors.primary
                    }
                    contentItem: RowLayout {
                        spacing: 12
                        Rectangle {
                            Layout.leftMargin: 8
                            width: 40
                            height: 40
                            radius: 10
                            color: Theme.colors.brandNavy
                            Text {
                                textFormat: Text.PlainText
                                anchors.centerIn: parent
                                text: AuthFormat.workspaceInitial(row.modelData.name)
                                color: "#FFFFFF"
                                font.pixelSize: Tokens.fontHeadline
                                font.weight: Font.Bold
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                textFormat: Text.PlainText
                                Layout.fillWidth: true
                                text: row.modelData.name
                                elide: Text.ElideRight
                                color: Theme.colors.textPrimary
                                font.pixelSize: Tokens.fontSubtitle
                                font.weight: Font.DemiBold
                            }
                            Text {
                                textFormat: Text.PlainText
                                text: AuthFormat.membershipLine(row.modelData)
                                color: Theme.colors.textMuted
                                font.pixelSize: Tokens.fontCaption
                            }
                        }
                        Icon {
                            Layout.rightMargin: 8
                            visible: row.selected
                            name: "check"
                            size: 20
                            color: Theme.colors.primary
                        }
                    }
                }
            }
            Text {
                textFormat: Text.PlainText
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: AppContext.session.orgs.length > 1
                      ? "Tap a workspace to switch context for incidents, on-call, and observe."
                      : "Only one workspace on this account. Create another org or accept an invite in the Vesperline console, then pull to refresh on Home."
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontCaption
            }
        }
    }
}
