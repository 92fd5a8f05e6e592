import QtQuick
import Tollvane.Core
import Tollvane.Console

// The Web route of the You tab: an outside page, back to You.
ConsoleLinkScreen {
    property var routeParams: ({})
    property string routeTab
    objectName: "route-Web"
    title: routeParams.title || ""
    externalUri: routeParams.uri || ""
    backLabel: "You"
    onBack: AppContext.navigation.pop()
}
