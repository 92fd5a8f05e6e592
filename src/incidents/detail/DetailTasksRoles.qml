// qmllint disable deferred-property-id
pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Detail

// Tasks and roles of a declared incident: role pills, task rows that toggle at once, and (unless
// the role is read-only) the fields to add a task and assign a role.
ColumnLayout {
    id: section
    required property IncidentDetailController controller
    readonly property bool idle: controller.busyAction.length === 0
    readonly property var can: controller.can
    spacing: 10

    SectionLabel {
        Layout.fillWidth: true
        text: section.controller.tasksRolesLabel
    }

    Flow {
        Layout.fillWidth: true
        visible: section.controller.roles.count > 0
        spacing: 8
        Repeater {
            model: section.controller.roles
            delegate: DetailPill {
                required property string roleName
                required property string label
                objectName: "role-" + roleName
                width: Math.min(implicitWidth, section.width)
                text: label
                tone: Theme.colors.primary
                fill: Theme.colors.primaryMuted
                strong: false
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        visible: section.controller.tasks.count > 0
        implicitHeight: taskColumn.implicitHeight
        radius: Tokens.radiusLg
        color: Theme.colors.surface
        border.width: 1
        border.color: Theme.colors.border
        clip: true
        ColumnLayout {
            id: taskColumn
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
            Repeater {
                model: section.controller.tasks
                delegate: AbstractButton {
                    id: taskRow
                    required property string itemId
                    required property string title
                    required property bool done
                    required property int index
                    objectName: "btn-toggle-task-" + itemId
                    Layout.fillWidth: true
                    implicitHeight: 44
                    enabled: section.can.tasks === true
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.CheckBox
                    Accessible.name: title
                    Accessible.checkable: true
                    Accessible.checked: done
                    Accessible.onPressAction: taskRow.clicked()
                    Accessible.onToggleAction: taskRow.clicked()
                    Keys.onSpacePressed: taskRow.clicked()
                    onClicked: section.controller.toggleTask(itemId)
                    background: Rectangle {
                        color: taskRow.hovered ? Theme.colors.surfaceElevated : "transparent"
                        border.width: taskRow.visualFocus ? 2 : 0
                        border.color: Theme.colors.primary
                        Rectangle {
                            visible: taskRow.index > 0
                            anchors.top: parent.top
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.leftMargin: 46
                            height: 1
                            color: Theme.colors.border
                        }
                    }
                    contentItem: Item {
                        Rectangle {
                            id: box
                            x: 14
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            radius: 6
                            color: taskRow.done ? Theme.colors.success : "transparent"
                            border.width: taskRow.done ? 0 : 2
                            border.color: Theme.colors.border
                            Icon {
                                anchors.centerIn: parent
                                visible: taskRow.done
                                name: "check"
                                size: 14
                                color: "#FFFFFF"
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.left: box.right
                            anchors.leftMargin: 12
                            anchors.right: parent.right
                            anchors.rightMargin: 14
                            anchors.verticalCenter: parent.verticalCenter
                            text: taskRow.title
                            color: taskRow.done ? Theme.colors.textMuted : Theme.colors.textPrimary
                            font.pixelSize: Tokens.fontBody
                            font.strikeout: taskRow.done
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: section.can.tasks === true
        spacing: 8
        FormField {
            Layout.fillWidth: true
            inputId: "input-new-task"
            placeholder: "Add follow-up task…"
            text: section.controller.newTaskTitle
            onTextChanged: section.controller.newTaskTitle = text
            onAccepted: section.controller.addTask()
        }
        PrimaryButton {
            objectName: "btn-add-task"
            Layout.alignment: Qt.AlignTop
            label: "Add"
            Accessible.name: "Add task"
            loading: section.controller.busyAction === "task"
            disabled: !section.idle || section.controller.newTaskTitle.trim().length === 0
            onClicked: section.controller.addTask()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        visible: section.can.tasks === true
        spacing: 8
        FormField {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            inputId: "input-role-name"
            placeholder: "Role (e.g. Comms)"
            text: section.controller.roleName
            onTextChanged: section.controller.roleName = text
        }
        FormField {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            inputId: "input-role-email"
            placeholder: "responder@example.com"
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: section.controller.roleEmail
            onTextChanged: section.controller.roleEmail = text
            onAccepted: section.controller.assignRole()
        }
        PrimaryButton {
            objectName: "btn-assign-role"
            Layout.alignment: Qt.AlignTop
            label: "Assign"
            Accessible.name: "Assign role"
            variant: "ghost"
            loading: section.controller.busyAction === "role"
            disabled: !section.idle || !section.controller.canAssignRole
            onClicked: section.controller.assignRole()
        }
    }
}
