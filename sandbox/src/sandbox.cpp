#include "vesperline_sandbox/sandbox.h"

#include "events.h"
#include "http_server.h"
#include "router.h"

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

namespace vsandbox {

namespace {

struct FaultRule {
    int id = 0;
    std::string method; // empty: any
    std::string path;   // '*' matches any run of characters
    std::optional<int> status;
    json body; // null: default body
    int delayMs = 0;
    bool malformed = false;
    bool truncate = false;
    bool drop = false;
    long long oversizeBytes = 0; // > 0: a 200 answer with a JSON body of this many bytes
    int remaining = -1;          // -1: until cleared
    int hits = 0;

    json toJson() const {
        json out = {{"id", id},
                    {"method", method.empty() ? "*" : method},
                    {"path", path},
                    {"delayMs", delayMs},
                    {"malformed", malformed},
                    {"truncate", truncate},
                    {"drop", drop},
                    {"oversizeBytes", oversizeBytes},
                    {"hits", hits}};
        out["status"] = status ? json(*status) : json(nullptr);
        out["body"] = body;
        out["remaining"] = remaining < 0 ? json(nullptr) : json(remaining);
        return out;
    }
};

bool globMatch(const std::string& pattern, const std::string& text) {
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool isLoopback(const std::string& addr) {
    return addr == "::1" || addr.rfind("127.", 0) == 0 || addr.rfind("::ffff:127.", 0) == 0;
}

std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& raw) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = 0;
    while (pos < raw.size()) {
        size_t amp = raw.find('&', pos);
        if (amp == std::string::npos) {
            amp = raw.size();
        }
        const std::string part = raw.substr(pos, amp - pos);
        if (!part.empty()) {
            const size_t eq = part.find('=');
            out.emplace_back(percentDecode(part.substr(0, eq), true),
                             eq == std::string::npos ? std::string()
                                                     : percentDecode(part.substr(eq + 1), true));
        }
        pos = amp + 1;
    }
    return out;
}

void sendJson(httplib::Response& res, int status, const json& body) {
    res.status = status;
    if (status != 204) {
        res.set_content(body.dump(), "application/json");
    }
}

void sendMessage(httplib::Response& res, int status, const std::string& message) {
    sendJson(res, status, json{{"message", message}});
}

std::string htmlEscape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string consolePage(const std::string& path) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Vesperline console (sandbox)</title>"
           "<style>body{font-family:sans-serif;margin:3em;color:#23255C}code{background:#eee;padding:2px 4px}"
           "</style></head><body><h1>Vesperline console</h1><p>This is the local sandbox standing in for the "
           "web console. Requested page: <code>" +
           htmlEscape(path) + "</code></p></body></html>";
}

} // namespace

struct Sandbox::Impl {
    Options opt;
    HttpServer server;
    std::thread serverThread;
    std::thread liveThread;
    int port = 0;
    std::string base;

    std::mutex mu; // guards everything below
    std::condition_variable cv;
    State state;
    std::vector<FaultRule> faults;
    int nextFaultId = 1;
    json requestLog = json::array();
    bool stopping = false;
    bool installed = false;

    Router router;
    std::function<void(const std::string&)> log = [](const std::string& line) {
        std::cerr << "[vesperline-sandbox] " << line << std::endl;
    };

    explicit Impl(Options o) : opt(std::move(o)) {
        if (opt.seed != "demo" && opt.seed != "empty") {
            throw std::runtime_error("unknown seed '" + opt.seed + "' (use demo or empty)");
        }
        state = buildState(opt.seed, nowMs());
        addAuthRoutes(router);
        addIncidentRoutes(router);
        addAiRoutes(router);
        addOnCallRoutes(router);
        addObserveRoutes(router);
        addOperationsRoutes(router);
        addWebRoutes(router);
    }

