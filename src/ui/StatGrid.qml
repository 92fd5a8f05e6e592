import QtQuick
import Tollvane.Ui

// Wrapping grid of stat tiles; its column count follows the window width. A positioner places the
// tiles, so a tile that changes size or visibility after the first layout moves the others.
Item {
    id: grid
    default property alias tiles: holder.data
    property int maxColumns: 0
    readonly property int tileCount: visibleTiles().length
    readonly property int columns: Responsive.statGridColumnCount(tileCount, maxColumns, Window.width > 0 ? Window.width : width)
    readonly property int gap: 8
    readonly property real tileWidth: Math.max(0, (width - (Math.max(1, columns) - 1) * gap) / Math.max(1, columns))

    implicitHeight: holder.children.length > 0 && holder.height > 0 ? holder.height + gap : 0
    implicitWidth: 320

    function visibleTiles() {
        const list = [];
        for (let i = 0; i < holder.children.length; ++i) {
            if (holder.children[i].visible)
                list.push(holder.children[i]);
        }
        return list;
    }

    function bindWidths() {
        for (let i = 0; i < holder.children.length; ++i)
            holder.children[i].width = Qt.binding(() => grid.tileWidth);
    }

    Grid {
        id: holder
        width: grid.width
        columns: Math.max(1, grid.columns)
        columnSpacing: grid.gap
        rowSpacing: grid.gap
        onChildrenChanged: grid.bindWidths()
    }
}
