// Operations: incident analytics and responder health, maintenance windows, workflows,
// automation jobs, follow-ups, the service catalog and change requests.
#include "router.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vsandbox {

namespace {

Reply operationsReply(const char* key, json value, int status = 200) {
    Reply r;
    r.status = status;
    r.body = {{key, std::move(value)}};
    return r;
}

// ---- analytics ---------------------------------------------------------------------------

std::string severityBucket(const Incident& inc) {
    if (inc.kind == "declared") {
        return inc.severity;
    }
    return inc.severity == "critical" ? "P2" : inc.severity == "warning" ? "P3" : "P4";
}

Reply incidentAnalytics(Ctx& c) {
    const int days = c.queryInt("days", 30, 1, 365);
    const bool hasHistory = c.ws->flavour != "empty";
    const std::int64_t from = c.now - days * kDay;
    std::map<std::string, int> perDay;
    json bySeverity = {{"P1", 0}, {"P2", 0}, {"P3", 0}, {"P4", 0}};
    std::map<std::string, int> perService;
    int open = 0;
    for (const auto& inc : c.ws->incidents) {
        if (inc.startedAt < from) {
            continue;
        }
        ++perDay[isoDate(inc.startedAt)];
        const std::string sev = severityBucket(inc);
        bySeverity[sev] = bySeverity[sev].get<int>() + 1;
        ++perService[inc.service];
        open += inc.active() ? 1 : 0;
    }
    json trend = json::array();
    int total = 0;
    for (int d = days - 1; d >= 0; --d) {
        const std::string date = isoDate(c.now - d * kDay);
        // Older history of the workspace: a few incidents a day, stable per date.
        const int history = hasHistory && d > 6 ? static_cast<int>(noise(c.ws->orgId + date, 1) * 4) : 0;
        const int count = perDay[date] + history;
        if (history > 0) {
            const char* sev = history % 2 == 0 ? "P3" : "P4";
            bySeverity[sev] = bySeverity[sev].get<int>() + history;
        }
        total += count;
        trend.push_back({{"date", date}, {"count", count}});
    }
    json byService = json::array();
    for (const auto& [svc, count] : perService) {
        byService.push_back({{"service", svc},
                             {"count", count},
                             {"medianMttrMinutes", std::round(20 + noise(svc, 11) * 70)}});
    }
    std::sort(byService.begin(), byService.end(),
              [](const json& a, const json& b) { return a["count"].get<int>() > b["count"].get<int>(); });
    Reply r;
    r.body = {{"days", days},
              {"medianMttaMinutes", total > 0 ? json(4.2) : json(nullptr)},
              {"medianMttrMinutes", total > 0 ? json(47.5) : json(nullptr)},
              {"noiseReductionPct", total > 0 ? 38.4 : 0.0},
              {"slaCompliancePct", total > 0 ? 96.1 : 100.0},
              {"bySeverity", bySeverity},
              {"totalIncidents", total},
              {"openIncidents", open},
              {"resolvedIncidents", std::max(0, total - open)},
              {"dailyTrend", trend},
              {"byService", byService}};
    return r;
}

Reply responderHealth(Ctx& c) {
    const int days = c.queryInt("days", 30, 1, 365);
    const double scale = static_cast<double>(days) / 30.0;
    json list = json::array();
    for (auto r : c.ws->responders) {
        for (const char* field : {"totalPages", "offHoursPages", "weekendPages"}) {
            r[field] = static_cast<int>(std::round(r.value(field, 0) * scale));
        }
        list.push_back(r);
    }
    Reply reply;
    reply.body = {{"days", days}, {"totalResponders", list.size()}, {"responders", list}};
    return reply;
}

// ---- maintenance windows -------------------------------------------------------------------

Reply listWindows(Ctx& c) {
    json list = json::array();
    for (const auto& w : c.ws->maintenanceWindows) {
        const std::string ends =
            w.contains("endsAt") ? w.value("endsAt", std::string()) : w.value("ends_at", std::string());
        const auto end = parseIso(ends);
        if (!end || *end > c.now) {
            list.push_back(w);
        }
    }
    return operationsReply("windows", list);
}

Reply createWindow(Ctx& c) {
    requireObject(c);
    const std::string type = requireString(c.body, "entityType");
    if (type != "service" && type != "host" && type != "cluster" && type != "namespace") {
        fail(400, "entityType must be service, host, cluster or namespace");
    }
    const std::string entity = trim(requireString(c.body, "entityId"));
    const auto ends = parseIso(requireString(c.body, "endsAt"));
    if (!ends) {
        fail(400, "endsAt must be an ISO-8601 time");
    }
    if (*ends <= c.now) {
        fail(400, "endsAt must be in the future");
    }
    if (*ends - c.now > 30 * kDay) {
        fail(400, "A maintenance window can last at most 30 days");
    }
    json window = {{"id", c.st.newId("mw_")},      {"entityType", type},
                   {"entityId", entity},           {"reason", trim(optString(c.body, "reason"))},
                   {"startsAt", isoFromMs(c.now)}, {"endsAt", isoFromMs(*ends)},
                   {"createdBy", c.user->email}};
    c.ws->maintenanceWindows.push_back(window);
    return operationsReply("window", window, 201);
}

Reply deleteById(json& list, const std::string& id, const char* what) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)["id"] == id) {
            list.erase(it);
            return Reply::noContent();
        }
    }
    fail(404, std::string(what) + " " + id + " not found");
}