    void install() {
        if (installed) {
            return;
        }
        installed = true;
        server.new_task_queue = [] { return new httplib::ThreadPool(32); };
        server.set_payload_max_length(4 * 1024 * 1024);
        server.set_keep_alive_max_count(20);
        server.set_read_timeout(10, 0);
        server.set_write_timeout(10, 0);
        // SO_REUSEADDR only: cpp-httplib's default also sets SO_REUSEPORT, which would let a
        // second sandbox share a fixed port silently instead of failing to bind.
        server.set_socket_options([](socket_t sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        const auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
        const std::string any = "[\\s\\S]*";
        server.Get(any, handler);
        server.Post(any, handler);
        server.Put(any, handler);
        server.Patch(any, handler);
        server.Delete(any, handler);
        server.Options(any, handler);
        // Failures cpp-httplib answers by itself (bad request line, body too large) get the
        // same {"message"} body as every other failure.
        server.set_error_handler(
            httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
                if (!res.body.empty() || res.content_provider_) {
                    return httplib::Server::HandlerResponse::Unhandled;
                }
                res.set_content(json{{"message", "HTTP " + std::to_string(res.status)}}.dump(),
                                "application/json");
                return httplib::Server::HandlerResponse::Handled;
            }));
        server.set_exception_handler(
            [](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
                std::string what = "unknown error";
                try {
                    std::rethrow_exception(ep);
                } catch (const std::exception& e) {
                    what = e.what();
                } catch (...) {
                }
                sendMessage(res, 500, "Sandbox internal error: " + what);
            });
    }

