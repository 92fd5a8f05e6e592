import QtQuick
import Tollvane.Observe.Telemetry

// The Traces route, in the Observe stack and in the Incidents stack (scoped to the incident).
TelemetryPreviewScreen {
    kind: "traces"
}
