#include "state.h"

#include <algorithm>
#include <ctime>

namespace vsandbox {

const std::string* User::roleIn(const std::string& orgId) const {
    for (const auto& [org, role] : memberships) {
        if (org == orgId) {
            return &role;
        }
    }
    return nullptr;
}

Incident* Workspace::find(const std::string& kind, const std::string& id) {
    for (auto& inc : incidents) {
        if (inc.kind == kind && inc.id == id) {
            return &inc;
        }
    }
    return nullptr;
}

Org* State::findOrg(const std::string& idOrSlug) {
    for (auto& org : orgs) {
        if (org.id == idOrSlug || org.slug == idOrSlug) {
            return &org;
        }
    }
    return nullptr;
}

User* State::findUser(const std::string& email) {
    const auto it = users.find(lower(trim(email)));
    return it == users.end() ? nullptr : &it->second;
}

Session* State::findSession(const std::string& token) {
    for (auto& s : sessions) {
        if (constantTimeEqual(s.token, token)) {
            return &s;
        }
    }
    return nullptr;
}

Session& State::addSession(const std::string& email, const std::string& method, const std::string& device,
                           const std::string& ip, std::int64_t now) {
    Session s;
    s.id = ++counter;
    s.token = "vls_" + randomToken(32);
    s.email = lower(email);
    s.method = method;
    s.device = device;
    s.ip = ip;
    s.createdAt = now;
    s.lastSeenAt = now;
    sessions.push_back(s);
    return sessions.back();
}

State buildState(const std::string& seed, std::int64_t now) {
    State state;
    state.seed = seed;
    seedAccounts(state, now);
    for (const auto& org : state.orgs) {
        Workspace ws;
        ws.orgId = org.id;
        ws.flavour = seed == "empty" ? "empty" : (org.slug == "acme-prod" ? "prod" : "staging");
        seedIncidents(ws, now);
        seedOnCall(ws, now);
        seedObserve(ws, now);
        state.workspaces.emplace(org.id, std::move(ws));
    }
    return state;
}

bool isReadOnlyRole(const std::string& role) {
    const std::string r = lower(trim(role));
    return r.empty() || r == "viewer" || r == "read";
}

json incidentCounts(const Workspace& ws) {
    json counts = {{"firing", 0}, {"acknowledged", 0}, {"investigating", 0}, {"resolved", 0}};
    for (const auto& inc : ws.incidents) {
        if (counts.contains(inc.status)) {
            counts[inc.status] = counts[inc.status].get<int>() + 1;
        }
    }
    return counts;
}

namespace {

std::int64_t utcMs(int year, int month, int day, int hour) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

int weekdayOf(int year, int month, int day) {
    const time_t t = static_cast<time_t>(utcMs(year, month, day, 12) / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm.tm_wday;
}

int nthSunday(int year, int month, int n) {
    const int first = weekdayOf(year, month, 1);
    return 1 + (7 - first) % 7 + 7 * (n - 1);
}

int lastSunday(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int last = days[month - 1];
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) {
        ++last;
    }
    return last - weekdayOf(year, month, last);
}

struct Zone {
    const char* name;
    int standard;
    char rule; // 'n' none, 'u' US, 'e' EU, 'a' southern Australia
};

constexpr Zone kZones[] = {
    {"UTC", 0, 'n'},
    {"Etc/UTC", 0, 'n'},
    {"GMT", 0, 'n'},
    {"Europe/London", 0, 'e'},
    {"Europe/Dublin", 0, 'e'},
    {"Europe/Lisbon", 0, 'e'},
    {"Europe/Berlin", 60, 'e'},
    {"Europe/Paris", 60, 'e'},
    {"Europe/Amsterdam", 60, 'e'},
    {"Europe/Madrid", 60, 'e'},
    {"Europe/Rome", 60, 'e'},
    {"Europe/Stockholm", 60, 'e'},
    {"Europe/Warsaw", 60, 'e'},
    {"Europe/Zurich", 60, 'e'},
    {"Europe/Vienna", 60, 'e'},
    {"Europe/Prague", 60, 'e'},
    {"Europe/Brussels", 60, 'e'},
    {"Europe/Helsinki", 120, 'e'},
    {"Europe/Athens", 120, 'e'},
    {"Europe/Kyiv", 120, 'e'},
    {"America/New_York", -300, 'u'},
    {"America/Toronto", -300, 'u'},
    {"America/Chicago", -360, 'u'},
    {"America/Denver", -420, 'u'},
    {"America/Phoenix", -420, 'n'},
    {"America/Los_Angeles", -480, 'u'},
    {"America/Vancouver", -480, 'u'},
    {"America/Sao_Paulo", -180, 'n'},
    {"Asia/Dubai", 240, 'n'},
    {"Asia/Kolkata", 330, 'n'},
    {"Asia/Singapore", 480, 'n'},
    {"Asia/Shanghai", 480, 'n'},
    {"Asia/Hong_Kong", 480, 'n'},
    {"Asia/Tokyo", 540, 'n'},
    {"Asia/Seoul", 540, 'n'},
    {"Australia/Sydney", 600, 'a'},
    {"Australia/Melbourne", 600, 'a'},
};

} // namespace

int utcOffsetMinutes(const std::string& timezone, std::int64_t atMs) {
    const Zone* zone = nullptr;
    for (const auto& z : kZones) {
        if (timezone == z.name) {
            zone = &z;
        }
    }
    if (zone == nullptr) {
        return 0;
    }
    const time_t t = static_cast<time_t>(atMs / 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    const int year = tm.tm_year + 1900;
    const std::int64_t stdMs = static_cast<std::int64_t>(zone->standard) * kMinute;
    bool dst = false;
    switch (zone->rule) {
    case 'u': {
        const std::int64_t begin = utcMs(year, 3, nthSunday(year, 3, 2), 2) - stdMs;
        const std::int64_t end = utcMs(year, 11, nthSunday(year, 11, 1), 1) - stdMs;
        dst = atMs >= begin && atMs < end;
        break;
    }
    case 'e': {
        const std::int64_t begin = utcMs(year, 3, lastSunday(year, 3), 1);
        const std::int64_t end = utcMs(year, 10, lastSunday(year, 10), 1);
        dst = atMs >= begin && atMs < end;
        break;
    }
    case 'a': {
        const std::int64_t end = utcMs(year, 4, nthSunday(year, 4, 1), 2) - stdMs;
        const std::int64_t begin = utcMs(year, 10, nthSunday(year, 10, 1), 2) - stdMs;
        dst = atMs < end || atMs >= begin;
        break;
    }
    default:
        break;
    }
    return zone->standard + (dst ? 60 : 0);
}

namespace {

bool slotCovers(const json& slot, int weekday, int minute) {
    if (!slot.is_object() || !slot.value("days", json::array()).is_array()) {
        return false;
    }
    const int start = slot.value("startMinute", 0);
    const int end = slot.value("endMinute", 0);
    auto hasDay = [&](int d) {
        for (const auto& day : slot["days"]) {
            if (day.is_number_integer() && day.get<int>() == d) {
                return true;
            }
        }
        return false;
    };
    if (start < end) {
        return hasDay(weekday) && minute >= start && minute < end;
    }
    if (start > end) { // overnight shift
        return (hasDay(weekday) && minute >= start) || (hasDay((weekday + 6) % 7) && minute < end);
    }
    return false;
}

} // namespace

json onCallNow(const Workspace& ws, std::int64_t now) {
    const bool enabled = ws.schedule.value("enabled", false);
    const std::string tz = ws.schedule.value("timezone", std::string("UTC"));
    json responders = json::array();
    auto add = [&](const std::string& email) {
        if (!email.empty() && std::find(responders.begin(), responders.end(), email) == responders.end()) {
            responders.push_back(email);
        }
    };
    if (enabled) {
        for (const auto& ov : ws.overrides) {
            const auto from = parseIso(ov.value("startsAt", std::string()));
            const auto to = parseIso(ov.value("endsAt", std::string()));
            if (from && to && *from <= now && now < *to) {
                add(ov.value("email", std::string()));
            }
        }
        if (responders.empty()) {
            const std::int64_t local = now + static_cast<std::int64_t>(utcOffsetMinutes(tz, now)) * kMinute;
            const time_t t = static_cast<time_t>(local / 1000);
            std::tm tm{};
            gmtime_r(&t, &tm);
            const int minute = tm.tm_hour * 60 + tm.tm_min;
            for (const auto& slot : ws.schedule.value("slots", json::array())) {
                if (slotCovers(slot, tm.tm_wday, minute)) {
                    for (const auto& email : slot.value("emailRecipients", json::array())) {
                        if (email.is_string()) {
                            add(email.get<std::string>());
                        }
                    }
                }
            }
        }
    }
    return {{"enabled", enabled}, {"timezone", tz}, {"activeResponders", responders}};
}

json mobileSetup(const Workspace& ws, const std::string& userEmail) {
    int devices = 0;
    for (const auto& d : ws.devices) {
        if (d.value("_owner", std::string()) == userEmail) {
            ++devices;
        }
    }
    const json slots = ws.schedule.value("slots", json::array());
    bool hasResponders = false;
    for (const auto& slot : slots) {
        if (!slot.value("emailRecipients", json::array()).empty()) {
            hasResponders = true;
        }
    }
    int down = 0;
    for (const auto& check : ws.uptimeChecks) {
        if (check.value("status", std::string()) == "down") {
            ++down;
        }
    }
    const bool onCallEnabled = ws.schedule.value("enabled", false);
    return {{"pushDeviceRegistered", devices > 0},
            {"pushDeviceCount", devices},
            {"onCallEnabled", onCallEnabled},
            {"onCallShiftCount", slots.size()},
            {"hasResponders", hasResponders},
            {"uptimeChecksDown", down},
            {"pagingReady", devices > 0 && onCallEnabled && hasResponders}};
}

json incidentSummary(const Incident& inc, const std::string& baseUrl, bool canAct) {
    const std::string path = inc.kind + "/" + percentEncode(inc.id);
    json out = {{"kind", inc.kind},
                {"id", inc.id},
                {"title", inc.title},
                {"summary", inc.summary},
                {"severity", inc.severity},
                {"status", inc.status},
                {"service", inc.service},
                {"environment", inc.environment},
                {"startedAt", isoFromMs(inc.startedAt)},
                {"canAcknowledge", canAct && inc.status == "firing"},
                {"consoleUrl", baseUrl + "/incidents/" + path},
                {"deepLink", "vesperline://incidents/" + path}};
    if (inc.service != "workspace") {
        out["deepLinkLogs"] = "vesperline://incidents/" + path + "/logs";
        out["deepLinkTraces"] = "vesperline://incidents/" + path + "/traces";
    }
    if (inc.snoozedUntil && *inc.snoozedUntil > nowMs()) {
        out["snoozedUntil"] = isoFromMs(*inc.snoozedUntil);
    }
    if (!inc.conferenceUrl.empty()) {
        out["conferenceUrl"] = inc.conferenceUrl;
    }
    return out;
}

json timelineEntry(State& state, std::int64_t at, const std::string& kind, const std::string& actor,
                   const std::string& summary) {
    json entry = {{"id", state.newId("tl_")}, {"ts", isoFromMs(at)}, {"kind", kind}};
    if (!actor.empty()) {
        entry["actor"] = actor;
    }
    entry["summary"] = summary;
    return entry;
}

std::vector<const Incident*> sortedIncidents(const Workspace& ws) {
    std::vector<const Incident*> out;
    for (const auto& inc : ws.incidents) {
        out.push_back(&inc);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Incident* a, const Incident* b) { return a->startedAt > b->startedAt; });
    return out;
}

} // namespace vsandbox
