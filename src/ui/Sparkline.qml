pragma ComponentBehavior: Bound
import QtQuick
import Tollvane.Ui

// A row of bottom-aligned bars of equal width, 2 points apart, 60 points high. `bars` holds each
// bar's height in points, already computed by the screen's rules.
Item {
    id: spark
    property var bars: []
    property color barColor: Theme.colors.primary
    readonly property int gap: 2
    readonly property real barWidth: bars.length > 0
        ? Math.max(3, (width - (bars.length - 1) * gap) / bars.length) : 0

    implicitHeight: 60
    Accessible.role: Accessible.Graphic
    Accessible.name: objectName

    Repeater {
        model: spark.bars
        delegate: Rectangle {
            required property int index
            required property real modelData
            x: index * (spark.barWidth + spark.gap)
            y: spark.height - height
            width: spark.barWidth
            height: modelData
            radius: Math.min(3, width / 2)
            color: spark.barColor
            antialiasing: true
        }
    }
}
