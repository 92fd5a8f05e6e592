import QtQuick
import QtQuick.Controls.Basic
import Tollvane.Ui
import Tollvane.Core

// One tab's stack of screens, following the navigation model. Each route's screen comes from the
// route registry by URL and gets the route's parameters and its tab; a route no module registered
// shows a titled placeholder with a way back. The stack holds exactly the routes on the model's
// stack: a screen popped from it is destroyed with everything it loaded.
StackView {
    id: stack
    property string tab
    property bool focusedTab: false
    // A tab's screens are created on its first visit.
    property bool visited: false
    // The name and parameters of each route shown, bottom first, in step with the stack.
    property var shown: []
    readonly property NavigationModel nav: AppContext.navigation
    objectName: "stack-" + tab
    visible: focusedTab
    onFocusedTabChanged: if (focusedTab && !visited) { visited = true; sync(); }

    function same(a: var, b: var): bool {
        return a.name === b.name && JSON.stringify(a.params) === JSON.stringify(b.params);
    }

    // Hands a screen's failure to the error boundary holding the shell.
    function reportFailure(message: string) {
        let host = stack.parent;
        while (host && host.objectName !== "error-boundary-host")
            host = host.parent;
        // Named at run time: the holder is found by its id, not by its type.
        const handler = "catch" + "Failure";
        if (host && typeof host[handler] === "function")
            host[handler](message);
    }

    // Empty when the route's screen was pushed; otherwise why it could not be loaded or created.
    function pushRoute(route: var, operation: int): string {
        const properties = { routeParams: route.params, routeTab: stack.tab };
        if (!Routes.has(route.name)) {
            push(placeholder, Object.assign({ routeName: route.name }, properties), operation);
            return "";
        }
        const component = Qt.createComponent(Routes.url(route.name));
        if (component.status !== Component.Ready) {
            const reason = component.errorString().trim();
            return reason.length > 0 ? reason : "The screen could not be loaded.";
        }
        // A screen that cannot be created (a required property without a value, say) still takes a
        // place on the stack, with no item, and push() answers the item already on top: that place
        // is taken back and the failure reported.
        const top = currentItem;
        const before = depth;
        const screen = push(component, properties, operation);
        if (!screen || screen === top) {
            if (depth > before) {
                if (before === 0)
                    clear(StackView.Immediate); // pop() never takes the last place
                else
                    pop(get(before - 1, StackView.DontLoad), StackView.Immediate);
            }
            return "The screen \u201C" + Routes.title(route.name) + "\u201D could not be created.";
        }
        return "";
    }

    // Pops to the longest shared prefix, then pushes the rest.
    function sync() {
        if (!visited)
            return;
        let routes = nav.stackRoutes(tab);
        if (routes.length === 0)
            routes = [{ name: tab, params: {} }];
        let keep = 0;
        while (keep < depth && keep < routes.length && keep < shown.length && same(shown[keep], routes[keep]))
            keep++;
        if (keep === 0 && depth > 0)
            clear(StackView.Immediate);
        else if (keep < depth)
            pop(get(keep - 1, StackView.DontLoad), StackView.PopTransition);
        const next = shown.slice(0, keep);
        for (let i = keep; i < routes.length; i++) {
            const failure = pushRoute(routes[i], depth === 0 ? StackView.Immediate : StackView.PushTransition);
            if (failure.length > 0) {
                // The failed route leaves the navigation (while the shell still stands), so that
                // "Try again" brings back the screen beneath it.
                if (i > 0 && i === routes.length - 1 && stack.focusedTab) {
                    const navigation = stack.nav;
                    Qt.callLater(() => navigation.pop());
                }
                reportFailure(failure);
                break;
            }
            next.push({ name: routes[i].name, params: routes[i].params });
        }
        shown = next;
    }

    Component.onCompleted: if (focusedTab) { visited = true; sync(); }
    Connections {
        target: stack.nav
        function onStackChanged(changedTab: string) {
            if (changedTab === stack.tab)
                stack.sync();
        }
    }

    Component {
        id: placeholder
        RoutePlaceholder {
            onBack: AppContext.navigation.pop()
        }
    }
}
