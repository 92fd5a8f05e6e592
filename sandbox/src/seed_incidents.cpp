// Incidents of the demo workspaces, with their timelines, declared-incident extras,
// response plays, AI approvals and postmortems. Built from the tables below.
#include "events.h"
#include "state.h"

namespace vsandbox {

namespace {

struct IncidentRow {
    const char* kind;
    const char* id;
    const char* title;
    const char* summary;
    const char* severity;
    const char* status;
    const char* service;
    const char* environment;
    int minutesAgo;
};

constexpr IncidentRow kProdIncidents[] = {
    // alerts
    {"alert", "al_1042", "High 5xx rate on checkout-api",
     "5xx ratio 7.8% over 5 min (threshold 2%) on POST /v1/orders", "critical", "firing", "checkout-api",
     "production", 7},
    {"alert", "al_1041", "p95 latency above 800 ms on payments-gateway",
     "p95 1.42 s for 10 min; upstream acquirer calls are slow", "critical", "firing", "payments-gateway",
     "production", 12},
    {"alert", "al_1040", "Kafka consumer lag above 50k on notifications",
     "notification-worker group lag 83,412 messages and rising", "warning", "acknowledged",
     "notification-worker", "production", 35},
    {"alert", "al_1039", "Disk usage 91% on inventory-db-2", "/var/lib/postgresql at 91% (warning at 85%)",
     "warning", "firing", "inventory-db", "production", 48},
    {"alert", "al_1038", "CrashLoopBackOff in orders-service",
     "4 of 12 pods restarting: OOMKilled after deploy 2024.11.3", "critical", "acknowledged",
     "orders-service", "production", 55},
    {"alert", "al_1037", "TLS certificate for cdn.acme.example expires in 7 days",
     "Renewal job failed twice; certificate expires soon", "info", "firing", "edge-cdn", "production", 360},
    {"alert", "al_1036", "CPU throttling on search-api", "Throttled 38% of CFS periods on 6 pods", "warning",
     "investigating", "search-api", "production", 130},
    {"alert", "al_1035", "Database connections saturated on inventory-db",
     "Pool at 498/500 connections; queries queueing", "critical", "investigating", "inventory-db",
     "production", 25},
    {"alert", "al_1034", "Redis memory fragmentation ratio 1.9",
     "redis-cache primary fragmentation above 1.5", "warning", "resolved", "redis-cache", "production", 190},
    {"alert", "al_1033", "Queue depth growing on email-dispatch", "Depth 12k for 15 min", "warning",
     "resolved", "notification-worker", "production", 1500},
    {"alert", "al_1032", "JVM GC pauses above 2 s on ledger", "Old-gen collections stalled ledger writes",
     "warning", "resolved", "ledger", "production", 2900},
    {"alert", "al_1031", "Login 5xx on auth-service", "5xx ratio 4.1% on POST /login", "critical", "resolved",
     "auth-service", "production", 4300},
    {"alert", "al_1030", "Nightly settlement cron missed its schedule",
     "settlement-batch did not start at 02:00 UTC", "info", "resolved", "ledger", "production", 320},
    {"alert", "al_1029", "Error rate above 1% on web-frontend (staging canary)",
     "Canary 2024.11.4 returns 1.6% errors", "warning", "acknowledged", "web-frontend", "staging", 70},
    {"alert", "al_1028", "Memory above 90% on kafka-broker-3", "Broker heap 93% for 20 min", "warning",
     "resolved", "kafka-cluster", "production", 5800},
    {"alert", "disk/var node 3", "Disk /var full on node 3", "Kubelet evicting pods on node 3", "critical",
     "resolved", "workspace", "", 6100},
    // uptime checks
    {"uptime", "up_2201", "checkout.acme.example is down",
     "3 of 4 regions failing: HTTP 503 from the load balancer", "critical", "firing", "checkout-api",
     "production", 9},
    {"uptime", "up_2200", "status.acme.example slow TLS handshake", "TLS handshake 2.8 s from ap-southeast-2",
     "warning", "acknowledged", "edge-cdn", "production", 95},
    {"uptime", "up_2199", "api.acme.example/health returns 503", "Health check failed from 2 regions",
     "critical", "resolved", "checkout-api", "production", 900},
    {"uptime", "up_2198", "Login page timeout from eu-west-1", "Timed out after 10 s", "warning", "resolved",
     "auth-service", "production", 2000},
    {"uptime", "up_2197", "docs.acme.example is down", "DNS resolution failing (SERVFAIL)", "warning",
     "firing", "web-frontend", "production", 22},
    {"uptime", "up_2196", "Webhook receiver returns 502", "Partner webhooks retried 3 times", "warning",
     "investigating", "orders-service", "production", 64},
    {"uptime", "up_2195", "CDN edge Sydney serving stale content", "Cache age above 2 h", "info", "resolved",
     "edge-cdn", "production", 3100},
    {"uptime", "up_2194", "Payments callback endpoint down", "Acquirer callbacks rejected with 404",
     "critical", "resolved", "payments-gateway", "production", 7000},
    // SLO burns
    {"slo", "slo_4101", "Checkout availability 99.9% burning fast",
     "14.4x burn rate over 1 h; budget 61% left", "critical", "firing", "checkout-api", "production", 15},
    {"slo", "slo_4100", "Login latency SLO slow burn", "2.1x burn over 6 h", "warning", "acknowledged",
     "auth-service", "production", 240},
    {"slo", "slo_4099", "Search availability budget exhausted", "0% budget left for the 28-day window",
     "critical", "investigating", "search-api", "production", 400},
    {"slo", "slo_4098", "Payment success rate below objective", "99.2% against 99.5% objective", "critical",
     "firing", "payments-gateway", "production", 18},
    {"slo", "slo_4097", "Order API latency SLO recovered", "Burn rate back under 1x", "warning", "resolved",
     "orders-service", "production", 1800},
    {"slo", "slo_4096", "Notification delivery SLO slow burn", "1.6x burn over 24 h", "warning", "firing",
     "notification-worker", "production", 300},
    // declared incidents
    {"declared", "inc_3012", "EU card payments failing at checkout",
     "Card authorisations for EU-issued cards fail with acquirer timeout; ~18% of checkouts affected", "P1",
     "investigating", "payments-gateway", "production", 40},
    {"declared", "inc_3011", "Elevated login errors after auth-service deploy",
     "Session cookie change in 2024.11.5 breaks SSO logins for some tenants", "P2", "investigating",
     "auth-service", "production", 150},
    {"declared", "inc_3010", "Partial search outage in us-east",
     "One search shard unavailable; results incomplete", "P2", "mitigated", "search-api", "production", 420},
    {"declared", "inc_3009", "Order confirmation e-mails delayed", "E-mails arrive 20-40 minutes late", "P3",
     "investigating", "notification-worker", "production", 90},
    {"declared", "inc_3008", "Nightly data export produced truncated CSVs",
     "Partner exports of 11 Nov cut off at 65,535 rows", "P2", "postmortem", "ledger", "production", 4400},
    {"declared", "inc_3007", "Status page DNS misconfiguration",
     "status.acme.example pointed at an old origin", "P3", "resolved", "edge-cdn", "production", 8700},
    {"declared", "inc_3006", "Inventory sync lag for marketplace listings", "Stock levels 30 min behind",
     "P4", "resolved", "inventory-db", "production", 10100},
    {"declared", "inc_3005", "Leaked CI token rotated", "A CI token was exposed in a public build log", "P1",
     "resolved", "workspace", "", 13000},
    {"declared", "inc_3004", "Push notification delays on Android", "FCM batches delayed up to 9 minutes",
     "P3", "resolved", "notification-worker", "production", 15800},
    {"declared", "inc_3003", "Drill: regional failover of checkout", "Quarterly failover exercise", "P4",
     "resolved", "checkout-api", "production", 20000},
};

constexpr IncidentRow kStagingIncidents[] = {
    {"alert", "al_501", "Error budget alert on staging gateway", "5xx 3.2% on api-gateway", "warning",
     "firing", "api-gateway", "staging", 14},
    {"alert", "al_500", "Migration job stuck on staging-db", "schema migration 0142 waiting for a lock",
     "critical", "firing", "staging-db", "staging", 31},
    {"alert", "al_499", "Pod evictions in qa namespace", "Node pressure evicted 5 pods", "warning",
     "acknowledged", "qa-runner", "qa", 80},
    {"alert", "al_498", "Feature-flag service latency", "p99 640 ms", "info", "resolved", "flags", "staging",
     600},
    {"alert", "al_497", "Seed data job failed", "fixtures import exited with code 1", "warning", "resolved",
     "staging-db", "staging", 1700},
    {"uptime", "up_801", "staging.acme.example is down", "HTTP 502 from ingress", "critical", "investigating",
     "api-gateway", "staging", 45},
    {"uptime", "up_800", "Preview environments slow", "TTFB 4 s", "warning", "resolved", "preview", "staging",
     2500},
    {"slo", "slo_90", "Staging availability burn", "3x burn over 6 h", "warning", "acknowledged",
     "api-gateway", "staging", 200},
    {"declared", "inc_71", "Release candidate 2024.12 blocked",
     "Integration suite failing on payments contract tests", "P3", "investigating", "payments-gateway",
     "staging", 120},
    {"declared", "inc_70", "Shared test database wiped", "A cleanup script dropped the qa schema", "P2",
     "resolved", "staging-db", "qa", 5000},
};

const char* kAckers[] = {"responder@acme.example", "priya.shah@acme.example", "marco.bianchi@acme.example"};

json entry(const std::string& incId, int n, std::int64_t at, const std::string& kind,
           const std::string& actor, const std::string& summary) {
    json e = {{"id", "tl_" + incId + "_" + std::to_string(n)}, {"ts", isoFromMs(at)}, {"kind", kind}};
    if (!actor.empty()) {
        e["actor"] = actor;
    }
    e["summary"] = summary;
    return e;
}

void buildTimeline(Incident& inc, int index, std::int64_t now) {
    const std::int64_t t0 = inc.startedAt;
    const std::string acker = kAckers[index % 3];
    int n = 0;
    auto at = [&](int minutes) { return std::min(now - 1000, t0 + minutes * kMinute); };
    if (inc.kind == "declared") {
        inc.timeline.push_back(
            entry(inc.id, ++n, t0, "declared", inc.commander, "Incident declared: " + inc.title));
        inc.timeline.push_back(
            entry(inc.id, ++n, at(2), "role_assigned", "Vesperline", "Incident Commander: " + inc.commander));
    } else {
        const std::string source = inc.kind == "alert"    ? "alert rule"
                                   : inc.kind == "uptime" ? "uptime probe eu-west-1"
                                                          : "SLO burn monitor";
        inc.timeline.push_back(entry(inc.id, ++n, t0, "firing", source, inc.summary));
        inc.timeline.push_back(
            entry(inc.id, ++n, at(1), "notified", "paging", "Paged " + acker + " by push and SMS"));
    }
    const std::string& s = inc.status;
    if (s == "firing") {
        return;
    }
    if (inc.kind != "declared") {
        inc.timeline.push_back(
            entry(inc.id, ++n, at(4), "acknowledged", acker, "Acknowledged from Tollvane"));
    }
    if (s == "acknowledged") {
        return;
    }
    inc.timeline.push_back(
        entry(inc.id, ++n, at(9), "note", acker, "Looking at recent deploys and dashboards"));
    if (s == "mitigated" || s == "postmortem") {
        inc.timeline.push_back(
            entry(inc.id, ++n, at(35), "status_changed", acker, "Status changed to mitigated"));
    }
    if (s == "resolved" || s == "postmortem") {
        inc.timeline.push_back(entry(inc.id, ++n, at(47), "resolved",
                                     inc.kind == "declared" ? acker : "auto-resolve",
                                     inc.kind == "declared" ? "Resolved: root cause fixed and verified"
                                                            : "Recovered: condition no longer met"));
    }
    if (s == "postmortem") {
        inc.timeline.push_back(
            entry(inc.id, ++n, at(60), "status_changed", acker, "Status changed to postmortem"));
    }
}

json link(const std::string& id, const std::string& relation, const Incident& peer) {
    return {{"id", id},
            {"relation", relation},
            {"peerKind", peer.kind},
            {"peerId", peer.id},
            {"peerTitle", peer.title},
            {"peerSeverity", peer.severity},
            {"peerStatus", peer.status}};
}

json role(const std::string& id, const std::string& name, const std::string& email) {
    return {{"id", id}, {"roleName", name}, {"assigneeEmail", email}};
}

json task(const std::string& id, const std::string& title, bool done, const std::string& assignee = {}) {
    json t = {{"id", id}, {"title", title}, {"done", done}};
    if (!assignee.empty()) {
        t["assignee"] = assignee;
    }
    return t;
}

json similar(const std::string& id, const std::string& title, const std::string& severity,
             const std::string& reason, int minutes) {
    return {{"id", id},
            {"title", title},
            {"severity", severity},
            {"matchReason", reason},
            {"durationMinutes", minutes}};
}

void seedProdExtras(Workspace& ws, std::int64_t now) {
    Incident& eu = *ws.findDeclared("inc_3012");
    eu.conferenceUrl = "https://meet.jit.si/acme-inc-3012";
    eu.incidentType = "customer_impact";
    eu.roles = {role("role_1", "Incident Commander", "responder@acme.example"),
                role("role_2", "Communications Lead", "priya.shah@acme.example"),
                role("role_3", "Scribe", "dana.kim@acme.example")};
    eu.tasks = {
        task("task_1", "Route EU cards to the secondary acquirer", true, "marco.bianchi@acme.example"),
        task("task_2", "Open a ticket with the acquirer", true, "responder@acme.example"),
        task("task_3", "Post a customer update on the status page", false, "priya.shah@acme.example"),
        task("task_4", "Reconcile failed authorisations for refunds", false)};
    eu.links = {link("lnk_1", "caused_by", *ws.find("alert", "al_1041")),
                link("lnk_2", "related_to", *ws.find("slo", "slo_4098")),
                link("lnk_3", "related_to", *ws.find("uptime", "up_2201"))};
    eu.similar = {similar("inc_2987", "EU card declines after acquirer maintenance", "P1",
                          "Same service and error signature", 74),
                  similar("inc_2710", "3-D Secure challenge timeouts", "P2",
                          "Similar symptoms in payments-gateway", 38)};
    eu.timeline.push_back({{"id", "tl_inc_3012_9"},
                           {"ts", isoFromMs(now - 20 * kMinute)},
                           {"kind", "comms"},
                           {"actor", "priya.shah@acme.example"},
                           {"summary", "Status page: Investigating payment failures for some EU cards"}});

    Incident& login = *ws.findDeclared("inc_3011");
    login.runbookUrl = "https://runbooks.acme.example/auth-service/login-errors";
    login.roles = {role("role_4", "Incident Commander", "priya.shah@acme.example")};
    login.tasks = {task("task_5", "Roll back auth-service to 2024.11.4", false, "priya.shah@acme.example"),
                   task("task_6", "Identify affected tenants", true)};
    login.links = {link("lnk_4", "related_to", *ws.find("slo", "slo_4100"))};
    login.similar = {
        similar("inc_2890", "SSO redirect loop after cookie change", "P2", "Same deploy pattern", 52)};

    Incident& search = *ws.findDeclared("inc_3010");
    search.roles = {role("role_5", "Incident Commander", "marco.bianchi@acme.example")};
    search.tasks = {task("task_7", "Rebuild shard 7 replica", true),
                    task("task_8", "Add shard health alert", false)};
    search.links = {link("lnk_5", "caused_by", *ws.find("slo", "slo_4099"))};

    ws.find("alert", "al_1035")->runbookUrl =
        "https://runbooks.acme.example/inventory-db/connection-saturation";
    ws.find("alert", "al_1042")->links = {link("lnk_6", "duplicate_of", *ws.find("uptime", "up_2201"))};
    ws.findDeclared("inc_3005")->incidentType = "security";
    ws.findDeclared("inc_3005")->incidentMode = "private";
    ws.findDeclared("inc_3003")->incidentMode = "drill";

    ws.templates = json::array({
        {{"id", "tpl_sev1"},
         {"name", "Major outage (SEV1)"},
         {"severity", "P1"},
         {"defaultTasks",
          {"Assign an incident commander", "Open the war room", "Post the first status page update",
           "Page the owning team's secondary", "Start the customer impact log"}}},
        {{"id", "tpl_security"},
         {"name", "Security incident"},
         {"severity", "P1"},
         {"defaultTasks",
          {"Contain: revoke exposed credentials", "Preserve logs and evidence", "Notify the security lead",
           "Assess customer data exposure"}}},
        {{"id", "tpl_degraded"},
         {"name", "Partial degradation"},
         {"severity", "P3"},
         {"defaultTasks", {"Confirm scope and affected customers", "Decide on a status page notice"}}},
    });

    ws.approvals = json::array({
        {{"id", "apr_501"},
         {"actionType", "restart_deployment"},
         {"status", "pending"},
         {"title", "Restart checkout-api deployment"},
         {"incidentKey", "alert:al_1042"},
         {"requestedBy", "AI triage"},
         {"createdAt", isoFromMs(now - 5 * kMinute)},
         {"payload", {{"cluster", "prod-eu-1"}, {"namespace", "checkout"}, {"deployment", "checkout-api"}}}},
        {{"id", "apr_502"},
         {"actionType", "scale_deployment"},
         {"status", "pending"},
         {"title", "Scale payments-gateway to 12 replicas"},
         {"incidentKey", "alert:al_1041"},
         {"requestedBy", "AI triage"},
         {"createdAt", isoFromMs(now - 9 * kMinute)},
         {"payload",
          {{"cluster", "prod-eu-1"},
           {"namespace", "payments"},
           {"deployment", "payments-gateway"},
           {"replicas", 12}}}},
        {{"id", "apr_503"},
         {"actionType", "delete_pod"},
         {"status", "pending"},
         {"title", "Delete a crash-looping orders-service pod"},
         {"incidentKey", "alert:al_1038"},
         {"requestedBy", "AI triage"},
         {"createdAt", isoFromMs(now - 31 * kMinute)},
         {"payload",
          {{"cluster", "prod-us-1"}, {"namespace", "orders"}, {"pod", "orders-service-7c9f8-xk2pq"}}}},
        {{"id", "apr_498"},
         {"actionType", "flush_cache"},
         {"status", "approved"},
         {"title", "Flush redis-cache keys of the pricing namespace"},
         {"incidentKey", "alert:al_1034"},
         {"requestedBy", "AI triage"},
         {"decidedBy", "responder@acme.example"},
         {"createdAt", isoFromMs(now - 3 * kHour)},
         {"payload", {{"cluster", "prod-eu-1"}, {"namespace", "cache"}, {"name", "pricing:*"}}}},
    });

    Incident& export_ = *ws.findDeclared("inc_3008");
    ws.postmortems["incident:inc_3008"] = buildPostmortem(export_, "standard", "", "draft");
    Incident& leak = *ws.findDeclared("inc_3005");
    ws.postmortems["incident:inc_3005"] = buildPostmortem(leak, "security", "", "published");
}

void seedStagingExtras(Workspace& ws, std::int64_t now) {
    Incident& rc = *ws.findDeclared("inc_71");
    rc.roles = {role("role_71", "Incident Commander", "dana.kim@acme.example")};
    rc.tasks = {task("task_71", "Bisect failing contract tests", false, "sam.ortiz@acme.example")};
    rc.similar = {
        similar("inc_55", "Release candidate blocked by flaky e2e suite", "P3", "Same release stage", 180)};
    ws.templates =
        json::array({{{"id", "tpl_release"},
                      {"name", "Release blocker"},
                      {"severity", "P3"},
                      {"defaultTasks", {"Identify the blocking change", "Decide: fix forward or revert"}}}});
    ws.approvals = json::array(
        {{{"id", "apr_71"},
          {"actionType", "rollback_release"},
          {"status", "pending"},
          {"title", "Roll back api-gateway to 2024.11.9"},
          {"incidentKey", "alert:al_501"},
          {"requestedBy", "AI triage"},
          {"createdAt", isoFromMs(now - 12 * kMinute)},
          {"payload", {{"cluster", "staging-1"}, {"namespace", "gateway"}, {"deployment", "api-gateway"}}}}});
}

} // namespace

void seedIncidents(Workspace& ws, std::int64_t now) {
    if (ws.flavour == "empty") {
        return;
    }
    const bool prod = ws.flavour == "prod";
    const IncidentRow* rows = prod ? kProdIncidents : kStagingIncidents;
    const size_t count = prod ? std::size(kProdIncidents) : std::size(kStagingIncidents);
    for (size_t i = 0; i < count; ++i) {
        const IncidentRow& row = rows[i];
        Incident inc;
        inc.kind = row.kind;
        inc.id = row.id;
        inc.title = row.title;
        inc.summary = row.summary;
        inc.severity = row.severity;
        inc.status = row.status;
        inc.service = row.service;
        inc.environment = row.environment;
        inc.startedAt = now - static_cast<std::int64_t>(row.minutesAgo) * kMinute;
        if (inc.kind == "declared") {
            inc.commander = prod ? kAckers[i % 3] : "dana.kim@acme.example";
            inc.incidentType = "infrastructure";
            inc.incidentMode = "standard";
        }
        buildTimeline(inc, static_cast<int>(i), now);
        ws.incidents.push_back(std::move(inc));
    }
    if (prod) {
        ws.find("alert", "al_1040")->snoozedUntil = now + 25 * kMinute;
        seedProdExtras(ws, now);
    } else {
        seedStagingExtras(ws, now);
    }
}

} // namespace vsandbox