    void sleepInterruptibly(int ms) {
        std::unique_lock lock(mu);
        cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping; });
    }

    static void splitTarget(const httplib::Request& req, std::string& path, std::string& query) {
        const std::string& target = req.target.empty() ? req.path : req.target;
        const size_t q = target.find('?');
        path = target.substr(0, q);
        query = q == std::string::npos ? std::string() : target.substr(q + 1);
    }

    void serve(const httplib::Request& req, httplib::Response& res) {
        std::string rawPath;
        std::string rawQuery;
        splitTarget(req, rawPath, rawQuery);
        if (rawPath == "/__sandbox" || rawPath.rfind("/__sandbox/", 0) == 0) {
            if (!isLoopback(req.remote_addr)) {
                sendMessage(res, 403, "The sandbox control API only answers loopback clients");
                return;
            }
            try {
                control(req, res, rawPath, rawQuery);
            } catch (const ApiError& e) {
                sendMessage(res, e.status, e.what());
            } catch (const json::exception& e) {
                sendMessage(res, 400, std::string("Malformed control request: ") + e.what());
            }
            return;
        }

        ConnectionInfo* conn = currentConnection();
        std::optional<FaultRule> fault;
        {
            std::lock_guard lock(mu);
            json headers = json::array();
            if (conn != nullptr) {
                for (const auto& [k, v] : conn->rawHeaders()) {
                    headers.push_back(json::array({k, v}));
                }
            }
            requestLog.push_back(json{{"method", req.method},
                                      {"path", rawPath},
                                      {"query", rawQuery},
                                      {"headers", headers},
                                      {"body", req.body}});
            if (requestLog.size() > 10000) {
                requestLog.erase(requestLog.begin());
            }
            for (auto& rule : faults) {
                if (rule.remaining == 0 || (!rule.method.empty() && rule.method != req.method) ||
                    !globMatch(rule.path, rawPath)) {
                    continue;
                }
                if (rule.remaining > 0) {
                    --rule.remaining;
                }
                ++rule.hits;
                fault = rule;
                break;
            }
        }

        if (fault && fault->delayMs > 0) {
            sleepInterruptibly(fault->delayMs);
        }
        if (fault && fault->drop) {
            if (conn != nullptr) {
                conn->dropConnection();
            }
            res.status = 500;
            return;
        }
        if (fault && fault->oversizeBytes > 0) {
            oversize(res, fault->status.value_or(200), fault->oversizeBytes);
        } else if (fault && (fault->status || fault->malformed)) {
            res.status = fault->status.value_or(200);
            if (fault->malformed) {
                res.set_content("{\"incidents\": [{\"kind\": \"alert\", \"id\": ", "application/json");
            } else if (fault->body.is_string()) {
                res.set_content(fault->body.get<std::string>(), "text/plain");
            } else if (!fault->body.is_null()) {
                res.set_content(fault->body.dump(), "application/json");
            } else if (res.status != 204) {
                res.set_content(
                    json{{"message", "Injected fault (HTTP " + std::to_string(res.status) + ")"}}.dump(),
                    "application/json");
            }
        } else {
            process(req, res, rawPath, rawQuery);
        }
        if (fault && fault->truncate) {
            truncate(res, conn);
        }
    }

    // A valid JSON object of exactly `bytes` bytes, produced piece by piece as it is sent.
    static void oversize(httplib::Response& res, int status, long long bytes) {
        res.status = status;
        const std::string head = "{\"incidents\":[],\"padding\":\"";
        const std::string tail = "\"}";
        const size_t total = static_cast<size_t>(std::max<long long>(bytes, head.size() + tail.size()));
        res.set_content_provider(total, "application/json",
                                 [head, tail, total](size_t offset, size_t length, httplib::DataSink& sink) {
                                     std::string piece;
                                     const size_t end =
                                         std::min(total, offset + std::min<size_t>(length, 64 * 1024));
                                     for (size_t at = offset; at < end; ++at) {
                                         if (at < head.size())
                                             piece.push_back(head[at]);
                                         else if (at >= total - tail.size())
                                             piece.push_back(tail[at - (total - tail.size())]);
                                         else
                                             piece.push_back('x');
                                     }
                                     return sink.write(piece.data(), piece.size());
                                 });
    }

    static void truncate(httplib::Response& res, ConnectionInfo* conn) {
        if (res.body.size() < 2) {
            if (conn != nullptr) {
                conn->dropConnection();
            }
            return;
        }
        const std::string body = res.body;
        std::string type = res.get_header_value("Content-Type");
        res.body.clear();
        res.headers.erase("Content-Type");
        res.set_content_provider(body.size(), type.empty() ? "application/json" : type,
                                 [body](size_t, size_t, httplib::DataSink& sink) {
                                     sink.write(body.data(), body.size() / 2);
                                     return false; // ends the connection short of Content-Length
                                 });
    }

    void process(const httplib::Request& req, httplib::Response& res, const std::string& rawPath,
                 const std::string& rawQuery) {
        std::lock_guard lock(mu);
        Ctx c(state, base, opt.loginCode, log, req);
        c.method = req.method;
        c.rawPath = rawPath;
        c.rawQuery = rawQuery;
        c.query = parseQuery(rawQuery);
        c.now = nowMs();
        try {
            bool wrongMethod = false;
            const Route* route = router.match(req.method, rawPath, c.params, wrongMethod);
            if (route == nullptr) {
                if (wrongMethod) {
                    fail(405, "Method " + req.method + " is not allowed on " + rawPath);
                }
                if ((req.method == "GET" || req.method == "HEAD") && rawPath.rfind("/v1/", 0) != 0) {
                    res.status = 200;
                    res.set_content(consolePage(percentDecode(rawPath, false)), "text/html; charset=utf-8");
                    return;
                }
                fail(404, "No such operation: " + req.method + " " + rawPath);
            }
            if (!req.body.empty()) {
                const std::string type = lower(req.get_header_value("Content-Type"));
                if (type.rfind("application/json", 0) != 0) {
                    fail(415, "Request bodies must be JSON (Content-Type: application/json)");
                }
                try {
                    c.body = json::parse(req.body);
                } catch (const json::parse_error&) {
                    fail(400, "Request body is not valid JSON");
                }
            }
            authorize(c, *route);
            Reply reply = route->handler(c);
            write(res, reply);
        } catch (const ApiError& e) {
            sendMessage(res, e.status, e.what());
        } catch (const json::exception& e) {
            sendMessage(res, 400, std::string("Malformed request: ") + e.what());
        }
    }

    void authorize(Ctx& c, const Route& route) {
        if (route.access == Access::Public) {
            return;
        }
        const std::string auth = c.header("Authorization");
        if (auth.empty()) {
            fail(401, "Missing bearer token");
        }
        if (auth.size() < 7 || lower(auth.substr(0, 7)) != "bearer ") {
            fail(401, "Authorization must be a bearer token");
        }
        const std::string token = trim(auth.substr(7));
        Session* session = token.empty() ? nullptr : state.findSession(token);
        if (session == nullptr) {
            fail(401, "Invalid session token");
        }
        if (session->revoked) {
            fail(401, "Session has been revoked. Please sign in again.");
        }
        User* user = state.findUser(session->email);
        if (user == nullptr) {
            fail(401, "Account no longer exists");
        }
        session->lastSeenAt = c.now;
        c.session = session;
        c.user = user;
        if (route.access != Access::Workspace) {
            return;
        }
        const std::string orgId = trim(c.header("X-Vesperline-Org"));
        if (orgId.empty()) {
            fail(400, "Select a workspace first (X-Vesperline-Org header missing)");
        }
        const std::string* role = user->roleIn(orgId);
        Org* org = state.findOrg(orgId);
        if (role == nullptr || org == nullptr || org->id != orgId) {
            fail(403, "You are not a member of workspace " + orgId);
        }
        c.org = org;
        c.ws = &state.workspaces.at(org->id);
        c.role = *role;
        if (route.write && isReadOnlyRole(c.role)) {
            fail(403, "Your role (" + c.role + ") cannot make changes in this workspace");
        }
    }

    static void write(httplib::Response& res, const Reply& reply) {
        res.status = reply.status;
        if (!reply.location.empty()) {
            res.set_header("Location", reply.location);
        }
        if (reply.status == 204) {
            return;
        }
        if (!reply.contentType.empty()) {
            res.set_content(reply.text, reply.contentType);
        } else {
            res.set_content(reply.body.dump(), "application/json");
        }
    }

    // ---- control API -------------------------------------------------------------------

    void control(const httplib::Request& req, httplib::Response& res, const std::string& path,
                 const std::string& rawQuery) {
        json body = json::object();
        if (!req.body.empty()) {
            try {
                body = json::parse(req.body);
            } catch (const json::parse_error&) {
                fail(400, "Control request body is not valid JSON");
            }
            if (!body.is_object()) {
                fail(400, "Control request body must be a JSON object");
            }
        }
        const std::string& m = req.method;
        std::lock_guard lock(mu);
        if (path == "/__sandbox/reset" && m == "POST") {
            const std::string seed = body.value("seed", opt.seed);
            if (seed != "demo" && seed != "empty") {
                fail(400, "seed must be demo or empty");
            }
            std::vector<Session> previous = std::move(state.sessions);
            const std::int64_t counter = state.counter;
            state = buildState(seed, nowMs());
            state.counter = std::max(state.counter, counter);
            if (body.value("keepSessions", true)) {
                for (auto& s : previous) {
                    if (!s.seeded) {
                        state.sessions.push_back(std::move(s));
                    }
                }
            }
            faults.clear();
            requestLog = json::array();
            sendJson(res, 200, json{{"seed", seed}});
        } else if (path == "/__sandbox/faults" && m == "POST") {
            sendJson(res, 201, addFault(body));
        } else if (path == "/__sandbox/faults" && m == "GET") {
            json list = json::array();
            for (const auto& f : faults) {
                list.push_back(f.toJson());
            }
            sendJson(res, 200, list);
        } else if (path == "/__sandbox/faults" && m == "DELETE") {
            faults.clear();
            res.status = 204;
        } else if (path == "/__sandbox/requests" && m == "GET") {
            sendJson(res, 200, requestLog);
        } else if (path == "/__sandbox/requests" && m == "DELETE") {
            requestLog = json::array();
            res.status = 204;
        } else if (path == "/__sandbox/incidents" && m == "POST") {
            const std::string orgKey = body.value("org", std::string("acme-prod"));
            Org* org = state.findOrg(orgKey);
            if (org == nullptr) {
                fail(404, "Unknown workspace " + orgKey);
            }
            Incident& inc = fireIncident(state, state.workspaces.at(org->id), body, nowMs());
            log("incident fired in " + org->slug + ": " + inc.key() + " " + inc.title);
            sendJson(res, 201, incidentSummary(inc, base, true));
        } else if (path == "/__sandbox/config" && m == "POST") {
            auto apply = [&](const char* key, std::optional<std::string>& slot) {
                if (!body.contains(key)) {
                    return;
                }
                if (body[key].is_null()) {
                    slot.reset();
                } else if (body[key].is_string()) {
                    slot = body[key].get<std::string>();
                } else {
                    fail(400, std::string(key) + " must be a string or null");
                }
            };
            apply("minVersion", state.config.minVersion);
            apply("message", state.config.message);
            apply("consoleBaseUrl", state.config.consoleBaseUrl);
            json out = json::object();
            out["minVersion"] = state.config.minVersion ? json(*state.config.minVersion) : json(nullptr);
            out["message"] = state.config.message ? json(*state.config.message) : json(nullptr);
            out["consoleBaseUrl"] =
                state.config.consoleBaseUrl ? json(*state.config.consoleBaseUrl) : json(nullptr);
            sendJson(res, 200, out);
        } else if (path == "/__sandbox/revoke" && m == "POST") {
            int revoked = 0;
            const std::string token = body.value("token", std::string());
            const std::string email = lower(trim(body.value("email", std::string())));
            if (token.empty() && email.empty()) {
                fail(400, "token or email is required");
            }
            for (auto& s : state.sessions) {
                if ((!token.empty() && s.token == token) || (!email.empty() && s.email == email)) {
                    revoked += s.revoked ? 0 : 1;
                    s.revoked = true;
                }
            }
            if (revoked == 0) {
                fail(404, "No active session matched");
            }
            sendJson(res, 200, json{{"revoked", revoked}});
        } else if (path == "/__sandbox/login-code" && m == "GET") {
            std::string email;
            for (const auto& [k, v] : parseQuery(rawQuery)) {
                if (k == "email") {
                    email = lower(trim(v));
                }
            }
            const auto it = state.loginCodes.find(email);
            if (it == state.loginCodes.end() || it->second.expiresAt < nowMs()) {
                fail(404, "No login code pending for " + email);
            }
            sendJson(res, 200, json{{"email", email}, {"code", it->second.code}});
        } else if (path == "/__sandbox/sessions" && m == "POST") {
            const std::string email = lower(trim(body.value("email", std::string())));
            if (state.findUser(email) == nullptr) {
                fail(404, "Unknown account " + email);
            }
            Session& s = state.addSession(email, "password", "Sandbox test client", "127.0.0.1", nowMs());
            sendJson(res, 201, json{{"sessionToken", s.token}, {"email", email}});
        } else if (path == "/__sandbox/state" && m == "GET") {
            json orgs = json::array();
            for (const auto& o : state.orgs) {
                orgs.push_back({{"id", o.id}, {"slug", o.slug}, {"name", o.name}});
            }
            sendJson(res, 200, json{{"seed", state.seed}, {"baseUrl", base}, {"orgs", orgs}});
        } else {
            fail(404, "No such control operation: " + m + " " + path);
        }
    }

    json addFault(const json& body) {
        FaultRule rule;
        rule.path = body.value("path", std::string());
        if (rule.path.empty()) {
            fail(400, "path is required (use * as a wildcard)");
        }
        rule.method = body.value("method", std::string());
        if (rule.method == "*") {
            rule.method.clear();
        }
        for (auto& ch : rule.method) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        if (body.contains("status") && !body["status"].is_null()) {
            const int s = body["status"].get<int>();
            if (s < 100 || s > 599) {
                fail(400, "status must be an HTTP status code");
            }
            rule.status = s;
        }
        rule.body = body.value("body", json(nullptr));
        rule.delayMs = body.value("delayMs", 0);
        rule.malformed = body.value("malformed", false);
        rule.truncate = body.value("truncate", false);
        rule.drop = body.value("drop", false);
        rule.oversizeBytes = body.value("oversizeBytes", 0LL);
        if (rule.oversizeBytes < 0 || rule.oversizeBytes > 256LL * 1024 * 1024) {
            fail(400, "oversizeBytes must be between 0 and 268435456");
        }
        if (body.contains("times") && !body["times"].is_null()) {
            rule.remaining = body["times"].get<int>();
            if (rule.remaining < 1) {
                fail(400, "times must be at least 1");
            }
        }
        if (rule.delayMs < 0 || rule.delayMs > 600000) {
            fail(400, "delayMs must be between 0 and 600000");
        }
        if (!rule.status && !rule.malformed && !rule.truncate && !rule.drop && rule.delayMs == 0 &&
            rule.oversizeBytes == 0) {
            fail(400, "a fault needs status, malformed, truncate, drop, delayMs or oversizeBytes");
        }
        rule.id = nextFaultId++;
        faults.push_back(rule);
        return rule.toJson();
    }

    void liveLoop() {
        std::unique_lock lock(mu);
        while (!stopping) {
            const auto wait =
                std::chrono::milliseconds(45000 + static_cast<int>(noise("live", nowMs()) * 30000));
            if (cv.wait_for(lock, wait, [this] { return stopping; })) {
                break;
            }
            log(liveTick(state, nowMs()));
        }
    }
};

