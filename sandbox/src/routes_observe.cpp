// Observability reads: query limits, environments, request overview, metrics, log and span
// search, uptime checks, status pages, alert rules, SLOs, findings, alert cascades, change
// feeds, applications, carbon and sleep schedules. Window-dependent telemetry is generated
// deterministically from the workspace's services, so repeated reads agree.
#include "router.h"

#include <algorithm>
#include <cmath>

namespace vsandbox {

namespace {

// Wraps a single value as the only member of the reply body, under the given key.
Reply observeReply(const char* key, json value) {
    Reply r;
    r.body = {{key, std::move(value)}};
    return r;
}

// Share of traffic of an environment: the workspace's first environment carries it all.
double envScale(const Workspace& ws, const std::string& env) {
    // An empty environment name means no environment filter, so the full traffic share applies.
    if (env.empty()) {
        return 1.0;
    }
    for (size_t i = 0; i < ws.environments.size(); ++i) {
        if (ws.environments[i] == env) {
            // Position in the workspace's environment list picks the share: index 0 gives 1.0,
            // index 1 gives 0.12, and every later index gives 0.03.
            return i == 0 ? 1.0 : (i == 1 ? 0.12 : 0.03);
        }
    }
    // A name that is not in the list gets 0, which callers treat as an environment with no
    // telemetry.
    return 0.0;
}

// An empty filter returns every service in workspace order. A name that is not a workspace service
// returns an empty list, not an error.
std::vector<std::string> servicesFor(const Workspace& ws, const std::string& service) {
    std::vector<std::string> out;
    for (const auto& s : ws.services) {
        if (service.empty() || s == service) {
            out.push_back(s.get<std::string>());
        }
    }
    return out;
}

// Error ratio and latency factor of a service at an instant, raised while incidents are open.
std::pair<double, double> health(const Workspace& ws, const std::string& service, std::int64_t at) {
    // The baseline error ratio is 0.002 plus a share of 0.004 that depends on the service name, so
    // each service has a stable resting error rate.
    double errors = 0.002 + noise(service, 7) * 0.004;
    double latency = 1.0;
    // Only incidents that are active and had started by `at` count, so earlier buckets in a series
    // show health from before the incident. Taking the max means overlapping incidents do not
    // compound: critical or P1 gives 6% errors and 3.2x latency, any other severity gives 1.5% and
    // 1.6x.
    for (const auto& inc : ws.incidents) {
        if (inc.service == service && inc.active() && inc.startedAt <= at) {
            const bool critical = inc.severity == "critical" || inc.severity == "P1";
            errors = std::max(errors, critical ? 0.06 : 0.015);
            latency = std::max(latency, critical ? 3.2 : 1.6);
        }
    }
    return {errors, latency};
}

// Message pools are picked by noise-scaled indexes. Info lines combine a route with an info
// message; warn and error lines use their pool alone.
const char* const kInfo[] = {"request completed",
                             "cache hit ratio 0.93",
                             "worker heartbeat ok",
                             "processed batch of 250 events",
                             "feature flag evaluation cached",
                             "connection established to primary"};
const char* const kWarn[] = {"slow query took 812 ms", "retrying upstream call (attempt 2 of 3)",
                             "connection pool at 90% of capacity", "request queue above soft limit"};
const char* const kError[] = {"upstream timeout after 5000 ms", "HTTP 503 from dependency",
                              "container exceeded its memory limit",
                              "deadlock detected; transaction rolled back"};
const char* const kRoutes[] = {"GET /v1/orders", "POST /v1/checkout",
                               "GET /v1/search", "POST /v1/payments/authorise",
                               "GET /health",    "POST /v1/login"};

// One synthetic log line. `style` (0 to 2) selects the field naming that searchLogs and
// searchSpans give the line in their output.
struct LogLineGen {
    std::int64_t at;
    std::string service;
    std::string level;
    std::string message;
    std::string traceId;
    int style;
};

// Walks 20-second slots backward from `to` and emits at most one line per service per slot. Each
// line is offset into its slot by (service index × 1733) mod 20000 ms, so it stays inside its
// slot. The result is sorted newest first and cut to `limit`. Because the slot, service and
// environment fully decide each line, repeated calls over the same window return identical lines.
std::vector<LogLineGen> generateLogs(const Workspace& ws, std::int64_t from, std::int64_t to,
                                     const std::string& env, const std::string& service, size_t limit) {
    std::vector<LogLineGen> lines;
    const double scale = envScale(ws, env);
    // An unknown environment yields no lines at all.
    if (scale <= 0.0) {
        return lines;
    }
    const auto services = servicesFor(ws, service);
    constexpr std::int64_t step = 20'000;
    std::int64_t slot = to / step;
    // Roughly twice the limit is gathered before sorting; the cap is only checked between slots,
    // so one slot can push past it. Keeping slot starts down to from - step visits the slot that
    // contains `from`. For example, with from = 95,000, slot 4 (80,000) is visited and lines below
    // 95,000 are dropped at the check below; slot 3 (60,000) ends the loop.
    while (lines.size() < limit * 2 + 8 && slot * step >= from - step) {
        for (size_t i = 0; i < services.size(); ++i) {
            const std::string& svc = services[i];
            // Example: with to = 100,000, slot 5 puts service 1 at 101,733, which is past `to` and
            // skipped. That service's line for the window first appears in slot 4, at 81,733.
            const std::int64_t at = slot * step + static_cast<std::int64_t>(i * 1733 % step);
            if (at > to || at < from) {
                continue;
            }
            // The roll is keyed on service plus environment and the slot, so a given environment
            // always gets the same level for a slot. An empty environment, as used by logsAround,
            // rolls differently from "production".
            const double roll = noise(svc + env, slot);
            // Scaling the error ratio by 6 gives an error share of 0.012 to 0.036 at baseline and
            // 0.36 under a critical incident. The next 0.12 of the roll range becomes warn, and
            // info rolls above 0.95 become debug.
            const double errorShare = health(ws, svc, at).first * 6;
            LogLineGen l;
            l.at = at;
            l.service = svc;
            if (roll < errorShare) {
                l.level = "error";
                // Message picks use the noise offsets slot+1 to slot+4, separate from the level
                // roll, so the wording varies independently of the level.
                l.message = kError[static_cast<size_t>(noise(svc, slot + 1) * std::size(kError))];
            } else if (roll < errorShare + 0.12) {
                l.level = "warn";
                l.message = kWarn[static_cast<size_t>(noise(svc, slot + 2) * std::size(kWarn))];
            } else {
                l.level = roll > 0.95 ? "debug" : "info";
                l.message =
                    std::string(kRoutes[static_cast<size_t>(noise(svc, slot + 3) * std::size(kRoutes))]) +
                    " " + kInfo[static_cast<size_t>(noise(svc, slot + 4) * std::size(kInfo))];
            }
            // The trace id depends only on the service and the slot, not the environment, so the
            // same slot in different environments shares an id.
            l.traceId = hexId(svc, slot);
            // Style rotates with the slot and the service index, so neighbouring lines come out in
            // different formats.
            l.style = static_cast<int>((slot + static_cast<std::int64_t>(i)) % 3);
            lines.push_back(l);
        }
        --slot;
    }
    std::sort(lines.begin(), lines.end(),
              [](const LogLineGen& a, const LogLineGen& b) { return a.at > b.at; });
    if (lines.size() > limit) {
        lines.resize(limit);
    }
    return lines;
}

int windowFromBody(const Ctx& c, const char* signal) {
    // An absent "minutes" defaults to 60. The value must be an integer of at least 1 and no more
    // than the workspace's window limit for this signal; otherwise the request is rejected with
    // 400.
    const json v = c.body.value("minutes", json(60));
    const int max = maxWindowMinutes(c, signal);
    if (!v.is_number_integer() || v.get<int>() < 1) {
        fail(400, "minutes must be a whole number of minutes");
    }
    if (v.get<int>() > max) {
        fail(400, "The query window exceeds this workspace's limit of " + std::to_string(max) +
                      " minutes for " + signal);
    }
    return v.get<int>();
}

int limitFromBody(const Ctx& c) {
    // An absent "limit" defaults to 100; accepted values are whole numbers from 1 to 1000.
    const json v = c.body.value("limit", json(100));
    if (!v.is_number_integer() || v.get<int>() < 1 || v.get<int>() > 1000) {
        fail(400, "limit must be a whole number from 1 to 1000");
    }
    return v.get<int>();
}

Reply searchLogs(Ctx& c) {
    requireObject(c);
    const int minutes = windowFromBody(c, "logs");
    const int limit = limitFromBody(c);
    // The environment defaults to production. An empty service means all services.
    const std::string env = optString(c.body, "env", "production");
    const std::string service = optString(c.body, "service");
    json logs = json::array();
    for (const auto& l :
         generateLogs(*c.ws, c.now - minutes * kMinute, c.now, env, service, static_cast<size_t>(limit))) {
        json line;
        // Field names follow the line's style: style 0 uses t/level/body plus traceId, style 1
        // uses timestamp/severity/message with no trace id, and style 2 uses timestamp/level/body.
        switch (l.style) {
        case 0:
            line = {{"t", isoFromMs(l.at)}, {"level", l.level}, {"body", l.message}, {"traceId", l.traceId}};
            break;
        case 1:
            line = {{"timestamp", isoFromMs(l.at)}, {"severity", l.level}, {"message", l.message}};
            break;
        default:
            line = {{"timestamp", isoFromMs(l.at)}, {"level", l.level}, {"body", l.message}};
            break;
        }
        line["service"] = l.service;
        line["env"] = env;
        logs.push_back(line);
    }
    Reply r;
    r.body = {{"logs", logs}, {"minutes", minutes}, {"env", env}};
    return r;
}

Reply logsAround(Ctx& c) {
    // A missing or unparsable "around" fails with 400 before any generation happens.
    const auto around = parseIso(c.queryValue("around").value_or(""));
    if (!around) {
        fail(400, "around must be an ISO-8601 time");
    }
    // The window defaults to 15 minutes and is bounded by the logs window limit.
    const int window = c.queryInt("window", 15, 1, maxWindowMinutes(c, "logs"));
    const std::string service = c.queryValue("service").value_or("");
    // The window is symmetric around `around`, but its end is clipped at now, so no lines from the
    // future are produced.
    const std::int64_t to = std::min(c.now, *around + window * kMinute);
    json logs = json::array();
    // Passing an empty environment means full scale and a different level roll than searchLogs.
    // The line count is fixed at 200 whatever the window.
    for (const auto& l : generateLogs(*c.ws, *around - window * kMinute, to, "", service, 200)) {
        logs.push_back(
            {{"t", isoFromMs(l.at)}, {"level", l.level}, {"body", l.message}, {"service", l.service}});
    }
    Reply r;
    r.body = {{"logs", logs}, {"around", isoFromMs(*around)}, {"window", window}};
    return r;
}

Reply searchSpans(Ctx& c) {
    requireObject(c);
    const int minutes = windowFromBody(c, "traces");
    const int limit = limitFromBody(c);
    const std::string env = optString(c.body, "env", "production");
    const std::string service = optString(c.body, "service");
    json spans = json::array();
    // Spans reuse the log generator, so each span matches a log line in time, service and trace
    // id.
    for (const auto& l :
         generateLogs(*c.ws, c.now - minutes * kMinute, c.now, env, service, static_cast<size_t>(limit))) {
        const double latency = health(*c.ws, l.service, l.at).second;
        // The operation is picked by noise on the service and timestamp, independently of the
        // route that appears in the matching log message.
        const std::string op = kRoutes[static_cast<size_t>(noise(l.service, l.at) * std::size(kRoutes))];
        // Duration is (20 + noise × 400) ms times the latency factor, rounded to 0.1 ms. For
        // example, a noise of 0.5 gives 220 ms, which becomes 704.0 ms during a critical incident
        // (×3.2).
        const double duration = std::round((20 + noise(l.traceId, 1) * 400) * latency * 10) / 10;
        // Error counts are nonzero only for spans whose log line is at error level.
        const int errors = l.level == "error" ? 1 + static_cast<int>(noise(l.traceId, 2) * 3) : 0;
        json span;
        if (l.style == 0) {
            span = {
                {"trace_id", l.traceId}, {"operation", op}, {"duration_ms", duration}, {"errors", errors}};
        } else if (l.style == 1) {
            span = {{"traceId", l.traceId}, {"name", op}, {"durationMs", duration}, {"errorCount", errors}};
        } else {
            // In style 2 the real id is under trace_id. The traceId key holds "ignored-" plus the
            // first 8 characters of the id.
            span = {{"trace_id", l.traceId},
                    {"traceId", "ignored-" + l.traceId.substr(0, 8)},
                    {"name", op},
                    {"duration_ms", duration},
                    {"errorCount", errors}};
        }
        span["service"] = l.service;
        span["startedAt"] = isoFromMs(l.at);
        spans.push_back(span);
    }
    Reply r;
    r.body = {{"spans", spans}, {"minutes", minutes}, {"env", env}};
    return r;
}

Reply overview(Ctx& c) {
    const int minutes = c.queryInt("minutes", 60, 1, maxWindowMinutes(c, "metrics"));
    const std::string env = c.queryValue("env").value_or("");
    Reply r;
    // The service filter is passed empty, so the overview always covers every service; an empty
    // environment gives full scale.
    r.body = overviewSnapshot(*c.ws, minutes, env, "", c.now);
    return r;
}

Reply explorerMetrics(Ctx& c) {
    const int minutes = c.queryInt("minutes", 60, 1, maxWindowMinutes(c, "metrics"));
    const std::string env = c.queryValue("env").value_or("");
    json metrics = json::array();
    // An unknown environment returns an empty metric list rather than an error.
    if (envScale(*c.ws, env) > 0) {
        // `m` is a copy, so rescaling points never alters the stored workspace metrics.
        for (auto m : c.ws->explorerMetrics) {
            const int perDay = m.value("points", 0);
            // The stored "points" is treated as a per-day count, scaled to the window with integer
            // division and a floor of 1. For example, 288 over 60 minutes gives 12, while 10 over
            // 60 minutes gives 0, raised to 1.
            m["points"] = std::max(1, perDay * minutes / 1440);
            metrics.push_back(m);
        }
    }
    Reply r;
    r.body = {{"metrics", metrics}, {"minutes", minutes}, {"env", env}};
    return r;
}

Reply uptimeDetail(Ctx& c) {
    const json& check = findById(c.ws->uptimeChecks, c.param("checkId"), "Uptime check");
    const std::string status = check.value("status", std::string("up"));
    const std::string id = check.value("id", std::string());
    static const char* regions[] = {"us-east-1", "eu-west-1", "ap-southeast-2"};
    json results = json::array();
    // Results are aligned to whole minutes and run newest first over the last 30 minutes.
    const std::int64_t last = c.now / kMinute * kMinute;
    for (int i = 0; i < 30; ++i) {
        const std::int64_t at = last - i * kMinute;
        // For a down check, failures are at i = 0, 1, 3 and 4; i = 2 and 5 succeed, and everything
        // older succeeds.
        const bool ok = !(status == "down" && i < 6 && i % 3 != 2);
        // A degraded status multiplies only the TLS phase, by 4.
        const double slow = status == "degraded" ? 4.0 : 1.0;
        const double dns = std::round(4 + noise(id, i) * 20);
        const double tcp = std::round(10 + noise(id, i + 100) * 40);
        const double tls = std::round((18 + noise(id, i + 200) * 60) * slow);
        const double ttfb = std::round(60 + noise(id, i + 300) * 240);
        json p = {{"ts", isoFromMs(at)}, {"ok", ok}, {"region", regions[i % 3]}};
        if (ok) {
            p["dnsMs"] = dns;
            p["tcpMs"] = tcp;
            p["tlsMs"] = tls;
            p["ttfbMs"] = ttfb;
            p["latencyMs"] = dns + tcp + tls + ttfb;
        } else {
            // Failed probes report a 10000 ms latency and no phase timings. Even i reports a 503
            // and odd i a timeout, so i = 0 and 4 show 503 while i = 1 and 3 time out.
            p["latencyMs"] = 10000;
            p["error"] = i % 2 == 0 ? "HTTP 503 Service Unavailable" : "Timed out after 10000 ms";
        }
        // A trace id is attached to every fourth result: i = 0, 4, …, 28, which is 8 results.
        if (i % 4 == 0) {
            p["traceId"] = hexId(id, at);
        }
        results.push_back(p);
    }
    Reply r;
    r.body = {{"check", check},
              {"uptimePct90d", status == "down"       ? 99.21
                               : status == "degraded" ? 99.74
                                                      : 99.98},
              {"results", results}};
    return r;
}

Reply cascades(Ctx& c) {
    // The lookback defaults to 24 hours and is bounded between 1 and 720.
    const int hours = c.queryInt("hours", 24, 1, 720);
    json groups = json::array();
    for (const auto& g : c.ws->cascades) {
        // Cascades store an age in minutes instead of a time, so startedAt is always computed
        // relative to now. A missing age counts as 0, meaning it started now.
        const int ago = g.value("_agoMin", 0);
        if (ago <= hours * 60) {
            json out = publicView(g);
            out["startedAt"] = isoFromMs(c.now - ago * kMinute);
            groups.push_back(out);
        }
    }
    Reply r;
    r.body = {{"groups", groups}, {"hours", hours}};
    return r;
}

// Change events come out in one of two shapes: an ISO occurredAt when "_style" is "occurredAt",
// otherwise an atMs epoch-millisecond value.
json changeEventOut(const json& e, std::int64_t now) {
    json out = publicView(e);
    const std::int64_t at = now - e.value("_agoMin", 0) * kMinute;
    if (e.value("_style", std::string()) == "occurredAt") {
        out["occurredAt"] = isoFromMs(at);
    } else {
        out["atMs"] = at;
    }
    return out;
}

Reply changeEvents(Ctx& c) {
    // The window defaults to a day and is bounded by 43200 minutes.
    const int minutes = c.queryInt("minutes", 1440, 1, 43200);
    const std::string service = c.queryValue("service").value_or("");
    const std::string env = c.queryValue("env").value_or("");
    json events = json::array();
    // The service and environment filters apply only when given. Output keeps workspace order and
    // is not sorted.
    for (const auto& e : c.ws->changeEvents) {
        if (e.value("_agoMin", 0) > minutes ||
            (!service.empty() && e.value("service", std::string()) != service) ||
            (!env.empty() && e.value("environment", std::string()) != env)) {
            continue;
        }
        events.push_back(changeEventOut(e, c.now));
    }
    return observeReply("events", events);
}

Reply recentChanges(Ctx& c) {
    const int minutes = c.queryInt("minutes", 1440, 1, 43200);
    // An empty or missing environment defaults to production and is matched exactly, so events
    // without an environment are excluded.
    std::string env = c.queryValue("env").value_or("");
    if (env.empty()) {
        env = "production";
    }
    const std::string service = c.queryValue("service").value_or("");
    json events = json::array();
    for (const auto& e : c.ws->changeEvents) {
        if (e.value("_agoMin", 0) > minutes || e.value("environment", std::string()) != env ||
            (!service.empty() && e.value("service", std::string()) != service)) {
            continue;
        }
        // Change events are flattened to atMs/kind/title, with a missing source reported as
        // "deploy".
        json out = {{"atMs", c.now - e.value("_agoMin", 0) * kMinute},
                    {"kind", e.value("source", std::string("deploy"))},
                    {"title", e.value("summary", std::string())}};
        if (e.contains("service")) {
            out["service"] = e["service"];
        }
        if (!e.value("commitSha", std::string()).empty()) {
            out["detail"] = e["commitSha"];
        }
        events.push_back(out);
    }
    // Incidents are merged in using their absolute start time, and only the window start is
    // checked. Their detail is "kind:id".
    for (const auto& inc : c.ws->incidents) {
        if (inc.startedAt < c.now - minutes * kMinute || inc.environment != env ||
            (!service.empty() && inc.service != service)) {
            continue;
        }
        events.push_back({{"atMs", inc.startedAt},
                          {"kind", "incident"},
                          {"title", inc.title},
                          {"service", inc.service},
                          {"detail", inc.kind + ":" + inc.id}});
    }
    // Both branches above set an integer atMs on every entry, which this newest-first sort depends
    // on.
    std::sort(events.begin(), events.end(), [](const json& a, const json& b) {
        return a["atMs"].get<std::int64_t>() > b["atMs"].get<std::int64_t>();
    });
    return observeReply("events", events);
}

Reply applications(Ctx& c) {
    const int minutes = c.queryInt("minutes", 60, 1, maxWindowMinutes(c, "any"));
    std::string env = c.queryValue("env").value_or("");
    // As in recentChanges, the environment defaults to production. An unknown name yields an empty
    // list.
    if (env.empty()) {
        env = "production";
    }
    json apps = json::array();
    const double scale = envScale(*c.ws, env);
    if (scale > 0) {
        int i = 0;
        for (const auto& s : c.ws->services) {
            const std::string svc = s.get<std::string>();
            const auto [errors, latency] = health(*c.ws, svc, c.now);
            // Requests are (200 + noise × 2000) per minute, times the workspace traffic, the
            // environment share and the window length.
            const double requests =
                std::round((200 + noise(svc, 0) * 2000) * c.ws->traffic * scale * minutes);
            json app = {{"requests", requests},
                        {"errorRatePct", std::round(errors * 10000) / 100},
                        {"p95Ms", std::round((80 + noise(svc, 3) * 300) * latency)}};
            // The entry shape rotates by position: position 0 gets id, service and environment;
            // position 1 gets service, a "svc (env)" name and environment; position 2 gets only a
            // name.
            switch (i++ % 3) {
            case 0:
                app["id"] = "app_" + svc;
                app["service"] = svc;
                app["environment"] = env;
                break;
            case 1:
                app["service"] = svc;
                app["name"] = svc + " (" + env + ")";
                app["environment"] = env;
                break;
            default:
                app["name"] = svc;
                break;
            }
            apps.push_back(app);
        }
    }
    return observeReply("applications", apps);
}

Reply carbonOverview(Ctx& c) {
    // The window is bounded by 525600 minutes (365 days).
    const int minutes = c.queryInt("minutes", 1440, 1, 525600);
    const json& k = c.ws->carbon;
    Reply r;
    // Each figure is a stored per-minute rate multiplied by the window, with missing rates taken
    // as 0. Energy is kept to two decimals.
    r.body = {
        {"minutes", minutes},
        {"operational", {{"value", std::round(k.value("gramsPerMinute", 0.0) * minutes)}, {"unit", "gCO2e"}}},
        {"embodied", {{"value", std::round(k.value("embodiedPerMinute", 0.0) * minutes)}, {"unit", "gCO2e"}}},
        {"energy",
         {{"value", std::round(k.value("kwhPerMinute", 0.0) * minutes * 100) / 100}, {"unit", "kWh"}}}};
    return r;
}

Reply wakeSchedule(Ctx& c) {
    requireObject(c);
    // `schedule` is a reference into the workspace, so the changes below persist for later reads
    // of the schedule list.
    json& schedule = findById(c.ws->sleepSchedules, c.param("scheduleId"), "Sleep schedule");
    // A reason that trims to empty falls back to "Emergency wake", as does an absent one.
    const std::string reason = trim(optString(c.body, "reason", "Emergency wake"));
    // The schedule stays awake for two hours from now.
    schedule["awakeUntil"] = isoFromMs(c.now + 2 * kHour);
    schedule["lastWakeReason"] = reason.empty() ? "Emergency wake" : reason;
    schedule["lastWokenBy"] = c.user->email;
    return observeReply("schedule", schedule);
}

} // namespace

// With no organisation, or no configured limits, every signal gets 10080 minutes. A signal without
// its own entry falls back to the "any" value. For example, {"any":1440,"logs":60} gives 60 for
// logs and 1440 for traces.
int maxWindowMinutes(const Ctx& c, const std::string& signal) {
    const json limits =
        c.org != nullptr ? c.org->queryLimits.value("maxWindowMinutes", json::object()) : json::object();
    const int any = limits.value("any", 10080);
    return signal == "any" ? any : limits.value(signal, any);
}

json overviewSnapshot(const Workspace& ws, int minutes, const std::string& env, const std::string& service,
                      std::int64_t now) {
    const double scale = envScale(ws, env);
    // An unknown environment leaves the service list empty, so the series still has its buckets
    // but every value is 0.
    const auto services = scale > 0 ? servicesFor(ws, service) : std::vector<std::string>();
    // The number of buckets is the minutes, capped at 30 and at least 1. For example, 60 minutes
    // gives 30 buckets of 2 minutes, 10 minutes gives 10 buckets of 1 minute, and 45 minutes gives
    // 30 buckets of 90,000 ms.
    const int buckets = std::max(1, std::min(minutes, 30));
    const double bucketMinutes = static_cast<double>(minutes) / buckets;
    const auto bucketMs = static_cast<std::int64_t>(bucketMinutes * kMinute);
    json series = json::array();
    double totalRequests = 0;
    double totalErrors = 0;
    double weightedP95 = 0;
    for (int b = 0; b < buckets; ++b) {
        // The last bucket sits at now, and earlier buckets are spaced one bucket width apart going
        // back.
        const std::int64_t at = now - static_cast<std::int64_t>(buckets - 1 - b) * bucketMs;
        // The hour of day is the count of whole hours since the epoch modulo 24, and drives a
        // daily sine swing of ±25% in traffic.
        const double hour = static_cast<double>((at / kHour) % 24);
        double requests = 0;
        double errors = 0;
        double p95 = 0;
        for (const auto& svc : services) {
            const auto [ratio, latency] = health(ws, svc, at);
            const double base = (200 + noise(svc, 0) * 2000) * ws.traffic * scale * bucketMinutes;
            const double r =
                base * (1 + 0.25 * std::sin(hour / 24 * 6.283) + 0.1 * noise(svc, at / bucketMs));
            requests += r;
            errors += r * ratio;
            // The bucket p95 is the worst service's p95, not a blend across services.
            p95 = std::max(p95, (80 + noise(svc, 3) * 300) * latency);
        }
        // Values are rounded per bucket before totalling, so the totals equal the sums of the
        // series.
        requests = std::round(requests);
        errors = std::round(errors);
        p95 = std::round(p95);
        totalRequests += requests;
        totalErrors += errors;
        // The total p95 is the request-weighted mean of the bucket p95s, and 0 when there is no
        // traffic.
        weightedP95 += p95 * requests;
        series.push_back({{"at", isoFromMs(at)}, {"requests", requests}, {"errors", errors}, {"p95Ms", p95}});
    }
    return {{"totals",
             {{"requests", totalRequests},
              {"errors5xx", totalErrors},
              {"p95Ms", totalRequests > 0 ? std::round(weightedP95 / totalRequests) : 0.0}}},
            {"series", series},
            {"minutes", minutes},
            {"env", env}};
}

// Every route requires workspace access. Only the wake route passes true as the fourth argument;
// all the others pass false.
void addObserveRoutes(Router& r) {
    constexpr auto W = Access::Workspace;
    r.add("GET", "/v1/query-limits", W, false, [](Ctx& c) {
        Reply reply;
        reply.body = c.org->queryLimits;
        return reply;
    });
    r.add("GET", "/v1/environments", W, false,
          [](Ctx& c) { return observeReply("environments", c.ws->environments); });
    r.add("GET", "/v1/overview", W, false, overview);
    r.add("GET", "/v1/explorer/metrics", W, false, explorerMetrics);
    r.add("POST", "/v1/search/logs", W, false, searchLogs);
    r.add("POST", "/v1/search/spans", W, false, searchSpans);
    r.add("GET", "/v1/logs", W, false, logsAround);
    r.add("GET", "/v1/uptime/checks", W, false,
          [](Ctx& c) { return observeReply("checks", c.ws->uptimeChecks); });
    r.add("GET", "/v1/uptime/checks/{checkId}", W, false, uptimeDetail);
    r.add("GET", "/v1/status-pages", W, false,
          [](Ctx& c) { return observeReply("pages", c.ws->statusPages); });
    r.add("GET", "/v1/alerts", W, false, [](Ctx& c) { return observeReply("rules", c.ws->alertRules); });
    r.add("GET", "/v1/slos", W, false, [](Ctx& c) { return observeReply("slos", c.ws->slos); });
    r.add("GET", "/v1/findings", W, false, [](Ctx& c) { return observeReply("findings", c.ws->findings); });
    r.add("GET", "/v1/insights/alert-cascades", W, false, cascades);
    r.add("GET", "/v1/change-events", W, false, changeEvents);
    r.add("GET", "/v1/insights/incident-timeline", W, false, recentChanges);
    r.add("GET", "/v1/applications", W, false, applications);
    r.add("GET", "/v1/carbon/overview", W, false, carbonOverview);
    r.add("GET", "/v1/carbon/sleep-schedules", W, false,
          [](Ctx& c) { return observeReply("schedules", c.ws->sleepSchedules); });
    r.add("POST", "/v1/carbon/sleep-schedules/{scheduleId}/wake", W, true, wakeSchedule);
}

} // namespace vsandbox
