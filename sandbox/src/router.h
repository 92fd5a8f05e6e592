#pragma once

#include "state.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace httplib {
struct Request;
}

namespace vsandbox {

// Everything a route handler needs: the state (already locked), the request and the
// caller resolved from its credentials.
struct Ctx {
    Ctx(State& state, const std::string& base, const std::string& code,
        const std::function<void(const std::string&)>& logger, const httplib::Request& request)
        : st(state)
        , baseUrl(base)
        , loginCode(code)
        , log(logger)
        , req(request) {}

    State& st;
    const std::string& baseUrl;
    const std::string& loginCode; // empty: a random code per request
    const std::function<void(const std::string&)>& log;
    const httplib::Request& req;
    std::string method;
    std::string rawPath;
    std::string rawQuery;
    std::vector<std::pair<std::string, std::string>> query; // decoded
    std::map<std::string, std::string> params;              // decoded path parameters
    json body = json::object();
    std::int64_t now = 0;

    Session* session = nullptr;
    User* user = nullptr;
    Org* org = nullptr;
    Workspace* ws = nullptr;
    std::string role;

    std::string header(const std::string& name) const;
    std::optional<std::string> queryValue(const std::string& name) const;
    const std::string& param(const std::string& name) const { return params.at(name); }
    std::string remoteAddr() const;
    bool canWrite() const { return !isReadOnlyRole(role); }
    // Query integer with bounds; a malformed or out-of-range value is a 400.
    int queryInt(const std::string& name, int fallback, int min, int max) const;
};

struct Reply {
    int status = 200;
    json body = json::object();
    std::string text;        // used instead of body when contentType is set
    std::string contentType; // empty: JSON
    std::string location;

    static Reply noContent() {
        Reply r;
        r.status = 204;
        return r;
    }
    static Reply created(json b) {
        Reply r;
        r.status = 201;
        r.body = std::move(b);
        return r;
    }
};

enum class Access {
    Public,    // no credentials
    Account,   // a valid session token
    Workspace, // a valid session token and a workspace header naming one of its memberships
};

struct Route {
    std::string method;
    std::vector<std::string> segments; // "{name}" segments capture
    Access access = Access::Workspace;
    bool write = false; // refused for read-only roles
    std::function<Reply(Ctx&)> handler;
};

class Router {
public:
    void add(const std::string& method, const std::string& pattern, Access access, bool write,
             std::function<Reply(Ctx&)> handler);
    // Finds the route for a raw (still percent-encoded) path. Sets methodMismatch when the
    // path exists for another method only.
    const Route* match(const std::string& method, const std::string& rawPath,
                       std::map<std::string, std::string>& params, bool& methodMismatch) const;

private:
    std::vector<Route> routes_;
};

void addAuthRoutes(Router& r);
void addIncidentRoutes(Router& r);
void addAiRoutes(Router& r);
void addOnCallRoutes(Router& r);
void addObserveRoutes(Router& r);
void addOperationsRoutes(Router& r);
void addWebRoutes(Router& r);

// Helpers shared by route files.
Incident& requireIncident(Ctx& c, const std::string& kind, const std::string& id);
Incident& requireDeclared(Ctx& c, const std::string& id);
json& findById(json& list, const std::string& id, const char* what);
void requireObject(const Ctx& c);
std::string actorOf(const Ctx& c);
// Request totals and time buckets of a workspace's traffic (shared by /v1/home and /v1/overview).
json overviewSnapshot(const Workspace& ws, int minutes, const std::string& env, const std::string& service,
                      std::int64_t now);
// Largest query window of a signal ("logs", "traces", "metrics" or "any") for the workspace.
int maxWindowMinutes(const Ctx& c, const std::string& signal);

} // namespace vsandbox