// ---- workflows and automation --------------------------------------------------------------

json newestFirst(json list, int limit) {
    std::stable_sort(list.begin(), list.end(), [](const json& a, const json& b) {
        return a.value("createdAt", std::string()) > b.value("createdAt", std::string());
    });
    if (static_cast<int>(list.size()) > limit) {
        list.erase(list.begin() + limit, list.end());
    }
    return list;
}

Reply testWorkflow(Ctx& c) {
    const json& wf = findById(c.ws->workflows, c.param("workflowId"), "Workflow");
    const bool fails = wf.value("_failsTest", false);
    json run = {{"id", c.st.newId("wr_")},
                {"workflowId", wf["id"]},
                {"workflowName", wf.value("name", std::string())},
                {"status", fails ? "failed" : "succeeded"},
                {"trigger", "test"},
                {"startedAt", isoFromMs(c.now)},
                {"createdAt", isoFromMs(c.now)}};
    if (fails) {
        run["error"] = "Step kubectl_rollout_restart: no approval granted in test mode";
    }
    c.ws->workflowRuns.push_back(run);
    return operationsReply("run", run, 201);
}

std::string renderCommand(const std::string& command, const json& params) {
    std::string out = command;
    size_t pos = 0;
    while ((pos = out.find("{{", pos)) != std::string::npos) {
        const size_t end = out.find("}}", pos);
        if (end == std::string::npos) {
            break;
        }
        const std::string key = out.substr(pos + 2, end - pos - 2);
        std::string value = "<" + key + ">";
        if (params.contains(key)) {
            value = params[key].is_string() ? params[key].get<std::string>() : params[key].dump();
        }
        out.replace(pos, end + 2 - pos, value);
        pos += value.size();
    }
    return out;
}

Reply runJob(Ctx& c) {
    requireObject(c);
    const json& job = findById(c.ws->automationJobs, c.param("jobId"), "Automation job");
    const bool approval = job.value("requiresApproval", false);
    json run = {{"id", c.st.newId("jr_")},
                {"jobId", job["id"]},
                {"jobName", job.value("name", std::string())},
                {"status", approval ? "awaiting_approval" : "succeeded"},
                {"renderedCommand", renderCommand(job.value("command", std::string()), c.body)},
                {"requestedBy", c.user->email},
                {"createdAt", isoFromMs(c.now)}};
    if (!approval) {
        run["status"] = "queued";
        run["_finishAt"] = c.now + 5000; // a runner picks it up and finishes a few seconds later
    }
    c.ws->automationRuns.push_back(run);
    run.erase("_finishAt");
    return operationsReply("run", run, 201);
}

json& awaitingRun(Ctx& c) {
    json& run = findById(c.ws->automationRuns, c.param("runId"), "Job run");
    if (run.value("status", std::string()) != "awaiting_approval") {
        fail(409, "Run " + c.param("runId") + " is not awaiting approval (" +
                      run.value("status", std::string()) + ")");
    }
    return run;
}

Reply approveRun(Ctx& c) {
    json& run = awaitingRun(c);
    run["status"] = "queued";
    run["approvedBy"] = c.user->email;
    run["_finishAt"] = c.now + 5000;
    return operationsReply("run", publicView(run));
}

// Queued runs finish once their time has come.
void settleRuns(Workspace& ws, std::int64_t now) {
    for (auto& run : ws.automationRuns) {
        if (run.value("status", std::string()) == "queued" &&
            run.value("_finishAt", std::int64_t{0}) <= now) {
            run["status"] = "succeeded";
            run["stdout"] = "$ " + run.value("renderedCommand", std::string()) + "\nok: finished in 1.4 s\n";
            run["stderr"] = "";
            run.erase("_finishAt");
        }
    }
}

