#include "events.h"

#include <algorithm>

namespace vsandbox {

namespace {

const char* const kKinds[] = {"alert", "uptime", "declared", "slo"};

struct LiveAlert {
    const char* title;
    const char* summary;
    const char* severity;
    const char* service;
};

constexpr LiveAlert kLiveAlerts[] = {
    {"High 5xx rate on orders-service", "5xx ratio 3.4% over 5 min on GET /v1/orders", "critical",
     "orders-service"},
    {"p99 latency above 2 s on search-api", "p99 2.4 s for 5 min", "warning", "search-api"},
    {"Replica lag above 30 s on inventory-db", "inventory-db-3 lagging 41 s behind primary", "warning",
     "inventory-db"},
    {"Error spike on auth-service token refresh", "401s on /oauth/token up 6x", "critical", "auth-service"},
    {"Kafka under-replicated partitions", "12 partitions under-replicated on kafka-cluster", "warning",
     "kafka-cluster"},
    {"Checkout conversion dropped 20%", "Orders per minute 20% below the weekly baseline", "critical",
     "checkout-api"},
    {"Certificate renewal failed for api.acme.example", "ACME challenge returned 403", "info", "edge-cdn"},
};

} // namespace

Incident& fireIncident(State& st, Workspace& ws, const json& spec, std::int64_t now) {
    Incident inc;
    inc.kind = spec.value("kind", std::string("alert"));
    if (std::find(std::begin(kKinds), std::end(kKinds), inc.kind) == std::end(kKinds)) {
        fail(400, "kind must be alert, uptime, declared or slo");
    }
    inc.id = spec.value("id", std::string());
    if (inc.id.empty()) {
        inc.id = st.newId(inc.kind == "declared" ? "inc_"
                          : inc.kind == "uptime" ? "up_"
                          : inc.kind == "slo"    ? "slo_"
                                                 : "al_");
    }
    if (ws.find(inc.kind, inc.id) != nullptr) {
        fail(409, "Incident " + inc.kind + ":" + inc.id + " already exists");
    }
    inc.title = spec.value("title", std::string("Synthetic alert fired by the sandbox"));
    inc.summary = spec.value("summary", std::string("Fired through the sandbox control API"));
    inc.severity = spec.value("severity", std::string(inc.kind == "declared" ? "P2" : "critical"));
    inc.status = spec.value("status", std::string(inc.kind == "declared" ? "investigating" : "firing"));
    inc.service = spec.value("service", std::string("checkout-api"));
    inc.environment = spec.value("environment", std::string("production"));
    inc.startedAt = now;
    if (inc.kind == "declared") {
        inc.commander = spec.value("commander", std::string("responder@acme.example"));
        inc.incidentType = "infrastructure";
        inc.incidentMode = "standard";
        inc.timeline.push_back(
            timelineEntry(st, now, "declared", inc.commander, "Incident declared: " + inc.title));
    } else {
        inc.timeline.push_back(timelineEntry(st, now, "firing", "alert rule", inc.summary));
        const json who = onCallNow(ws, now)["activeResponders"];
        if (!who.empty()) {
            inc.timeline.push_back(timelineEntry(st, now, "notified", "paging",
                                                 "Paged " + who[0].get<std::string>() + " by push and SMS"));
        }
    }
    ws.incidents.push_back(std::move(inc));
    return ws.incidents.back();
}

std::string liveTick(State& st, std::int64_t now) {
    Org* org = st.findOrg("acme-prod");
    if (org == nullptr) {
        return "live: no Acme Production workspace";
    }
    Workspace& ws = st.workspaces.at(org->id);
    std::vector<Incident*> open;
    for (auto& inc : ws.incidents) {
        if ((inc.kind == "alert" || inc.kind == "uptime") &&
            (inc.status == "firing" || inc.status == "acknowledged")) {
            open.push_back(&inc);
        }
    }
    const double roll = noise("live-roll", now);
    if (!open.empty() && (roll < 0.45 || open.size() > 12)) {
        Incident& inc =
            *open[static_cast<size_t>(noise("live-pick", now) * static_cast<double>(open.size()))];
        inc.status = "resolved";
        inc.snoozedUntil.reset();
        inc.timeline.push_back(
            timelineEntry(st, now, "resolved", "auto-resolve", "Recovered: condition no longer met"));
        return "live: resolved " + inc.key() + " " + inc.title;
    }
    const LiveAlert& a = kLiveAlerts[static_cast<size_t>(noise("live-alert", now) * std::size(kLiveAlerts))];
    Incident& inc = fireIncident(st, ws,
                                 {{"kind", "alert"},
                                  {"title", a.title},
                                  {"summary", a.summary},
                                  {"severity", a.severity},
                                  {"service", a.service}},
                                 now);
    return "live: fired " + inc.key() + " " + inc.title;
}

json buildPostmortem(const Incident& inc, const std::string& templateName, const std::string& notes,
                     const std::string& status) {
    const std::string started = isoFromMs(inc.startedAt);
    json timeline = json::array();
    for (const auto& e : inc.timeline) {
        timeline.push_back({{"at", e.value("ts", started)}, {"event", e.value("summary", std::string())}});
    }
    std::string impact =
        "Customers using " + inc.service + " saw degraded service while the incident was open.";
    if (templateName == "customer_facing") {
        impact = "Some customers could not complete requests handled by " + inc.service +
                 ". We are sorry for the disruption.";
    } else if (templateName == "security") {
        impact = "No evidence of customer data access was found; exposed credentials were rotated.";
    }
    json content = {
        {"title", "Postmortem: " + inc.title},
        {"summary", inc.summary + (notes.empty() ? std::string() : " Responder notes: " + notes)},
        {"impact", impact},
        {"detection", "Detected by " +
                          std::string(inc.kind == "declared" ? "a responder" : "automated monitoring") +
                          " at " + started + "."},
        {"resolution", inc.status == "resolved" || inc.status == "postmortem"
                           ? "The change was rolled back and the service recovered."
                           : "Mitigation is in progress."},
        {"contributingFactors",
         {{{"factor", "A configuration change reached production without a canary stage"},
           {"evidenceRefs", {"deploy:" + inc.service + "@2024.11.5", "log:" + inc.service + ":error-burst"}}},
          {{"factor", "Alert thresholds delayed paging by several minutes"},
           {"evidenceRefs", {"alert-rule:" + inc.service + "-5xx"}}}}},
        {"actionItems",
         {{{"title", "Add a canary stage for " + inc.service},
           {"status", "open"},
           {"owner", "priya.shah@acme.example"}},
          {{"title", "Lower the paging threshold for 5xx bursts"}, {"status", "done"}},
          {{"title", "Document the rollback in the runbook"}, {"status", "open"}}}},
        {"timeline", timeline},
        {"gaps", {"Confirm the exact start of customer impact", "Verify that no data was lost"}},
        {"template", templateName},
    };
    return {{"status", status}, {"markdown", postmortemMarkdown(content)}, {"content", content}};
}

std::string postmortemMarkdown(const json& content) {
    auto text = [&](const char* key) {
        return content.contains(key) && content[key].is_string() ? content[key].get<std::string>()
                                                                 : std::string();
    };
    std::string md = "# " + text("title") + "\n\n## Summary\n" + text("summary") + "\n\n## Impact\n" +
                     text("impact") + "\n\n## Detection\n" + text("detection") + "\n\n## Resolution\n" +
                     text("resolution") + "\n\n## Contributing factors\n";
    for (const auto& f : content.value("contributingFactors", json::array())) {
        md += "- " + f.value("factor", std::string()) + "\n";
    }
    md += "\n## Action items\n";
    for (const auto& a : content.value("actionItems", json::array())) {
        md += std::string(a.value("status", std::string()) == "done" ? "- [x] " : "- [ ] ") +
              a.value("title", std::string()) + "\n";
    }
    md += "\n## Timeline\n";
    for (const auto& t : content.value("timeline", json::array())) {
        md += "- " + t.value("at", std::string()) + " " + t.value("event", std::string()) + "\n";
    }
    return md;
}

json buildInvestigation(const Incident& inc, const std::string& prompt) {
    json actions = json::array();
    if (inc.status == "firing") {
        actions.push_back(
            {{"id", "ack-and-page"},
             {"title", "Acknowledge and page the service owner"},
             {"commandOrCheck", "Acknowledge " + inc.key() + " and page the " + inc.service + " owner"}});
    }
    actions.push_back(
        {{"id", "check-deploys"},
         {"title", "Compare with the last deploy"},
         {"commandOrCheck", "kubectl rollout history deployment/" + inc.service + " -n " + inc.service}});
    actions.push_back({{"id", "check-errors"},
                       {"title", "Inspect error logs"},
                       {"commandOrCheck", "service:" + inc.service + " level:error | top 20 by message"}});
    json limits = {"Only the last 60 minutes of telemetry were analysed"};
    if (!prompt.empty()) {
        limits.push_back("Focused on: " + prompt);
    }
    return {{"headline", "Most likely cause: a recent change to " + inc.service + " (" + inc.title + ")"},
            {"confidence", inc.severity == "critical" || inc.severity == "P1" ? "medium" : "low"},
            {"limits", limits},
            {"hypotheses",
             {{{"title", "Regression in deploy 2024.11.5 of " + inc.service},
               {"rationale", "Errors began 4 minutes after the rollout finished"},
               {"evidence",
                {"deploy finished " + isoFromMs(inc.startedAt - 4 * kMinute),
                 "error rate 7.8% vs 0.3% baseline"}}},
              {{"title", "Upstream dependency slowdown"},
               {"rationale", "Latency of outbound calls rose at the same time"},
               {"evidence", {"p95 of upstream calls 1.2 s (baseline 180 ms)"}}}}},
            {"recommendedActions", actions},
            {"incident", {{"kind", inc.kind}, {"id", inc.id}}},
            {"generatedAt", isoFromMs(nowMs())}};
}

} // namespace vsandbox
