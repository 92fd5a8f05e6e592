// Incident operations: the responder feed, detail and actions, declared incidents and
// their incident operations (templates, roles, tasks, war room, bridge), related links.
#include "events.h"
#include "router.h"

#include <algorithm>

namespace vsandbox {

namespace {

const char* const kStatuses[] = {"firing",   "acknowledged", "investigating",
                                 "resolved", "mitigated",    "postmortem"};

bool isKind(const std::string& k) {
    return k == "alert" || k == "uptime" || k == "declared" || k == "slo";
}

bool isSeverityP(const std::string& s) {
    return s == "P1" || s == "P2" || s == "P3" || s == "P4";
}

json summaryOf(const Ctx& c, const Incident& inc) {
    return incidentSummary(inc, c.baseUrl, c.canWrite());
}

Reply incidentReply(const Ctx& c, const Incident& inc, int status = 200) {
    Reply r;
    r.status = status;
    r.body = {{"incident", summaryOf(c, inc)}};
    return r;
}

void addTimeline(Ctx& c, Incident& inc, const std::string& kind, const std::string& summary) {
    inc.timeline.push_back(timelineEntry(c.st, c.now, kind, actorOf(c), summary));
}

Reply listIncidents(Ctx& c) {
    const std::string status = c.queryValue("status").value_or("");
    const std::string kind = c.queryValue("kind").value_or("");
    const int limit = c.queryInt("limit", 100, 1, 500);
    const std::string filter = status.empty() ? "active" : status;
    if (filter != "active" && filter != "all" &&
        std::find(std::begin(kStatuses), std::end(kStatuses), filter) == std::end(kStatuses)) {
        fail(400, "status must be active, all, or an incident status");
    }
    if (!kind.empty() && !isKind(kind)) {
        fail(400, "kind must be alert, uptime, declared or slo");
    }
    json list = json::array();
    int total = 0;
    for (const Incident* inc : sortedIncidents(*c.ws)) {
        const bool statusOk = filter == "all" || (filter == "active" ? inc->active() : inc->status == filter);
        if (!statusOk || (!kind.empty() && inc->kind != kind)) {
            continue;
        }
        ++total;
        if (static_cast<int>(list.size()) < limit) {
            list.push_back(summaryOf(c, *inc));
        }
    }
    Reply r;
    r.body = {{"incidents", list},
              {"counts", incidentCounts(*c.ws)},
              {"onCallNow", onCallNow(*c.ws, c.now)},
              {"total", total}};
    return r;
}

Reply incidentDetail(Ctx& c) {
    const Incident& inc = requireIncident(c, c.param("kind"), c.param("id"));
    const std::string svc = percentEncode(inc.service);
    const std::string env = percentEncode(inc.environment);
    json links = {{"logsUrl", c.baseUrl + "/observability/logs?service=" + svc + "&env=" + env},
                  {"tracesUrl", c.baseUrl + "/observability/traces?service=" + svc + "&env=" + env},
                  {"serviceUrl", c.baseUrl + "/services/" + svc}};
    if (!inc.runbookUrl.empty()) {
        links["runbookUrl"] = inc.runbookUrl;
    }
    Reply r;
    r.body = {{"incident", summaryOf(c, inc)}, {"timeline", inc.timeline}, {"links", links}};
    return r;
}

void requireOpen(const Incident& inc) {
    if (!inc.active()) {
        fail(409, "Incident " + inc.key() + " is already resolved");
    }
}

Reply acknowledge(Ctx& c) {
    requireObject(c);
    Incident& inc = requireIncident(c, c.param("kind"), c.param("id"));
    const std::string note = trim(optString(c.body, "note"));
    requireOpen(inc);
    if (inc.status == "firing") {
        inc.status = "acknowledged";
        addTimeline(c, inc, "acknowledged", note.empty() ? "Acknowledged" : "Acknowledged: " + note);
    } else if (inc.status != "acknowledged") {
        fail(409,
             "Incident " + inc.key() + " is " + inc.status + "; only firing incidents can be acknowledged");
    }
    return incidentReply(c, inc);
}

Reply snooze(Ctx& c) {
    requireObject(c);
    Incident& inc = requireIncident(c, c.param("kind"), c.param("id"));
    const auto it = c.body.find("minutes");
    if (it == c.body.end() || !it->is_number() || it->get<double>() < 1 || it->get<double>() > 1440) {
        fail(400, "minutes must be a number between 1 and 1440");
    }
    const auto minutes = static_cast<std::int64_t>(it->get<double>());
    requireOpen(inc);
    inc.snoozedUntil = c.now + minutes * kMinute;
    addTimeline(c, inc, "snoozed", "Paging snoozed for " + std::to_string(minutes) + " minutes");
    Reply r = incidentReply(c, inc);
    r.body["snoozedUntil"] = isoFromMs(*inc.snoozedUntil);
    return r;
}

json escalationTargets(const Workspace& ws, int level) {
    json targets = json::array();
    for (const auto& policy : ws.policies) {
        if (!policy.value("isPrimary", false)) {
            continue;
        }
        const json steps = policy.value("steps", json::array());
        if (steps.empty()) {
            break;
        }
        const json& step = steps[std::min<size_t>(static_cast<size_t>(level - 1), steps.size() - 1)];
        for (const auto& e : step.value("userEmails", json::array())) {
            targets.push_back(e);
        }
        for (const auto& s : step.value("scheduleIds", json::array())) {
            targets.push_back("schedule " + s.get<std::string>());
        }
    }
    return targets;
}

Reply escalate(Ctx& c) {
    requireObject(c);
    Incident& inc = requireIncident(c, c.param("kind"), c.param("id"));
    const std::string reason = trim(optString(c.body, "reason"));
    requireOpen(inc);
    inc.escalationLevel = std::min(inc.escalationLevel + 1, 9);
    const json targets = escalationTargets(*c.ws, inc.escalationLevel);
    std::string who;
    for (const auto& t : targets) {
        who += (who.empty() ? "" : ", ") + t.get<std::string>();
    }
    if (inc.status == "acknowledged") {
        inc.status = "firing"; // paging the next level re-opens the page
    }
    inc.snoozedUntil.reset();
    addTimeline(c, inc, "escalated",
                "Escalated to level " + std::to_string(inc.escalationLevel) +
                    (who.empty() ? "" : " (" + who + ")") + (reason.empty() ? "" : ": " + reason));
    Reply r = incidentReply(c, inc);
    r.body["escalationLevel"] = inc.escalationLevel;
    r.body["notified"] = targets;
    return r;
}

// ---- declared incidents ---------------------------------------------------------------

std::string optEmail(const json& body, const char* field) {
    const std::string value = lower(trim(optString(body, field)));
    if (!value.empty() && !looksLikeEmail(value)) {
        fail(400, std::string(field) + " must be an e-mail address");
    }
    return value;
}

std::string bridgeUrl(const std::string& provider, const std::string& id) {
    if (provider == "zoom") {
        return "https://acme.zoom.example/j/" +
               std::to_string(8000000000LL + static_cast<long long>(noise(id, 1) * 999999999));
    }
    if (provider == "teams") {
        return "https://teams.acme.example/l/meetup-join/" + id;
    }
    if (provider == "google_meet") {
        return "https://meet.acme.example/" + id;
    }
    return "https://meet.jit.si/acme-" + id;
}

Reply declare(Ctx& c) {
    requireObject(c);
    const std::string title = trim(requireString(c.body, "title"));
    const std::string severity = optString(c.body, "severity", "P2");
    if (!isSeverityP(severity)) {
        fail(400, "severity must be P1, P2, P3 or P4");
    }
    const std::string type = optString(c.body, "incidentType", "infrastructure");
    const std::string mode = optString(c.body, "incidentMode", "standard");
    static const std::vector<std::string> types = {"infrastructure", "customer_impact", "security", "data",
                                                   "availability"};
    static const std::vector<std::string> modes = {"standard", "drill", "retrospective", "private"};
    if (std::find(types.begin(), types.end(), type) == types.end()) {
        fail(400, "incidentType must be infrastructure, customer_impact, security, data or availability");
    }
    if (std::find(modes.begin(), modes.end(), mode) == modes.end()) {
        fail(400, "incidentMode must be standard, drill, retrospective or private");
    }
    const std::string commander = optEmail(c.body, "commander");
    Incident inc;
    inc.kind = "declared";
    inc.id = c.st.newId("inc_");
    inc.title = title;
    inc.summary = trim(optString(c.body, "summary"));
    inc.severity = severity;
    inc.status = "investigating";
    inc.service = trim(optString(c.body, "service", "workspace"));
    if (inc.service.empty()) {
        inc.service = "workspace";
    }
    inc.environment = trim(optString(c.body, "environment"));
    inc.startedAt = c.now;
    inc.commander = commander.empty() ? c.user->email : commander;
    inc.incidentType = type;
    inc.incidentMode = mode;
    inc.conferenceUrl = trim(optString(c.body, "conferenceUrl"));
    if (!inc.conferenceUrl.empty() && inc.conferenceUrl.rfind("https://", 0) != 0) {
        fail(400, "conferenceUrl must be an https URL");
    }
    if (optBool(c.body, "autoBridge", false) && inc.conferenceUrl.empty()) {
        inc.conferenceUrl = bridgeUrl("jitsi", inc.id);
    }
    inc.roles.push_back(
        {{"id", c.st.newId("role_")}, {"roleName", "Incident Commander"}, {"assigneeEmail", inc.commander}});
    inc.timeline.push_back(timelineEntry(c.st, c.now, "declared", c.user->email,
                                         "Incident declared (" + severity + ", " + type +
                                             (mode == "standard" ? "" : ", " + mode) + "): " + title));
    c.ws->incidents.push_back(std::move(inc));
    const Incident& created = c.ws->incidents.back();
    c.log("declared " + created.key() + " " + created.title);
    Reply r = incidentReply(c, created, 201);
    r.body["id"] = created.id;
    return r;
}

Reply patchDeclared(Ctx& c) {
    requireObject(c);
    Incident& inc = requireDeclared(c, c.param("id"));
    const bool hasSeverity = c.body.contains("severity");
    const bool hasStatus = c.body.contains("status");
    if (!hasSeverity && !hasStatus) {
        fail(400, "Nothing to change: send severity or status");
    }
    if (hasSeverity) {
        const std::string severity = optString(c.body, "severity");
        if (!isSeverityP(severity)) {
            fail(400, "severity must be P1, P2, P3 or P4");
        }
        if (severity != inc.severity) {
            addTimeline(c, inc, "severity_changed",
                        "Severity changed from " + inc.severity + " to " + severity);
            inc.severity = severity;
        }
    }
    if (hasStatus) {
        const std::string status = optString(c.body, "status");
        if (status != "mitigated" && status != "postmortem") {
            fail(400, "status must be mitigated or postmortem (resolve closes an incident)");
        }
        if (status == "mitigated" && inc.status == "resolved") {
            fail(409, "A resolved incident cannot be moved back to mitigated");
        }
        if (status != inc.status) {
            inc.status = status;
            addTimeline(c, inc, "status_changed", "Status changed to " + status);
        }
    }
    return incidentReply(c, inc);
}

Reply resolveDeclared(Ctx& c) {
    requireObject(c);
    Incident& inc = requireDeclared(c, c.param("id"));
    const std::string summary = trim(optString(c.body, "summary"));
    if (inc.status == "resolved") {
        fail(409, "Incident " + inc.id + " is already resolved");
    }
    inc.status = "resolved";
    inc.snoozedUntil.reset();
    addTimeline(c, inc, "resolved", summary.empty() ? "Resolved" : "Resolved: " + summary);
    return incidentReply(c, inc);
}

Reply reassign(Ctx& c) {
    requireObject(c);
    Incident& inc = requireDeclared(c, c.param("id"));
    const std::string commander = optEmail(c.body, "commander");
    if (commander.empty()) {
        fail(400, "commander is required");
    }
    inc.commander = commander;
    bool found = false;
    for (auto& r : inc.roles) {
        if (r.value("roleName", std::string()) == "Incident Commander") {
            r["assigneeEmail"] = commander;
            found = true;
        }
    }
    if (!found) {
        inc.roles.push_back(
            {{"id", c.st.newId("role_")}, {"roleName", "Incident Commander"}, {"assigneeEmail", commander}});
    }
    addTimeline(c, inc, "role_assigned", "Incident Commander: " + commander);
    return incidentReply(c, inc);
}

Reply addNote(Ctx& c) {
    requireObject(c);
    Incident& inc = requireDeclared(c, c.param("id"));
    const std::string body = trim(requireString(c.body, "body"));
    addTimeline(c, inc, "note", body);
    Reply r;
    r.status = 201;
    r.body = {{"entry", inc.timeline.back()}};
    return r;
}

Reply postComms(Ctx& c) {
    requireObject(c);
    Incident& inc = requireDeclared(c, c.param("id"));
    const std::string channel = requireString(c.body, "channel");
    const std::string message = trim(requireString(c.body, "message"));
    static const std::map<std::string, std::string> names = {
        {"internal", "Internal update"}, {"customers", "Customer e-mail"}, {"status_page", "Status page"}};
    const auto it = names.find(channel);
    if (it == names.end()) {
        fail(400, "channel must be internal, customers or status_page");
    }
    addTimeline(c, inc, "comms", it->second + ": " + message);
    Reply r;
    r.status = 201;
    r.body = {{"entry", inc.timeline.back()}, {"channel", channel}};
    return r;
}

Reply merge(Ctx& c) {
    requireObject(c);
    Incident& target = requireDeclared(c, c.param("id"));
    const auto it = c.body.find("sourceIncidentIds");
    if (it == c.body.end() || !it->is_array() || it->empty()) {
        fail(400, "sourceIncidentIds must be a non-empty list of declared incident ids");
    }
    std::vector<std::string> ids;
    for (const auto& v : *it) {
        if (!v.is_string()) {
            fail(400, "sourceIncidentIds must hold strings");
        }
        const std::string id = v.get<std::string>();
        if (id == target.id) {
            fail(400, "An incident cannot be merged into itself");
        }
        requireDeclared(c, id);
        ids.push_back(id);
    }
    std::string list;
    for (const auto& id : ids) {
        Incident& src = *c.ws->findDeclared(id);
        src.status = "resolved";
        addTimeline(c, src, "merged", "Merged into " + target.id + " (" + target.title + ")");
        list += (list.empty() ? "" : ", ") + id;
    }
    addTimeline(c, target, "merged", "Merged " + list + " into this incident");
    Reply r = incidentReply(c, target);
    r.body["merged"] = ids;
    return r;
}

Reply similarIncidents(Ctx& c) {
    const Incident& inc = requireDeclared(c, c.param("id"));
    Reply r;
    r.body = {{"incidents", inc.similar}};
    return r;
}

// ---- incident operations ----------------------------------------------------------------

Reply templates(Ctx& c) {
    Reply r;
    r.body = {{"templates", c.ws->templates}};
    return r;
}

Reply applyTemplate(Ctx& c) {
    requireObject(c);
    Incident& inc = requireDeclared(c, c.param("id"));
    const std::string templateId = requireString(c.body, "templateId");
    const bool publish = optBool(c.body, "publishStatusPage", false);
    const json& tpl = findById(c.ws->templates, templateId, "Template");
    for (const auto& t : tpl.value("defaultTasks", json::array())) {
        const std::string title = t.is_string() ? t.get<std::string>() : t.value("title", std::string());
        inc.tasks.push_back({{"id", c.st.newId("task_")}, {"title", title}, {"done", false}});
    }
    const std::string name = tpl.value("name", templateId);
    addTimeline(c, inc, "template_applied",
                "Response play applied: " + name + (publish ? " (status page notice published)" : ""));
    Reply r;
    r.body = {{"templateName", name}, {"tasksAdded", tpl.value("defaultTasks", json::array()).size()}};
    return r;
}

Reply extras(Ctx& c) {
    const Incident& inc = requireDeclared(c, c.param("id"));
    Reply r;
    r.body = {{"roles", inc.roles}, {"tasks", inc.tasks}};
    return r;
}

Reply addTask(Ctx& c) {
    requireObject(c);
    Incident& inc = requireDeclared(c, c.param("id"));
    const std::string title = trim(requireString(c.body, "title"));
    const std::string assignee = optEmail(c.body, "assignee");
    json task = {{"id", c.st.newId("task_")}, {"title", title}, {"done", false}};
    if (!assignee.empty()) {
        task["assignee"] = assignee;
    }
    inc.tasks.push_back(task);
    Reply r;
    r.status = 201;
    r.body = task;
    return r;
}

Reply toggleTask(Ctx& c) {
    requireObject(c);
    Incident& inc = requireDeclared(c, c.param("id"));
    json& task = findById(inc.tasks, c.param("taskId"), "Task");
    const auto it = c.body.find("done");
    if (it == c.body.end() || !it->is_boolean()) {
        fail(400, "done must be true or false");
    }
    task["done"] = it->get<bool>();
    Reply r;
    r.body = task;
    return r;
}

Reply assignRole(Ctx& c) {
    requireObject(c);
    Incident& inc = requireDeclared(c, c.param("id"));
    const std::string roleName = trim(requireString(c.body, "roleName"));
    const std::string email = optEmail(c.body, "assigneeEmail");
    if (email.empty()) {
        fail(400, "assigneeEmail is required");
    }
    json* role = nullptr;
    for (auto& r : inc.roles) {
        if (r.value("roleName", std::string()) == roleName) {
            role = &r;
        }
    }
    if (role == nullptr) {
        inc.roles.push_back({{"id", c.st.newId("role_")}, {"roleName", roleName}, {"assigneeEmail", email}});
        role = &inc.roles.back();
    }
    (*role)["assigneeEmail"] = email;
    if (roleName == "Incident Commander") {
        inc.commander = email;
    }
    addTimeline(c, inc, "role_assigned", roleName + ": " + email);
    Reply r;
    r.body = *role;
    return r;
}

Reply warRoom(Ctx& c) {
    Incident& inc = requireDeclared(c, c.param("id"));
    std::string slug;
    for (const char ch : lower(inc.title)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) {
            slug += ch;
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
        if (slug.size() >= 32) {
            break;
        }
    }
    while (!slug.empty() && slug.back() == '-') {
        slug.pop_back();
    }
    const std::string channel = "#" + inc.id + "-" + slug;
    addTimeline(c, inc, "war_room", "War room opened: " + channel);
    Reply r;
    r.body = {{"channelName", channel},
              {"note", "Channel created; the incident roles and on-call responders were invited."}};
    return r;
}

Reply conferenceBridge(Ctx& c) {
    requireObject(c);
    Incident& inc = requireDeclared(c, c.param("id"));
    const std::string provider = requireString(c.body, "provider");
    if (provider != "jitsi" && provider != "zoom" && provider != "teams" && provider != "google_meet") {
        fail(400, "provider must be jitsi, zoom, teams or google_meet");
    }
    inc.conferenceUrl = bridgeUrl(provider, inc.id);
    addTimeline(c, inc, "bridge", "Conference bridge opened: " + inc.conferenceUrl);
    Reply r;
    r.body = {{"conferenceUrl", inc.conferenceUrl}, {"provider", provider}};
    return r;
}

Reply incidentLinks(Ctx& c) {
    const std::string id = c.param("id");
    const Incident* inc = c.ws->findDeclared(id);
    for (const char* kind : {"alert", "uptime", "slo"}) {
        if (inc == nullptr) {
            inc = c.ws->find(kind, id);
        }
    }
    if (inc == nullptr) {
        fail(404, "Incident " + id + " not found");
    }
    Reply r;
    r.body = {{"links", inc->links}};
    return r;
}

} // namespace

void addIncidentRoutes(Router& r) {
    constexpr auto W = Access::Workspace;
    r.add("GET", "/v1/mobile/incidents", W, false, listIncidents);
    r.add("GET", "/v1/mobile/incidents/{kind}/{id}", W, false, incidentDetail);
    r.add("POST", "/v1/mobile/incidents/{kind}/{id}/acknowledge", W, true, acknowledge);
    r.add("POST", "/v1/mobile/incidents/{kind}/{id}/snooze", W, true, snooze);
    r.add("POST", "/v1/mobile/incidents/{kind}/{id}/escalate", W, true, escalate);

    r.add("POST", "/v1/declared-incidents", W, true, declare);
    r.add("PATCH", "/v1/declared-incidents/{id}", W, true, patchDeclared);
    r.add("POST", "/v1/declared-incidents/{id}/resolve", W, true, resolveDeclared);
    r.add("POST", "/v1/declared-incidents/{id}/reassign", W, true, reassign);
    r.add("POST", "/v1/declared-incidents/{id}/notes", W, true, addNote);
    r.add("POST", "/v1/declared-incidents/{id}/comms", W, true, postComms);
    r.add("POST", "/v1/declared-incidents/{id}/merge", W, true, merge);
    r.add("GET", "/v1/declared-incidents/{id}/similar", W, false, similarIncidents);

    r.add("GET", "/v1/incident-ops/templates", W, false, templates);
    r.add("POST", "/v1/incident-ops/incidents/{id}/apply-template", W, true, applyTemplate);
    r.add("GET", "/v1/incident-ops/incidents/{id}/extras", W, false, extras);
    r.add("POST", "/v1/incident-ops/incidents/{id}/tasks", W, true, addTask);
    r.add("PATCH", "/v1/incident-ops/incidents/{id}/tasks/{taskId}", W, true, toggleTask);
    r.add("POST", "/v1/incident-ops/incidents/{id}/roles", W, true, assignRole);
    r.add("POST", "/v1/incident-ops/incidents/{id}/war-room", W, true, warRoom);
    r.add("POST", "/v1/incident-ops/incidents/{id}/conference-bridge", W, true, conferenceBridge);

    r.add("GET", "/v1/irm/incidents/{id}/links", W, false, incidentLinks);
}

} // namespace vsandbox
