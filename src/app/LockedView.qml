import QtQuick
import Tollvane.Ui

// The desktop has no biometrics: the lock never engages, so this view is never reached.
Rectangle {
    color: Theme.colors.background
}
