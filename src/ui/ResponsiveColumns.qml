import QtQuick
import Tollvane.Ui

// Two columns side by side on a wide window (widths in the ratio of the flex values), else stacked.
Item {
    id: columns
    property Component primary: null
    property Component secondary: null
    property real primaryFlex: 1
    property real secondaryFlex: 1
    readonly property bool twoColumns: (Window.width > 0 ? Window.width : width) >= Responsive.breakpointRegular
    readonly property real primaryWidth: twoColumns ? (width - 16) * primaryFlex / (primaryFlex + secondaryFlex) : width
    readonly property real secondaryWidth: twoColumns ? width - 16 - primaryWidth : width

    implicitWidth: 320
    implicitHeight: twoColumns ? Math.max(first.height, second.height)
                               : first.height + (second.height > 0 ? 12 + second.height : 0)

    Loader {
        id: first
        x: 0
        y: 0
        width: columns.primaryWidth
        height: item ? (item as Item).implicitHeight : 0
        sourceComponent: columns.primary
        onLoaded: (item as Item).width = Qt.binding(() => first.width)
    }
    Loader {
        id: second
        x: columns.twoColumns ? columns.primaryWidth + 16 : 0
        y: columns.twoColumns ? 0 : first.height + (first.height > 0 ? 12 : 0)
        width: columns.secondaryWidth
        height: item ? (item as Item).implicitHeight : 0
        sourceComponent: columns.secondary
        onLoaded: (item as Item).width = Qt.binding(() => second.width)
    }
}
