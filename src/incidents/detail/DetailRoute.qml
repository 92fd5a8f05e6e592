import QtQuick
import Tollvane.Core

// The Detail route of the Incidents stack: the held incident with a back bar.
IncidentDetailScreen {
    property var routeParams: ({})
    property string routeTab
    showBackBar: true
    onBack: AppContext.navigation.pop()
}
