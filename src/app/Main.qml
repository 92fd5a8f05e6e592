import QtQuick
import Tollvane.Ui

// The main window. The host sets its title, size, minimum size and position before showing it.
Window {
    id: window
    objectName: "main"
    visible: false
    color: Theme.colors.background

    // Nothing is drawn until the theme preference has been read.
    Loader {
        id: content
        anchors.fill: parent
        active: Theme.ready
        sourceComponent: LoadingView {}
    }

    // Full-window fade in the background colour when the theme changes.
    Rectangle {
        anchors.fill: parent
        color: Theme.colors.background
        opacity: Theme.fadeOpacity
        visible: opacity > 0
    }
}
