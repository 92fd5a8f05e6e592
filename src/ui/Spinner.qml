import QtQuick
import Tollvane.Ui

// Busy indicator in any colour; it turns for as long as it is visible.
Icon {
    id: spinner
    name: "loader-circle"
    size: 20
    Accessible.role: Accessible.Animation
    Accessible.name: qsTr("Loading")
    Accessible.ignored: false

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        // Only while someone can see it: a hidden or minimised window costs nothing.
        running: spinner.visible && spinner.Window.visibility !== Window.Hidden
                 && spinner.Window.visibility !== Window.Minimized
    }
}