Reply rejectRun(Ctx& c) {
    requireObject(c);
    json& run = awaitingRun(c);
    run["status"] = "rejected";
    run["rejectedBy"] = c.user->email;
    const std::string reason = trim(optString(c.body, "reason"));
    if (!reason.empty()) {
        run["rejectionReason"] = reason;
    }
    return operationsReply("run", run);
}

// ---- follow-ups ---------------------------------------------------------------------------

json followUpOut(json f, std::int64_t now) {
    const auto due = parseIso(f.value("dueAt", std::string()));
    f["overdue"] = due && *due < now && f.value("status", std::string()) != "done";
    return f;
}

bool isPriority(const std::string& p) {
    return p == "P1" || p == "P2" || p == "P3" || p == "P4";
}

Reply listFollowUps(Ctx& c) {
    const std::string overdueOnly = c.queryValue("overdueOnly").value_or("false");
    if (overdueOnly != "true" && overdueOnly != "false") {
        fail(400, "overdueOnly must be true or false");
    }
    json list = json::array();
    int openCount = 0;
    int overdueCount = 0;
    for (const auto& f : c.ws->followUps) {
        const json out = followUpOut(f, c.now);
        openCount += out["status"] != "done" ? 1 : 0;
        overdueCount += out["overdue"].get<bool>() ? 1 : 0;
        if (overdueOnly == "false" || out["overdue"].get<bool>()) {
            list.push_back(out);
        }
    }
    Reply r;
    r.body = {{"followUps", list}, {"summary", {{"openCount", openCount}, {"overdueCount", overdueCount}}}};
    return r;
}

std::string optOwner(const json& body) {
    const std::string owner = lower(trim(optString(body, "ownerEmail")));
    if (!owner.empty() && !looksLikeEmail(owner)) {
        fail(400, "ownerEmail must be an e-mail address");
    }
    return owner;
}

Reply createFollowUp(Ctx& c) {
    requireObject(c);
    const std::string title = trim(requireString(c.body, "title"));
    const std::string priority = optString(c.body, "priority", "P3");
    if (!isPriority(priority)) {
        fail(400, "priority must be P1, P2, P3 or P4");
    }
    json f = {{"id", c.st.newId("fu_")},
              {"title", title},
              {"priority", priority},
              {"status", "open"},
              {"dueAt", isoFromMs(c.now + 14 * kDay)},
              {"createdBy", c.user->email}};
    if (const std::string owner = optOwner(c.body); !owner.empty()) {
        f["ownerEmail"] = owner;
    }
    c.ws->followUps.push_back(f);
    return operationsReply("followUp", followUpOut(f, c.now), 201);
}

Reply updateFollowUp(Ctx& c) {
    requireObject(c);
    json& f = findById(c.ws->followUps, c.param("followUpId"), "Follow-up");
    if (c.body.contains("status")) {
        const std::string status = optString(c.body, "status");
        if (status != "open" && status != "done") {
            fail(400, "status must be open or done");
        }
        f["status"] = status;
    }
    if (c.body.contains("priority")) {
        const std::string priority = optString(c.body, "priority");
        if (!isPriority(priority)) {
            fail(400, "priority must be P1, P2, P3 or P4");
        }
        f["priority"] = priority;
    }
    if (c.body.contains("title")) {
        f["title"] = trim(requireString(c.body, "title"));
    }
    if (c.body.contains("ownerEmail")) {
        const std::string owner = optOwner(c.body);
        if (owner.empty()) {
            f.erase("ownerEmail");
        } else {
            f["ownerEmail"] = owner;
        }
    }
    return operationsReply("followUp", followUpOut(f, c.now));
}

// ---- service catalog and change requests ------------------------------------------------------

Reply upsertService(Ctx& c) {
    requireObject(c);
    const std::string name = trim(requireString(c.body, "name"));
    const json tier = c.body.value("tier", json(nullptr));
    if (!tier.is_number_integer() || tier.get<int>() < 1 || tier.get<int>() > 4) {
        fail(400, "tier must be 1, 2, 3 or 4");
    }
    const std::string team = trim(optString(c.body, "team"));
    const std::string owner = optOwner(c.body);
    json* item = nullptr;
    for (auto& s : c.ws->serviceCatalog) {
        if (lower(s.value("name", std::string())) == lower(name)) {
            item = &s;
        }
    }
    const bool created = item == nullptr;
    if (created) {
        c.ws->serviceCatalog.push_back(
            {{"id", c.st.newId("svc_")}, {"name", name}, {"upstreamServices", json::array()}});
        item = &c.ws->serviceCatalog.back();
    }
    (*item)["tier"] = tier;
    for (const auto& [field, value] :
         {std::pair<const char*, std::string>{"team", team}, {"ownerEmail", owner}}) {
        if (value.empty()) {
            item->erase(field);
        } else {
            (*item)[field] = value;
        }
    }
    return operationsReply("service", *item, created ? 201 : 200);
}

