import QtQuick
import Tollvane.Core
import Tollvane.Console

// The Console route: a console page named by the route's title, path and back label.
ConsoleLinkScreen {
    property var routeParams: ({})
    property string routeTab
    objectName: "route-Console"
    title: routeParams.title || ""
    consolePath: routeParams.path || ""
    backLabel: routeParams.backLabel || "Back"
    onBack: AppContext.navigation.pop()
}
