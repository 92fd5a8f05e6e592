// Observability and operations data of the demo workspaces. Telemetry that depends on the
// query window (logs, spans, request series, probe results) is generated per request by
// routes_observe.cpp from the service lists kept here; "_agoMin" fields are ages that are
// turned into times when a list is read, so the demo stays current however long it runs.
#include "state.h"

namespace vsandbox {

namespace {

// Builds one uptime-check object. Every check gets the same 60-second interval and the same three
// probe regions. Only the id, name, url, status and optional service differ. The status is stored
// as given; the callers here pass "up", "down" or "degraded".
json uptime(const char* id, const char* name, const char* url, const char* status, const char* service) {
    json c = {{"id", id},
              {"name", name},
              {"url", url},
              {"status", status},
              {"intervalSeconds", 60},
              {"regions", {"us-east-1", "eu-west-1", "ap-southeast-2"}}};
    // A null service leaves the serviceName key out entirely rather than storing a JSON null, so
    // checks such as chk_docs carry no service key at all.
    if (service != nullptr) {
        c["serviceName"] = service;
    }
    // Returned by value; every caller places the result straight into a json::array literal.
    return c;
}

// Builds one alert-rule object. The id, state, enabled, severity and service keys are always
// present; the name key is present only when the name is non-null.
json alertRule(const char* id, const char* name, const char* state, bool enabled, const char* severity,
               const char* service) {
    json r = {
        {"id", id}, {"state", state}, {"enabled", enabled}, {"severity", severity}, {"service", service}};
    // With a null name the key is absent, as for ar_crashloop_orders and ar_frontend_errors below,
    // so anything reading these objects meets rules that have no name.
    if (name != nullptr) {
        r["name"] = name;
    }
    return r;
}

// Builds one SLO object. The status argument is a whole JSON object taken by value. Passing
// nullptr converts it to a JSON null, which the check below drops, so that SLO has no status key
// (slo_notifications).
json slo(const char* id, const char* name, const char* service, double target, const char* burn,
         json status) {
    json s = {{"id", id}, {"service", service}, {"targetPct", target}, {"burnState", burn}};
    if (name != nullptr) {
        s["name"] = name;
    }
    // The by-value status is moved into the object rather than copied, since it is not used after
    // this point.
    if (!status.is_null()) {
        s["status"] = std::move(status);
    }
    return s;
}

// Builds one security-finding object. The title is optional in the same way as alert-rule and SLO
// names; the other five keys are always set.
json finding(const char* id, const char* title, const char* rule, const char* severity, const char* service,
             const char* status) {
    json f = {{"id", id}, {"rule", rule}, {"severity", severity}, {"service", service}, {"status", status}};
    // A null title leaves the key out, as for fd_4, which then carries only its rule id to
    // describe it.
    if (title != nullptr) {
        f["title"] = title;
    }
    return f;
}

// Fills the production demo workspace. Each field is assigned whole, so running this again
// replaces the lists rather than appending to them. now is used only for fields that hold absolute
// times through isoFromMs; everything else is fixed data or "_agoMin" ages.
void seedObserveProd(Workspace& ws, std::int64_t now) {
    // traffic is a plain scalar kept on the workspace; prod sets 1.0 while staging sets 0.08.
    ws.traffic = 1.0;
    ws.environments = {"production", "staging", "development"};
    // The service fields of most lists below use names from this list. A few references fall
    // outside it, such as the "workspace" service of fd_6 and kafka-cluster in the service
    // catalog.
    ws.services = {"checkout-api", "payments-gateway",    "auth-service", "search-api", "orders-service",
                   "inventory-db", "notification-worker", "web-frontend", "ledger",     "edge-cdn"};
    // Each metric lists its kind, a point count and the aggregations offered for it. The histogram
    // offers percentiles and average, while the counters offer sum and rate.
    ws.explorerMetrics = json::array({
        {{"name", "http.server.requests"},
         {"type", "counter"},
         {"points", 1440},
         {"aggregations", {"sum", "rate"}}},
        {{"name", "http.server.duration"},
         {"type", "histogram"},
         {"points", 1440},
         {"aggregations", {"p50", "p95", "p99", "avg"}}},
        {{"name", "process.cpu.utilization"},
         {"type", "gauge"},
         {"points", 1440},
         {"aggregations", {"avg", "max"}}},
        {{"name", "process.memory.rss"},
         {"type", "gauge"},
         {"points", 1440},
         {"aggregations", {"avg", "max"}}},
        {{"name", "db.client.connections.usage"},
         {"type", "gauge"},
         {"points", 720},
         {"aggregations", {"avg", "max"}}},
        {{"name", "kafka.consumer.lag"},
         {"type", "gauge"},
         {"points", 720},
         {"aggregations", {"max", "last"}}},
        {{"name", "payments.authorisations"},
         {"type", "counter"},
         {"points", 1440},
         {"aggregations", {"sum", "rate"}}},
        {{"name", "queue.depth"},
         {"type", "gauge"},
         {"points", 360},
         {"aggregations", {"avg", "max", "last"}}},
    });
    // Eight checks mixing "up", "down" and "degraded". chk_checkout and chk_api both point at
    // checkout-api, so one service can own several checks, and chk_docs belongs to no service.
    ws.uptimeChecks = json::array({
        uptime("chk_checkout", "Checkout", "https://checkout.acme.example/health", "down", "checkout-api"),
        uptime("chk_api", "Public API", "https://api.acme.example/health", "up", "checkout-api"),
        uptime("chk_login", "Login page", "https://app.acme.example/login", "up", "auth-service"),
        uptime("chk_status", "Status page", "https://status.acme.example", "degraded", "edge-cdn"),
        uptime("chk_docs", "Documentation", "https://docs.acme.example", "down", nullptr),
        uptime("chk_webhooks", "Partner webhooks", "https://hooks.acme.example/ping", "up", "orders-service"),
        uptime("chk_payments_cb", "Payments callback", "https://pay.acme.example/callback/health", "up",
               "payments-gateway"),
        uptime("chk_cdn_syd", "CDN edge Sydney", "https://syd.cdn.acme.example/probe.txt", "up", "edge-cdn"),
    });
    // The three pages cover public, private and internal visibility. isMaster appears in three
    // shapes: true (sp_public), absent (sp_partners) and false (sp_internal). Only sp_public has a
    // customDomain.
    ws.statusPages = json::array({
        {{"id", "sp_public"},
         {"title", "Acme Status"},
         {"slug", "acme"},
         {"customDomain", "status.acme.example"},
         {"isMaster", true},
         {"visibility", "public"}},
        {{"id", "sp_partners"},
         {"title", "Partner API"},
         {"slug", "acme-partners"},
         {"visibility", "private"}},
        {{"id", "sp_internal"},
         {"title", "Internal platform"},
         {"slug", "acme-internal"},
         {"isMaster", false},
         {"visibility", "internal"}},
    });
    // Six rules are firing and four are ok; ar_gc_ledger is the only disabled one. Severities run
    // from P1 to P4. Several of these names reappear word for word as rule names inside the
    // cascades below.
    ws.alertRules = json::array({
        alertRule("ar_5xx_checkout", "checkout-api 5xx ratio", "firing", true, "P1", "checkout-api"),
        alertRule("ar_latency_payments", "payments-gateway p95 latency", "firing", true, "P1",
                  "payments-gateway"),
        alertRule("ar_kafka_lag", "notification consumer lag", "firing", true, "P3", "notification-worker"),
        alertRule("ar_disk_inventory", "inventory-db disk usage", "firing", true, "P2", "inventory-db"),
        alertRule("ar_crashloop_orders", nullptr, "firing", true, "P1", "orders-service"),
        alertRule("ar_tls_expiry", "TLS certificate expiry", "firing", true, "P4", "edge-cdn"),
        alertRule("ar_cpu_search", "search-api CPU throttling", "ok", true, "P3", "search-api"),
        alertRule("ar_gc_ledger", "ledger GC pauses", "ok", false, "P3", "ledger"),
        alertRule("ar_login_5xx", "auth-service login 5xx", "ok", true, "P1", "auth-service"),
        alertRule("ar_frontend_errors", nullptr, "ok", true, "P2", "web-frontend"),
    });
    // targetPct and status.sliPct are percentages. For the "fast" and "slow" entries the status
    // firing key matches burnState. slo_search_avail instead pairs burnState "exhausted" with
    // firing "none" and budgetRemainingPct 0.0. slo_orders_latency has a status without a firing
    // key, and slo_notifications has no status at all.
    ws.slos = json::array({
        slo("slo_checkout_avail", "Checkout availability", "checkout-api", 99.9, "fast",
            {{"sliPct", 99.41}, {"budgetRemainingPct", 61.2}, {"firing", "fast"}}),
        slo("slo_login_latency", "Login p95 under 400 ms", "auth-service", 99.0, "slow",
            {{"sliPct", 98.7}, {"budgetRemainingPct", 34.0}, {"firing", "slow"}}),
        slo("slo_search_avail", "Search availability", "search-api", 99.5, "exhausted",
            {{"sliPct", 99.1}, {"budgetRemainingPct", 0.0}, {"firing", "none"}}),
        slo("slo_payment_success", "Payment success rate", "payments-gateway", 99.5, "fast",
            {{"sliPct", 99.2}, {"budgetRemainingPct", 12.5}, {"firing", "fast"}}),
        slo("slo_orders_latency", nullptr, "orders-service", 99.0, "ok",
            {{"sliPct", 99.6}, {"budgetRemainingPct", 88.0}}),
        slo("slo_notifications", "Notification delivery under 60 s", "notification-worker", 98.0, "slow",
            nullptr),
    });
    // Severities range from critical to low. The statuses open, in_progress, resolved and
    // suppressed each appear at least once.
    ws.findings = json::array({
        finding("fd_1", "Public S3 bucket with export files", "storage.public-bucket", "critical", "ledger",
                "open"),
        finding("fd_2", "Container runs as root", "k8s.run-as-root", "high", "orders-service", "open"),
        finding("fd_3", "TLS 1.0 enabled on legacy endpoint", "tls.legacy-protocol", "high", "edge-cdn",
                "open"),
        finding("fd_4", nullptr, "deps.cve-2024-3094", "critical", "auth-service", "in_progress"),
        finding("fd_5", "Secrets in environment variables", "k8s.env-secrets", "medium", "checkout-api",
                "open"),
        finding("fd_6", "MFA not enforced for 3 admins", "iam.mfa-admins", "high", "workspace", "open"),
        finding("fd_7", "Outdated base image", "image.stale-base", "low", "search-api", "resolved"),
        finding("fd_8", "Unused IAM access key", "iam.stale-key", "medium", "payments-gateway", "suppressed"),
    });
    // Cascade groups vary in shape. Some list affected services in a "services" array and some in
    // a single "service" string; cg_2 has both and cg_4 has neither. environment and rules are
    // optional too: cg_3 lacks environment, cg_5 lacks rules, and cg_3's rules array mixes objects
    // with a bare string. The _agoMin values 12, 45, 300, 900 and 2000 place the groups from
    // twelve minutes to over a day before read time.
    ws.cascades = json::array({
        {{"id", "cg_1"},
         {"status", "firing"},
         {"services", {"checkout-api", "payments-gateway", "  "}},
         {"alertCount", 5},
         {"environment", "production"},
         {"_agoMin", 12},
         {"rules",
          {{{"name", "checkout-api 5xx ratio"}},
           {{"name", "payments-gateway p95 latency"}},
           {{"name", "Checkout availability burn"}},
           {{"name", "Payment success rate"}},
           {{"name", "checkout uptime"}}}}},
        {{"id", "cg_2"},
         {"status", "firing"},
         {"services", {"inventory-db"}},
         {"service", "inventory-db "},
         {"alertCount", 2},
         {"environment", "production"},
         {"_agoMin", 45},
         {"rules", {{{"name", "inventory-db disk usage"}}, {{"name", "inventory-db connections"}}}}},
        {{"id", "cg_3"},
         {"status", "resolved"},
         {"service", "notification-worker"},
         {"alertCount", 1},
         {"_agoMin", 300},
         {"rules", {{{"name", "notification consumer lag"}}, "not-a-rule", {{"name", ""}}}}},
        {{"id", "cg_4"},
         {"status", "resolved"},
         {"alertCount", 3},
         {"environment", "  "},
         {"_agoMin", 900},
         {"rules", {{{"name", "node 3 disk"}}, {{"name", "kubelet evictions"}}, {{"name", "pod restarts"}}}}},
        {{"id", "cg_5"},
         {"status", "resolved"},
         {"services", {"auth-service", "web-frontend"}},
         {"alertCount", 4},
         {"environment", "production"},
         {"_agoMin", 2000}},
    });
    // Each change event carries an _agoMin age and an _style tag with one of two values. ce_5 has
    // no source and an empty commitSha, and ce_6 has neither service nor commitSha. The list is
    // not in time order: ce_5 at 75 minutes follows ce_4 at 300.
    ws.changeEvents = json::array({
        {{"id", "ce_1"},
         {"source", "deploy"},
         {"summary", "checkout-api 2024.11.6 rolled out"},
         {"commitSha", "9f3c2e1"},
         {"service", "checkout-api"},
         {"environment", "production"},
         {"_agoMin", 11},
         {"_style", "atMs"}},
        {{"id", "ce_2"},
         {"source", "feature_flag"},
         {"summary", "Enabled flag eu-card-routing-v2 for 50%"},
         {"service", "payments-gateway"},
         {"environment", "production"},
         {"_agoMin", 43},
         {"_style", "occurredAt"}},
        {{"id", "ce_3"},
         {"source", "deploy"},
         {"summary", "auth-service 2024.11.5 rolled out"},
         {"commitSha", "c0ffee7"},
         {"service", "auth-service"},
         {"environment", "production"},
         {"_agoMin", 155},
         {"_style", "occurredAt"}},
        {{"id", "ce_4"},
         {"source", "config"},
         {"summary", "Raised inventory-db max_connections to 500"},
         {"service", "inventory-db"},
         {"environment", "production"},
         {"_agoMin", 300},
         {"_style", "atMs"}},
        {{"id", "ce_5"},
         {"summary", "web-frontend canary 2024.11.4"},
         {"commitSha", ""},
         {"service", "web-frontend"},
         {"environment", "staging"},
         {"_agoMin", 75},
         {"_style", "atMs"}},
        {{"id", "ce_6"},
         {"source", "infrastructure"},
         {"summary", "Node pool prod-eu-1-b upgraded to 1.29"},
         {"environment", "production"},
         {"_agoMin", 700},
         {"_style", "occurredAt"}},
        {{"id", "ce_7"},
         {"source", "deploy"},
         {"summary", "ledger 2024.11.2 rolled out"},
         {"commitSha", "4a1b9d0"},
         {"service", "ledger"},
         {"environment", "production"},
         {"_agoMin", 2600},
         {"_style", "atMs"}},
    });
    // Per-minute rates named by their keys. Staging uses smaller figures, and the fallback branch
    // in seedObserve sets all three to zero.
    ws.carbon = {{"gramsPerMinute", 412.0}, {"embodiedPerMinute", 96.0}, {"kwhPerMinute", 1.35}};
    // The dev schedule covers every namespace through "*". sl_preview is enabled but in dry-run
    // mode, and sl_batch is disabled.
    ws.sleepSchedules = json::array({
        {{"id", "sl_dev_nights"},
         {"name", "Dev clusters overnight"},
         {"cluster", "dev-eu-1"},
         {"namespace", "*"},
         {"enabled", true},
         {"dryRun", false}},
        {{"id", "sl_preview"},
         {"name", "Preview environments weekends"},
         {"cluster", "staging-1"},
         {"namespace", "preview"},
         {"enabled", true},
         {"dryRun", true}},
        {{"id", "sl_batch"},
         {"name", "Batch analytics"},
         {"cluster", "prod-us-1"},
         {"namespace", "analytics"},
         {"enabled", false},
         {"dryRun", false}},
    });
    // Responders run from the highest burnoutScore (78, "high") to the lowest (12, "low"), and the
    // risk label falls in the same order as the score. In every entry offHoursPages and
    // weekendPages are each no larger than totalPages.
    ws.responders = json::array({
        {{"email", "responder@acme.example"},
         {"burnoutRisk", "high"},
         {"burnoutScore", 78},
         {"totalPages", 46},
         {"offHoursPages", 19},
         {"weekendPages", 7},
         {"estimatedResponseMinutes", 3.4}},
        {{"email", "priya.shah@acme.example"},
         {"burnoutRisk", "elevated"},
         {"burnoutScore", 55},
         {"totalPages", 31},
         {"offHoursPages", 12},
         {"weekendPages", 2},
         {"estimatedResponseMinutes", 4.1}},
        {{"email", "marco.bianchi@acme.example"},
         {"burnoutRisk", "moderate"},
         {"burnoutScore", 34},
         {"totalPages", 18},
         {"offHoursPages", 5},
         {"weekendPages", 6},
         {"estimatedResponseMinutes", 6.8}},
        {{"email", "dana.kim@acme.example"},
         {"burnoutRisk", "low"},
         {"burnoutScore", 12},
         {"totalPages", 6},
         {"offHoursPages", 1},
         {"weekendPages", 0},
         {"estimatedResponseMinutes", 9.5}},
    });
    // Unlike the _agoMin ages, these times are computed from now once, when this function runs.
    // mw_1 is a two-hour window from 20 to 22 hours after now. mw_2 spells its keys in snake_case
    // and has only an end time, three hours after now. mw_3 has an empty startsAt and ends 90
    // minutes after now.
    ws.maintenanceWindows = json::array({
        {{"id", "mw_1"},
         {"entityType", "service"},
         {"entityId", "ledger"},
         {"reason", "Quarterly database upgrade"},
         {"startsAt", isoFromMs(now + 20 * kHour)},
         {"endsAt", isoFromMs(now + 22 * kHour)}},
        {{"id", "mw_2"},
         {"entity_type", "cluster"},
         {"entity_id", "staging-1"},
         {"reason", "Node pool rotation"},
         {"ends_at", isoFromMs(now + 3 * kHour)}},
        {{"id", "mw_3"},
         {"entityType", "host"},
         {"entityId", "inventory-db-2"},
         {"reason", "Disk expansion"},
         {"startsAt", ""},
         {"endsAt", isoFromMs(now + 90 * kMinute)}},
    });
    // Triggers and steps are objects keyed by "kind". wf_restart is disabled and carries an extra
    // _failsTest flag, while wf_digest has neither a trigger nor steps.
    ws.workflows = json::array({
        {{"id", "wf_triage"},
         {"name", "Auto-triage critical alerts"},
         {"enabled", true},
         {"trigger", {{"kind", "alert_fired"}}},
         {"steps", {{{"kind", "ai_investigate"}}, {{"kind", "post_slack"}}, {{"kind", "page_on_call"}}}}},
        {{"id", "wf_statuspage"},
         {"name", "Draft status page update for P1"},
         {"enabled", true},
         {"trigger", {{"kind", "incident_declared"}}},
         {"steps", {{{"kind", "draft_status_update"}}}}},
        {{"id", "wf_restart"},
         {"name", "Restart crash-looping pods"},
         {"enabled", false},
         {"trigger", {{"kind", "alert_fired"}}},
         {"steps", {{{"kind", "approval"}}, {{"kind", "kubectl_rollout_restart"}}}},
         {"_failsTest", true}},
        {{"id", "wf_digest"}, {"name", "Weekly reliability digest"}, {"enabled", true}},
    });
    // Runs are ordered newest first: wr_3 at 7 minutes, wr_2 at 40 minutes and wr_1 at 5 hours
    // before now. wr_2 lacks workflowName and startedAt. wr_1 uses the status "ok" where wr_3 uses
    // "succeeded".
    ws.workflowRuns = json::array({
        {{"id", "wr_3"},
         {"workflowId", "wf_triage"},
         {"workflowName", "Auto-triage critical alerts"},
         {"status", "succeeded"},
         {"startedAt", isoFromMs(now - 7 * kMinute)},
         {"createdAt", isoFromMs(now - 7 * kMinute)}},
        {{"id", "wr_2"},
         {"workflowId", "wf_statuspage"},
         {"status", "failed"},
         {"createdAt", isoFromMs(now - 40 * kMinute)}},
        {{"id", "wr_1"},
         {"workflowId", "wf_triage"},
         {"workflowName", "Auto-triage critical alerts"},
         {"status", "ok"},
         {"startedAt", isoFromMs(now - 5 * kHour)},
         {"createdAt", isoFromMs(now - 5 * kHour)}},
    });
    // Commands are templates with {{...}} placeholders. requiresApproval is set for the restart
    // and vacuum jobs but not for the cache flush.
    ws.automationJobs = json::array({
        {{"id", "job_restart"},
         {"name", "Rolling restart"},
         {"runnerKind", "kubernetes"},
         {"targetHost", "prod-eu-1"},
         {"runnerGroup", "k8s-prod"},
         {"requiresApproval", true},
         {"command", "kubectl rollout restart deployment/{{deployment}} -n {{namespace}}"}},
        {{"id", "job_cache"},
         {"name", "Flush CDN cache"},
         {"runnerKind", "http"},
         {"targetHost", "cdn-api.acme.example"},
         {"runnerGroup", "edge"},
         {"requiresApproval", false},
         {"command", "POST /purge?path={{path}}"}},
        {{"id", "job_vacuum"},
         {"name", "Vacuum inventory-db"},
         {"runnerKind", "ssh"},
         {"targetHost", "inventory-db-2.internal"},
         {"runnerGroup", "databases"},
         {"requiresApproval", true},
         {"command", "psql -c 'VACUUM (ANALYZE) {{table}}'"}},
    });
    // Each run stores its job's command with the placeholders already filled. For example, jr_2
    // turns job_restart's "deployment/{{deployment}} -n {{namespace}}" into
    // "deployment/orders-service -n orders". Runs are newest first (18 minutes, 3 hours and 2 days
    // before now). jr_2, still awaiting approval, has no stdout or stderr, and jr_0 has no
    // jobName.
    ws.automationRuns = json::array({
        {{"id", "jr_2"},
         {"jobId", "job_restart"},
         {"jobName", "Rolling restart"},
         {"status", "awaiting_approval"},
         {"renderedCommand", "kubectl rollout restart deployment/orders-service -n orders"},
         {"requestedBy", "priya.shah@acme.example"},
         {"createdAt", isoFromMs(now - 18 * kMinute)}},
        {{"id", "jr_1"},
         {"jobId", "job_cache"},
         {"jobName", "Flush CDN cache"},
         {"status", "succeeded"},
         {"renderedCommand", "POST /purge?path=/assets/*"},
         {"stdout", "purged 1,284 objects in 2.1 s\n"},
         {"stderr", ""},
         {"createdAt", isoFromMs(now - 3 * kHour)}},
        {{"id", "jr_0"},
         {"jobId", "job_vacuum"},
         {"status", "failed"},
         {"renderedCommand", "psql -c 'VACUUM (ANALYZE) listings'"},
         {"stdout", ""},
         {"stderr", "ERROR: canceling statement due to lock timeout\n"},
         {"createdAt", isoFromMs(now - 2 * kDay)}},
    });
    // Each dueAt is fixed relative to now at seeding. fu_1 and fu_4 are already past due, by two
    // days and one day. fu_3 is past due but done, and fu_2 and fu_5 fall 5 and 12 days ahead.
    // ownerEmail, externalKey and incidentId are each missing from at least one entry.
    ws.followUps = json::array({
        {{"id", "fu_1"},
         {"title", "Add canary stage for auth-service deploys"},
         {"priority", "P1"},
         {"status", "open"},
         {"ownerEmail", "priya.shah@acme.example"},
         {"externalKey", "OPS-412"},
         {"incidentId", "inc_3011"},
         {"dueAt", isoFromMs(now - 2 * kDay)}},
        {{"id", "fu_2"},
         {"title", "Alert on export row counts"},
         {"priority", "P2"},
         {"status", "open"},
         {"ownerEmail", "responder@acme.example"},
         {"incidentId", "inc_3008"},
         {"dueAt", isoFromMs(now + 5 * kDay)}},
        {{"id", "fu_3"},
         {"title", "Rotate all CI tokens quarterly"},
         {"priority", "P1"},
         {"status", "done"},
         {"externalKey", "SEC-88"},
         {"incidentId", "inc_3005"},
         {"dueAt", isoFromMs(now - 10 * kDay)}},
        {{"id", "fu_4"},
         {"title", "Document search shard rebuild"},
         {"priority", "P3"},
         {"status", "open"},
         {"incidentId", "inc_3010"},
         {"dueAt", isoFromMs(now - 1 * kDay)}},
        {{"id", "fu_5"},
         {"title", "Load-test the secondary acquirer route"},
         {"priority", "P2"},
         {"status", "open"},
         {"ownerEmail", "marco.bianchi@acme.example"},
         {"externalKey", "PAY-77"},
         {"dueAt", isoFromMs(now + 12 * kDay)}},
    });
    // Tiers run from 1 to 3. Every entry has an upstreamServices array, sometimes empty, and it
    // may name things outside ws.services, such as kafka-cluster. team and ownerEmail are optional
    // per entry.
    ws.serviceCatalog = json::array({
        {{"id", "svc_checkout"},
         {"name", "checkout-api"},
         {"tier", 1},
         {"team", "Checkout"},
         {"ownerEmail", "responder@acme.example"},
         {"upstreamServices", {"payments-gateway", "inventory-db", "auth-service"}}},
        {{"id", "svc_payments"},
         {"name", "payments-gateway"},
         {"tier", 1},
         {"team", "Payments"},
         {"ownerEmail", "priya.shah@acme.example"},
         {"upstreamServices", {"ledger"}}},
        {{"id", "svc_auth"},
         {"name", "auth-service"},
         {"tier", 1},
         {"team", "Identity"},
         {"upstreamServices", json::array()}},
        {{"id", "svc_search"},
         {"name", "search-api"},
         {"tier", 2},
         {"team", "Discovery"},
         {"upstreamServices", {"inventory-db"}}},
        {{"id", "svc_notify"},
         {"name", "notification-worker"},
         {"tier", 3},
         {"ownerEmail", "marco.bianchi@acme.example"},
         {"upstreamServices", {"kafka-cluster"}}},
        {{"id", "svc_ledger"},
         {"name", "ledger"},
         {"tier", 2},
         {"team", "Finance platform"},
         {"upstreamServices", json::array()}},
    });
    // approvedBy holds the approvers who have already signed. cr_2 is still pending with one of
    // its two approvers, cr_4 is approved by its only approver, and cr_1 is pending with none.
    // cr_3 is a draft with no approvers and no environment.
    ws.changeRequests = json::array({
        {{"id", "cr_1"},
         {"title", "Fail over EU card routing to the secondary acquirer"},
         {"service", "payments-gateway"},
         {"environment", "production"},
         {"changeType", "emergency"},
         {"riskLevel", "high"},
         {"status", "pending_approval"},
         {"approvedBy", json::array()},
         {"approvers", {"responder@acme.example"}},
         {"requesterEmail", "marco.bianchi@acme.example"}},
        {{"id", "cr_2"},
         {"title", "Raise inventory-db max_connections to 800"},
         {"service", "inventory-db"},
         {"environment", "production"},
         {"changeType", "normal"},
         {"riskLevel", "medium"},
         {"status", "pending_approval"},
         {"approvedBy", {"dana.kim@acme.example"}},
         {"approvers", {"dana.kim@acme.example", "responder@acme.example"}},
         {"requesterEmail", "priya.shah@acme.example"}},
        {{"id", "cr_3"},
         {"title", "Enable HTTP/3 on the CDN"},
         {"service", "edge-cdn"},
         {"changeType", "standard"},
         {"riskLevel", "low"},
         {"status", "draft"},
         {"approvedBy", json::array()},
         {"approvers", json::array()},
         {"requesterEmail", "dana.kim@acme.example"}},
        {{"id", "cr_4"},
         {"title", "Upgrade ledger JVM to 21"},
         {"service", "ledger"},
         {"environment", "production"},
         {"changeType", "normal"},
         {"riskLevel", "medium"},
         {"status", "approved"},
         {"approvedBy", {"responder@acme.example"}},
         {"approvers", {"responder@acme.example"}},
         {"requesterEmail", "dana.kim@acme.example"}},
    });
}

// Fills the smaller staging workspace with one or two entries per list. It sets only some of the
// fields that prod sets. sleepSchedules, maintenanceWindows, workflowRuns, automationJobs,
// automationRuns and changeRequests are not assigned here, so they keep whatever the workspace
// held before the call.
void seedObserveStaging(Workspace& ws, std::int64_t now) {
    ws.traffic = 0.08;
    ws.environments = {"staging", "qa", "preview"};
    // payments-gateway appears in this list as well as in prod's.
    ws.services = {"api-gateway", "staging-db", "flags", "qa-runner", "payments-gateway"};
    // Same two metric names as prod, but with 240 points instead of 1440 and fewer aggregations.
    ws.explorerMetrics = json::array({
        {{"name", "http.server.requests"},
         {"type", "counter"},
         {"points", 240},
         {"aggregations", {"sum", "rate"}}},
        {{"name", "http.server.duration"},
         {"type", "histogram"},
         {"points", 240},
         {"aggregations", {"p95", "avg"}}},
    });
    // chk_preview passes a null service, so it has no serviceName key.
    ws.uptimeChecks = json::array({
        uptime("chk_staging", "Staging app", "https://staging.acme.example/health", "down", "api-gateway"),
        uptime("chk_preview", "Preview router", "https://preview.acme.example", "up", nullptr),
    });
    ws.statusPages = json::array({{{"id", "sp_staging"},
                                   {"title", "Staging status"},
                                   {"slug", "acme-staging"},
                                   {"visibility", "internal"}}});
    // Both staging rules are firing, and their names reappear as the rules of cg_51.
    ws.alertRules =
        json::array({alertRule("ar_gw_5xx", "api-gateway 5xx", "firing", true, "P3", "api-gateway"),
                     alertRule("ar_migrations", "Stuck migrations", "firing", true, "P2", "staging-db")});
    // burnState "slow" matches status.firing "slow"; the SLI of 98.2 sits below the 99.0 target.
    ws.slos = json::array({slo("slo_staging_avail", "Staging availability", "api-gateway", 99.0, "slow",
                               {{"sliPct", 98.2}, {"budgetRemainingPct", 40.0}, {"firing", "slow"}})});
    ws.findings = json::array(
        {finding("fd_51", "Debug endpoints exposed", "http.debug-endpoint", "high", "api-gateway", "open")});
    // cg_51 uses the services-array shape with an environment. Its _agoMin of 30 places it half an
    // hour before read time.
    ws.cascades = json::array({{{"id", "cg_51"},
                                {"status", "firing"},
                                {"services", {"api-gateway", "staging-db"}},
                                {"alertCount", 2},
                                {"environment", "staging"},
                                {"_agoMin", 30},
                                {"rules", {{{"name", "api-gateway 5xx"}}, {{"name", "Stuck migrations"}}}}}});
    // A single deploy event, 20 minutes old at read time, tagged with the same "atMs" _style as
    // several prod events.
    ws.changeEvents = json::array({{{"id", "ce_51"},
                                    {"source", "deploy"},
                                    {"summary", "api-gateway 2024.12-rc1"},
                                    {"commitSha", "77aa0b1"},
                                    {"service", "api-gateway"},
                                    {"environment", "staging"},
                                    {"_agoMin", 20},
                                    {"_style", "atMs"}}});
    ws.carbon = {{"gramsPerMinute", 31.0}, {"embodiedPerMinute", 8.0}, {"kwhPerMinute", 0.1}};
    ws.responders = json::array({{{"email", "sam.ortiz@acme.example"},
                                  {"burnoutRisk", "low"},
                                  {"burnoutScore", 9},
                                  {"totalPages", 4},
                                  {"offHoursPages", 0},
                                  {"weekendPages", 0},
                                  {"estimatedResponseMinutes", 12.0}}});
    // Due three days after now, computed once when this function runs.
    ws.followUps = json::array({{{"id", "fu_51"},
                                 {"title", "Make contract tests deterministic"},
                                 {"priority", "P3"},
                                 {"status", "open"},
                                 {"ownerEmail", "sam.ortiz@acme.example"},
                                 {"dueAt", isoFromMs(now + 3 * kDay)}}});
    ws.serviceCatalog = json::array({{{"id", "svc_gw"},
                                      {"name", "api-gateway"},
                                      {"tier", 2},
                                      {"team", "Platform"},
                                      {"upstreamServices", {"staging-db", "flags"}}}});
    // wf_nightly uses a schedule trigger, whereas prod's workflows that have a trigger use alert
    // or incident kinds.
    ws.workflows = json::array({{{"id", "wf_nightly"},
                                 {"name", "Nightly environment reset"},
                                 {"enabled", true},
                                 {"trigger", {{"kind", "schedule"}}},
                                 {"steps", {{{"kind", "run_job"}}}}}});
}

} // namespace

// Chooses the seed by ws.flavour and passes now through for the fields that store absolute times.
// Only "prod" and "staging" get full data; any other flavour gets one environment and zeroed
// carbon.
void seedObserve(Workspace& ws, std::int64_t now) {
    if (ws.flavour == "prod") {
        seedObserveProd(ws, now);
    } else if (ws.flavour == "staging") {
        seedObserveStaging(ws, now);
    } else {
        // This branch assigns only environments and carbon. Every other list, and traffic, stays
        // as the workspace already had it.
        ws.environments = {"production"};
        ws.carbon = {{"gramsPerMinute", 0.0}, {"embodiedPerMinute", 0.0}, {"kwhPerMinute", 0.0}};
    }
}

} // namespace vsandbox