Sandbox::Sandbox(Options options) : d(std::make_unique<Impl>(std::move(options))) {}

Sandbox::~Sandbox() {
    stop();
}

int Sandbox::start() {
    if (d->serverThread.joinable()) {
        return d->port;
    }
    if (!d->opt.tlsCert.empty() || !d->opt.tlsKey.empty()) {
        if (d->opt.tlsCert.empty() || d->opt.tlsKey.empty()) {
            throw std::runtime_error("TLS needs both a certificate and a key file");
        }
        d->server.enableTls(d->opt.tlsCert, d->opt.tlsKey);
    }
    d->install();
    int port = d->opt.port;
    if (port == 0) {
        port = d->server.bind_to_any_port(d->opt.host);
    } else if (!d->server.bind_to_port(d->opt.host, port)) {
        port = -1;
    }
    if (port <= 0) {
        throw std::runtime_error("cannot bind " + d->opt.host + ":" + std::to_string(d->opt.port));
    }
    d->port = port;
    const bool v6 = d->opt.host.find(':') != std::string::npos;
    d->base = std::string(d->server.tlsEnabled() ? "https" : "http") + "://" + (v6 ? "[" : "") + d->opt.host +
              (v6 ? "]" : "") + ":" + std::to_string(port);
    {
        std::lock_guard lock(d->mu);
        d->stopping = false;
    }
    d->serverThread = std::thread([this] { d->server.listen_after_bind(); });
    for (int i = 0; i < 500 && !d->server.is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!d->server.is_running()) {
        d->server.stop();
        d->serverThread.join();
        throw std::runtime_error("the sandbox server did not start");
    }
    if (d->opt.live) {
        d->liveThread = std::thread([this] { d->liveLoop(); });
    }
    return port;
}

void Sandbox::stop() {
    {
        std::lock_guard lock(d->mu);
        d->stopping = true;
    }
    d->cv.notify_all();
    if (d->serverThread.joinable()) {
        d->server.stop();
        d->serverThread.join();
    }
    if (d->liveThread.joinable()) {
        d->liveThread.join();
    }
}

std::string Sandbox::baseUrl() const {
    return d->base;
}

} // namespace vsandbox
