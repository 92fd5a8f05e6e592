#pragma once

#include "state.h"

#include <string>

namespace vsandbox {

// Adds a new incident to a workspace from a loose description (kind, title, severity,
// service, environment, summary, status, id; all optional). Returns the incident.
Incident& fireIncident(State& st, Workspace& ws, const json& spec, std::int64_t now);

// One step of the live demo in Acme Production: an alert fires or one resolves.
// Returns a line for the log.
std::string liveTick(State& st, std::int64_t now);

} // namespace vsandbox
