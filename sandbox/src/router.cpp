#include "router.h"

#include <httplib.h>

namespace vsandbox {

std::string Ctx::header(const std::string& name) const {
    return req.get_header_value(name);
}

std::optional<std::string> Ctx::queryValue(const std::string& name) const {
    for (const auto& [k, v] : query) {
        if (k == name) {
            return v;
        }
    }
    return std::nullopt;
}

std::string Ctx::remoteAddr() const {
    return req.remote_addr;
}

int Ctx::queryInt(const std::string& name, int fallback, int min, int max) const {
    const auto v = queryValue(name);
    if (!v || v->empty()) {
        return fallback;
    }
    try {
        size_t used = 0;
        const long n = std::stol(*v, &used);
        if (used != v->size() || n < min || n > max) {
            throw std::out_of_range(name);
        }
        return static_cast<int>(n);
    } catch (const std::logic_error&) {
        fail(400,
             name + " must be a whole number between " + std::to_string(min) + " and " + std::to_string(max));
    }
}

namespace {
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    size_t pos = 1;
    while (pos <= path.size()) {
        const size_t next = path.find('/', pos);
        out.push_back(path.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        if (next == std::string::npos) {
            break;
        }
        pos = next + 1;
    }
    return out;
}
} // namespace

void Router::add(const std::string& method, const std::string& pattern, Access access, bool write,
                 std::function<Reply(Ctx&)> handler) {
    routes_.push_back(Route{method, splitPath(pattern), access, write, std::move(handler)});
}

const Route* Router::match(const std::string& method, const std::string& rawPath,
                           std::map<std::string, std::string>& params, bool& methodMismatch) const {
    methodMismatch = false;
    if (rawPath.empty() || rawPath[0] != '/') {
        return nullptr;
    }
    const auto segs = splitPath(rawPath);
    for (const auto& route : routes_) {
        if (route.segments.size() != segs.size()) {
            continue;
        }
        std::map<std::string, std::string> captured;
        bool ok = true;
        for (size_t i = 0; i < segs.size() && ok; ++i) {
            const std::string& pat = route.segments[i];
            if (pat.size() > 2 && pat.front() == '{' && pat.back() == '}') {
                const std::string value = percentDecode(segs[i], false);
                if (value.empty()) {
                    ok = false;
                } else {
                    captured[pat.substr(1, pat.size() - 2)] = value;
                }
            } else {
                ok = pat == segs[i];
            }
        }
        if (!ok) {
            continue;
        }
        if (route.method != method && !(method == "HEAD" && route.method == "GET")) {
            methodMismatch = true;
            continue;
        }
        params = std::move(captured);
        return &route;
    }
    return nullptr;
}

Incident& requireIncident(Ctx& c, const std::string& kind, const std::string& id) {
    if (kind != "alert" && kind != "uptime" && kind != "declared" && kind != "slo") {
        fail(404, "Unknown incident kind '" + kind + "'");
    }
    Incident* inc = c.ws->find(kind, id);
    if (inc == nullptr) {
        fail(404, "Incident " + kind + ":" + id + " not found");
    }
    return *inc;
}

Incident& requireDeclared(Ctx& c, const std::string& id) {
    Incident* inc = c.ws->findDeclared(id);
    if (inc == nullptr) {
        fail(404, "Declared incident " + id + " not found");
    }
    return *inc;
}

json& findById(json& list, const std::string& id, const char* what) {
    for (auto& item : list) {
        if (item.is_object() && item.contains("id") &&
            (item["id"] == id || (item["id"].is_number() && item["id"].dump() == id))) {
            return item;
        }
    }
    fail(404, std::string(what) + " " + id + " not found");
}

void requireObject(const Ctx& c) {
    if (!c.body.is_object()) {
        fail(400, "Request body must be a JSON object");
    }
}

std::string actorOf(const Ctx& c) {
    return c.user != nullptr ? c.user->email : std::string("sandbox");
}

} // namespace vsandbox
