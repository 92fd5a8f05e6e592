import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Auth
import Tollvane.Incidents
import Tollvane.Incidents.Detail
import Tollvane.Incidents.Home

// One tab's stack of screens, following the navigation model. Routes whose screens are not part
// of this build show nothing.
StackView {
    id: stack
    property string tab
    property bool focusedTab: false
    // A tab's screens are created on its first visit.
    property bool visited: false
    readonly property NavigationModel nav: ShellNavigation.model
    objectName: "stack-" + tab
    visible: focusedTab
    onFocusedTabChanged: if (focusedTab && !visited) { visited = true; sync(); }

    function screenFor(route) {
        switch (route) {
        case "Home": return homeScreen;
        case "Inbox": return inboxScreen;
        case "Detail": return detailScreen;
        case "Console": return consoleScreen;
        case "Web": return webScreen;
        default: return emptyRoute;
        }
    }

    // Pops to the longest shared prefix, then pushes the rest.
    function sync() {
        if (!visited)
            return;
        let routes = nav.stackRoutes(tab);
        if (routes.length === 0)
            routes = [{ name: tab, params: {} }];
        let keep = 0;
        while (keep < depth && keep < routes.length) {
            const page = get(keep, StackView.DontLoad);
            if (!page || page.routeName !== routes[keep].name
                    || JSON.stringify(page.routeParams) !== JSON.stringify(routes[keep].params))
                break;
            keep++;
        }
        if (keep === 0 && depth > 0) {
            clear(StackView.Immediate);
        } else if (keep < depth) {
            pop(get(keep - 1, StackView.DontLoad), StackView.PopTransition);
        }
        for (let i = keep; i < routes.length; i++) {
            push(screenFor(routes[i].name), { routeName: routes[i].name, routeParams: routes[i].params },
                 depth === 0 ? StackView.Immediate : StackView.PushTransition);
        }
    }

    Component.onCompleted: if (focusedTab) { visited = true; sync(); }
    Connections {
        target: stack.nav
        function onStackChanged(changedTab) {
            if (changedTab === stack.tab)
                stack.sync();
        }
    }

    Component {
        id: emptyRoute
        Item {
            property string routeName
            property var routeParams: ({})
            objectName: "route-" + routeName
        }
    }
    Component {
        id: homeScreen
        HomeScreen {
            property string routeName
            property var routeParams: ({})
        }
    }
    Component {
        id: inboxScreen
        IncidentsTabScreen {
            property string routeName
            property var routeParams: ({})
            detailPane: Component { IncidentDetailScreen {} }
        }
    }
    Component {
        id: detailScreen
        IncidentDetailScreen {
            property string routeName
            property var routeParams: ({})
            showBackBar: true
            onBack: ShellNavigation.model.pop()
        }
    }
    Component {
        id: consoleScreen
        ConsoleLinkScreen {
            property string routeName
            property var routeParams: ({})
            objectName: "route-" + routeName
            title: routeParams.title || ""
            consolePath: routeParams.path || ""
            backLabel: routeParams.backLabel || "Back"
            onBack: ShellNavigation.model.pop()
        }
    }
    Component {
        id: webScreen
        ConsoleLinkScreen {
            property string routeName
            property var routeParams: ({})
            objectName: "route-" + routeName
            title: routeParams.title || ""
            externalUri: routeParams.uri || ""
            backLabel: "You"
            onBack: ShellNavigation.model.pop()
        }
    }
}
