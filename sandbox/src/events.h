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

// An AI postmortem drafted from an incident ("standard", "customer_facing" or "security").
json buildPostmortem(const Incident& inc, const std::string& templateName, const std::string& notes,
                     const std::string& status);
// Markdown of a postmortem's content.
std::string postmortemMarkdown(const json& content);
// An AI investigation of an incident.
json buildInvestigation(const Incident& inc, const std::string& prompt);

} // namespace vsandbox
