pragma ComponentBehavior: Bound
import QtQuick
import Tollvane.Ui
import Tollvane.Account.You

// A section of the hub's pressable rows, each opening its screen.
GroupedSection {
    id: section
    required property YouHubController controller
    required property RowListModel rowModel

    Repeater {
        model: section.rowModel
        GroupedRow {
            required property int index
            required property string itemId
            required title
            required subtitle
            required badge
            required iconName
            objectName: itemId
            pressable: true
            isLast: index === section.rowModel.count - 1
            onPress: section.controller.open(itemId)
        }
    }
}
