import QtQuick
import Tollvane.Ui

// Wrapping grid of stat tiles; its column count follows the window width.
Item {
    id: grid
    default property alias tiles: holder.data
    property int maxColumns: 0
    readonly property int tileCount: visibleTiles().length
    readonly property int columns: Responsive.statGridColumnCount(tileCount, maxColumns, Window.width > 0 ? Window.width : width)

    implicitHeight: holder.contentHeight
    implicitWidth: 320

    function visibleTiles() {
        const list = [];
        for (let i = 0; i < holder.children.length; ++i) {
            if (holder.children[i].visible)
                list.push(holder.children[i]);
        }
        return list;
    }

    function relayout() {
        const list = visibleTiles();
        const cols = Math.max(1, columns);
        const cellWidth = (grid.width + 8) / cols;
        let y = 0;
        let rowHeight = 0;
        for (let i = 0; i < list.length; ++i) {
            const col = i % cols;
            if (col === 0 && i > 0) {
                y += rowHeight + 8;
                rowHeight = 0;
            }
            list[i].x = col * cellWidth;
            list[i].y = y;
            list[i].width = cellWidth - 8;
            rowHeight = Math.max(rowHeight, list[i].implicitHeight);
        }
        for (let j = 0; j < list.length; ++j)
            list[j].height = list[j].implicitHeight;
        holder.contentHeight = list.length > 0 ? y + rowHeight + 8 : 0;
    }

    onWidthChanged: relayout()
    onColumnsChanged: relayout()
    Component.onCompleted: relayout()

    Item {
        id: holder
        property real contentHeight: 0
        anchors.fill: parent
        onChildrenChanged: grid.relayout()
    }
}
