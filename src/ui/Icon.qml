import QtQuick
import Tollvane.Ui

// A bundled stroke icon drawn in one colour.
Image {
    id: icon
    property string name
    property color color: Theme.colors.textPrimary
    property int size: 24

    width: size
    height: size
    sourceSize.width: size
    sourceSize.height: size
    source: name.length > 0 ? "image://icon/" + name + "?color=" + encodeURIComponent(color.toString()) : ""
    fillMode: Image.PreserveAspectFit
    smooth: true
    cache: true
    Accessible.ignored: true
}
