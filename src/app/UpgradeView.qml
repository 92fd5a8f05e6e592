import QtQuick
import Tollvane.Core
import Tollvane.Auth

// The forced-upgrade gate with the service's message.
ForceUpgradeScreen {
    message: AppContext.gates.upgradeMessage
}
