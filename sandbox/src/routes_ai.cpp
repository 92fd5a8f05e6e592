// AI postmortems, AI investigations and the queue of AI actions awaiting approval.
#include "events.h"
#include "router.h"

namespace vsandbox {

namespace {

// Postmortem subject of a path back to the incident kind.
std::string kindOfSubject(const std::string& subject) {
    if (subject == "incident") {
        return "declared";
    }
    if (subject == "slo") {
        return "slo";
    }
    if (subject == "synthetic") {
        return "uptime";
    }
    if (subject == "alert_rule") {
        return "alert";
    }
    fail(404, "Unknown postmortem subject '" + subject + "'");
}

std::string postmortemKey(Ctx& c) {
    const std::string kind = kindOfSubject(c.param("subject"));
    requireIncident(c, kind, c.param("id"));
    return c.param("subject") + ":" + c.param("id");
}

Reply postmortemReply(const json& pm) {
    Reply r;
    r.body = {{"postmortem", pm}};
    return r;
}

Reply getPostmortem(Ctx& c) {
    const std::string key = postmortemKey(c);
    const auto it = c.ws->postmortems.find(key);
    return postmortemReply(it == c.ws->postmortems.end() ? json(nullptr) : it->second);
}

Reply draftPostmortem(Ctx& c) {
    requireObject(c);
    const std::string key = postmortemKey(c);
    const std::string tpl = optString(c.body, "template", "standard");
    if (tpl != "standard" && tpl != "customer_facing" && tpl != "security") {
        fail(400, "template must be standard, customer_facing or security");
    }
    const std::string notes = trim(optString(c.body, "notes"));
    const Incident& inc = *c.ws->find(kindOfSubject(c.param("subject")), c.param("id"));
    json pm = buildPostmortem(inc, tpl, notes, "draft");
    c.ws->postmortems[key] = pm;
    return postmortemReply(pm);
}

Reply updatePostmortem(Ctx& c) {
    requireObject(c);
    const std::string key = postmortemKey(c);
    const auto it = c.ws->postmortems.find(key);
    if (it == c.ws->postmortems.end()) {
        fail(404, "Draft a postmortem first");
    }
    const auto content = c.body.find("content");
    if (content == c.body.end() || !content->is_object()) {
        fail(400, "content must be an object");
    }
    for (const char* field : {"title", "summary", "impact", "detection", "resolution"}) {
        if (content->contains(field) && !(*content)[field].is_string()) {
            fail(400, std::string("content.") + field + " must be text");
        }
    }
    for (const char* field : {"contributingFactors", "actionItems", "timeline", "gaps"}) {
        if (content->contains(field) && !(*content)[field].is_array()) {
            fail(400, std::string("content.") + field + " must be a list");
        }
    }
    it->second["content"] = *content; // stored whole, unknown fields included
    it->second["markdown"] = postmortemMarkdown(*content);
    it->second["updatedAt"] = isoFromMs(c.now);
    return postmortemReply(it->second);
}

Reply publishPostmortem(Ctx& c) {
    const std::string key = postmortemKey(c);
    const auto it = c.ws->postmortems.find(key);
    if (it == c.ws->postmortems.end()) {
        fail(409, "Draft a postmortem before publishing it");
    }
    it->second["status"] = "published";
    it->second["publishedAt"] = isoFromMs(c.now);
    return postmortemReply(it->second);
}

Reply investigate(Ctx& c) {
    requireObject(c);
    const std::string kind = requireString(c.body, "kind");
    const std::string id = requireString(c.body, "id");
    const std::string prompt = trim(optString(c.body, "prompt"));
    const Incident& inc = requireIncident(c, kind, id);
    Reply r;
    r.body = buildInvestigation(inc, prompt);
    return r;
}

Reply listApprovals(Ctx& c) {
    const std::string status = c.queryValue("status").value_or("");
    json list = json::array();
    for (const auto& a : c.ws->approvals) {
        if (status.empty() || a.value("status", std::string()) == status) {
            list.push_back(a);
        }
    }
    Reply r;
    r.body = {{"actions", list}};
    return r;
}

Reply decide(Ctx& c, const std::string& decision) {
    json& action = findById(c.ws->approvals, c.param("actionId"), "Action");
    if (action.value("status", std::string()) != "pending") {
        fail(409, "Action " + c.param("actionId") + " was already " + action.value("status", std::string()));
    }
    action["status"] = decision;
    action["decidedBy"] = c.user->email;
    action["decidedAt"] = isoFromMs(c.now);
    const std::string key = action.value("incidentKey", std::string());
    const size_t colon = key.find(':');
    if (colon != std::string::npos) {
        if (Incident* inc = c.ws->find(key.substr(0, colon), key.substr(colon + 1))) {
            inc->timeline.push_back(
                timelineEntry(c.st, c.now, "ai_action", c.user->email,
                              std::string(decision == "approved" ? "Approved" : "Rejected") +
                                  " AI action: " + action.value("title", std::string())));
        }
    }
    Reply r;
    r.body = {{"action", action}};
    return r;
}

} // namespace

void addAiRoutes(Router& r) {
    constexpr auto W = Access::Workspace;
    r.add("GET", "/v1/ai/postmortems/{subject}/{id}", W, false, getPostmortem);
    r.add("POST", "/v1/ai/postmortems/{subject}/{id}/draft", W, true, draftPostmortem);
    r.add("PUT", "/v1/ai/postmortems/{subject}/{id}", W, true, updatePostmortem);
    r.add("POST", "/v1/ai/postmortems/{subject}/{id}/publish", W, true, publishPostmortem);
    r.add("POST", "/v1/mobile/ai/investigate", W, false, investigate);
    r.add("GET", "/v1/ai/approve-actions", W, false, listApprovals);
    r.add("POST", "/v1/ai/approve-actions/{actionId}/approve", W, true,
          [](Ctx& c) { return decide(c, "approved"); });
    r.add("POST", "/v1/ai/approve-actions/{actionId}/reject", W, true,
          [](Ctx& c) { return decide(c, "rejected"); });
}

} // namespace vsandbox