Reply listChangeRequests(Ctx& c) {
    const std::string status = c.queryValue("status").value_or("");
    json list = json::array();
    for (const auto& cr : c.ws->changeRequests) {
        if (status.empty() || cr.value("status", std::string()) == status) {
            list.push_back(cr);
        }
    }
    return operationsReply("changeRequests", list);
}

// Drafts and requests pending approval can still be decided.
json& pendingChange(Ctx& c) {
    json& cr = findById(c.ws->changeRequests, c.param("requestId"), "Change request");
    const std::string status = cr.value("status", std::string());
    if (status != "pending_approval" && status != "draft") {
        fail(409, "Change request " + c.param("requestId") + " is already " + status);
    }
    return cr;
}

Reply approveChange(Ctx& c) {
    requireObject(c);
    json& cr = pendingChange(c);
    if (cr.value("requesterEmail", std::string()) == c.user->email) {
        fail(403, "You cannot approve your own change request");
    }
    json& approvedBy = cr["approvedBy"];
    if (std::find(approvedBy.begin(), approvedBy.end(), c.user->email) != approvedBy.end()) {
        fail(409, "You already approved this change request");
    }
    approvedBy.push_back(c.user->email);
    // Approved once every listed approver agreed (at least one approval).
    const size_t required = std::max<size_t>(1, cr.value("approvers", json::array()).size());
    cr["status"] = approvedBy.size() >= required ? "approved" : "pending_approval";
    return operationsReply("changeRequest", cr);
}

Reply rejectChange(Ctx& c) {
    requireObject(c);
    json& cr = pendingChange(c);
    const std::string reason = trim(requireString(c.body, "reason"));
    cr["status"] = "rejected";
    cr["rejectedBy"] = c.user->email;
    cr["rejectionReason"] = reason;
    return operationsReply("changeRequest", cr);
}

} // namespace

void addOperationsRoutes(Router& r) {
    constexpr auto W = Access::Workspace;
    r.add("GET", "/v1/analytics/incidents", W, false, incidentAnalytics);
    r.add("GET", "/v1/analytics/responder-health", W, false, responderHealth);

    r.add("GET", "/v1/infrastructure/maintenance-windows", W, false, listWindows);
    r.add("POST", "/v1/infrastructure/maintenance-windows", W, true, createWindow);
    r.add("DELETE", "/v1/infrastructure/maintenance-windows/{windowId}", W, true, [](Ctx& c) {
        return deleteById(c.ws->maintenanceWindows, c.param("windowId"), "Maintenance window");
    });

    r.add("GET", "/v1/workflows", W, false,
          [](Ctx& c) { return operationsReply("workflows", publicView(c.ws->workflows)); });
    r.add("GET", "/v1/workflows/runs", W, false, [](Ctx& c) {
        return operationsReply("runs", newestFirst(c.ws->workflowRuns, c.queryInt("limit", 20, 1, 200)));
    });
    r.add("POST", "/v1/workflows/{workflowId}/test", W, true, testWorkflow);

    r.add("GET", "/v1/automation-jobs", W, false,
          [](Ctx& c) { return operationsReply("jobs", c.ws->automationJobs); });
    r.add("GET", "/v1/automation-jobs/runs", W, false, [](Ctx& c) {
        settleRuns(*c.ws, c.now);
        return operationsReply(
            "runs", publicView(newestFirst(c.ws->automationRuns, c.queryInt("limit", 20, 1, 200))));
    });
    r.add("POST", "/v1/automation-jobs/{jobId}/run", W, true, runJob);
    r.add("POST", "/v1/automation-jobs/runs/{runId}/approve", W, true, approveRun);
    r.add("POST", "/v1/automation-jobs/runs/{runId}/reject", W, true, rejectRun);

    r.add("GET", "/v1/follow-ups", W, false, listFollowUps);
    r.add("POST", "/v1/follow-ups", W, true, createFollowUp);
    r.add("PATCH", "/v1/follow-ups/{followUpId}", W, true, updateFollowUp);

    r.add("GET", "/v1/service-catalog", W, false,
          [](Ctx& c) { return operationsReply("services", c.ws->serviceCatalog); });
    r.add("POST", "/v1/service-catalog", W, true, upsertService);

    r.add("GET", "/v1/change-requests", W, false, listChangeRequests);
    r.add("POST", "/v1/change-requests/{requestId}/approve", W, true, approveChange);
    r.add("POST", "/v1/change-requests/{requestId}/reject", W, true, rejectChange);
}

} // namespace vsandbox
