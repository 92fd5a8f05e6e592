// On-call and paging operations: the weekly rotation, overrides, handoffs and the digest,
// shift swaps, team schedules, hotlines, escalation policies, the personal paging profile,
// registered paging devices and the test push.
#include "router.h"

#include <algorithm>
#include <ctime>

namespace vsandbox {

namespace {

Reply onCallReply(const char* key, json value, int status = 200) {
    Reply r;
    r.status = status;
    r.body = {{key, std::move(value)}};
    return r;
}

std::string requireEmailField(const json& body, const char* field) {
    const std::string email = lower(trim(requireString(body, field)));
    if (!looksLikeEmail(email)) {
        fail(400, std::string(field) + " must be an e-mail address");
    }
    return email;
}

// Parses a required ISO-8601 string into the same integer timestamp form that c.now and isoFromMs
// use. If parseIso returns nothing, the request fails with status 400 and a message that names the
// field.
std::int64_t requireTime(const json& body, const char* field) {
    const auto t = parseIso(requireString(body, field));
    if (!t) {
        fail(400, std::string(field) + " must be an ISO-8601 time");
    }
    return *t;
}

// Accepts 0 through 1440 inclusive, so 1440 can mark the very end of a day. A missing key, a
// fractional value such as 90.5 or a string fails, and the message carries the slot path, e.g.
// "slots[2].endMinute must be ...".
int requireMinuteOfDay(const json& slot, const char* field, const std::string& where) {
    const auto it = slot.find(field);
    if (it == slot.end() || !it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 1440) {
        fail(400, where + "." + field + " must be a whole number of minutes from 0 to 1440");
    }
    return it->get<int>();
}

// Validates a schedule and rebuilds it from the recognised fields only, so unknown keys in the
// input are dropped. The loop unwraps any depth of {"schedule": {...}} nesting, so a bare object
// and a wrapped one are both accepted.
json normaliseSchedule(State& st, const json& input) {
    const json* body = &input;
    while (body->is_object() && body->contains("schedule") && (*body)["schedule"].is_object()) {
        body = &(*body)["schedule"];
    }
    if (!body->is_object()) {
        fail(400, "The schedule must be a JSON object");
    }
    // enabled is mandatory and must be a JSON boolean; the string "true" is rejected.
    const auto enabled = body->find("enabled");
    if (enabled == body->end() || !enabled->is_boolean()) {
        fail(400, "enabled must be true or false");
    }
    // A missing, null, empty or whitespace-only timezone falls back to "UTC". A given name is only
    // checked for type and for a length of at most 64 characters after trimming; it is not looked
    // up.
    std::string timezone = "UTC";
    if (body->contains("timezone") && !(*body)["timezone"].is_null()) {
        if (!(*body)["timezone"].is_string()) {
            fail(400, "timezone must be a time-zone name such as Europe/Berlin");
        }
        const std::string tz = trim((*body)["timezone"].get<std::string>());
        if (tz.size() > 64) {
            fail(400, "timezone must be a time-zone name such as Europe/Berlin");
        }
        if (!tz.empty()) {
            timezone = tz;
        }
    }
    json slots = json::array();
    // An absent slots key yields the empty-array default, and an explicit null is also read as no
    // slots, so both store an empty list.
    const json input_slots = body->value("slots", json::array());
    if (!input_slots.is_array() && !input_slots.is_null()) {
        fail(400, "slots must be a list");
    }
    std::vector<std::string> ids;
    int index = 0;
    // index is incremented while building where, so inside the body it already equals the 1-based
    // position; that is why the default name for slots[0] reads "Shift 1".
    for (const auto& s : input_slots.is_array() ? input_slots : json::array()) {
        const std::string where = "slots[" + std::to_string(index++) + "]";
        if (!s.is_object()) {
            fail(400, where + " must be an object");
        }
        // A missing, non-string or blank id gets a fresh id from st.newId. Ids the client echoes
        // back are therefore kept across saves, and new ids are minted only for new slots.
        std::string id =
            s.value("id", json(nullptr)).is_string() ? trim(s["id"].get<std::string>()) : std::string();
        if (id.empty()) {
            id = st.newId("slot-");
        }
        // The duplicate check covers supplied and generated ids alike, so one repeated id rejects
        // the whole schedule.
        if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
            fail(400, where + ".id " + id + " is used twice");
        }
        ids.push_back(id);
        std::string name =
            s.value("name", json(nullptr)).is_string() ? trim(s["name"].get<std::string>()) : "";
        if (name.empty()) {
            name = "Shift " + std::to_string(index);
        }
        const json days = s.value("days", json(nullptr));
        if (!days.is_array() || days.empty()) {
            fail(400, where + ".days must list at least one day (0 Sunday to 6 Saturday)");
        }
        std::vector<int> dayList;
        // Days are deduplicated here and sorted below, so [5, 1, 5] is stored as [1, 5]. Any value
        // outside 0..6 rejects the schedule.
        for (const auto& d : days) {
            if (!d.is_number_integer() || d.get<int>() < 0 || d.get<int>() > 6) {
                fail(400, where + ".days must hold whole numbers from 0 (Sunday) to 6 (Saturday)");
            }
            if (std::find(dayList.begin(), dayList.end(), d.get<int>()) == dayList.end()) {
                dayList.push_back(d.get<int>());
            }
        }
        std::sort(dayList.begin(), dayList.end());
        // startMinute and endMinute are not compared, so a slot running from 1320 to 360 is kept
        // exactly as given.
        const int start = requireMinuteOfDay(s, "startMinute", where);
        const int end = requireMinuteOfDay(s, "endMinute", where);
        json emails = json::array();
        // Unlike slots and channelIds, an explicit null here fails the array check. Blank entries
        // are skipped, and the rest are lowercased, validated and deduplicated in their given
        // order.
        const json recipients = s.value("emailRecipients", json::array());
        if (!recipients.is_array()) {
            fail(400, where + ".emailRecipients must be a list of e-mail addresses");
        }
        for (const auto& e : recipients) {
            if (!e.is_string()) {
                fail(400, where + ".emailRecipients must be a list of e-mail addresses");
            }
            const std::string email = lower(trim(e.get<std::string>()));
            if (email.empty()) {
                continue;
            }
            if (!looksLikeEmail(email)) {
                fail(400, where + ".emailRecipients holds an invalid address: " + email);
            }
            if (std::find(emails.begin(), emails.end(), email) == emails.end()) {
                emails.push_back(email);
            }
        }
        json channels = json::array();
        // Channel ids are only checked to be strings. They are not trimmed or deduplicated, and
        // they are not matched against any list of channels.
        const json channelIds = s.value("channelIds", json::array());
        if (!channelIds.is_array() && !channelIds.is_null()) {
            fail(400, where + ".channelIds must be a list");
        }
        for (const auto& ch : channelIds.is_array() ? channelIds : json::array()) {
            if (!ch.is_string()) {
                fail(400, where + ".channelIds must hold strings");
            }
            channels.push_back(ch);
        }
        slots.push_back({{"id", id},
                         {"name", name},
                         {"days", dayList},
                         {"startMinute", start},
                         {"endMinute", end},
                         {"emailRecipients", emails},
                         {"channelIds", channels}});
    }
    return {{"enabled", enabled->get<bool>()}, {"timezone", timezone}, {"slots", slots}};
}

// Replaces the whole stored schedule. The assignment runs only after normaliseSchedule has
// returned, so a rejected body leaves the previous schedule in place.
Reply putSchedule(Ctx& c) {
    c.ws->schedule = normaliseSchedule(c.st, c.body);
    c.log("schedule of " + c.org->slug + " updated by " + c.user->email);
    return onCallReply("schedule", c.ws->schedule);
}

// Lists only overrides whose endsAt parses and lies after c.now. Expired entries, and entries with
// a missing or unparsable endsAt, stay stored but are hidden. Sorting compares the startsAt
// strings, which follows time order as long as every value comes from isoFromMs in one format.
Reply listOverrides(Ctx& c) {
    json list = json::array();
    for (const auto& ov : c.ws->overrides) {
        const auto end = parseIso(ov.value("endsAt", std::string()));
        if (end && *end > c.now) {
            list.push_back(ov);
        }
    }
    std::sort(list.begin(), list.end(), [](const json& a, const json& b) {
        return a.value("startsAt", std::string()) < b.value("startsAt", std::string());
    });
    return onCallReply("overrides", list);
}

// Removes the first override whose id equals the path parameter. There is no time filter, so past
// overrides can be deleted too. An unknown id gives 404.
Reply deleteOverride(Ctx& c) {
    auto& list = c.ws->overrides;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)["id"] == c.param("id")) {
            list.erase(it);
            return Reply::noContent();
        }
    }
    fail(404, "Override " + c.param("id") + " not found");
}

// When startsAtIso is absent or null, the override begins at c.now. A start in the past is
// accepted as long as the end is still in the future, so an override can be backdated.
Reply postOverride(Ctx& c) {
    requireObject(c);
    const std::string email = requireEmailField(c.body, "email");
    const std::int64_t until = requireTime(c.body, "untilIso");
    std::int64_t start = c.now;
    if (c.body.contains("startsAtIso") && !c.body["startsAtIso"].is_null()) {
        start = requireTime(c.body, "startsAtIso");
    }
    if (until <= start) {
        fail(400, "untilIso must be after the start of the override");
    }
    if (until <= c.now) {
        fail(400, "untilIso must be in the future");
    }
    // A span of exactly 30 * kDay passes this check, while 30 * kDay + 1 fails.
    if (until - start > 30 * kDay) {
        fail(400, "An override can cover at most 30 days");
    }
    json ov = {{"id", c.st.newId("ov_")},
               {"email", email},
               {"startsAt", isoFromMs(start)},
               {"endsAt", isoFromMs(until)},
               {"createdBy", c.user->email}};
    c.ws->overrides.push_back(ov);
    // A start at or before c.now makes the override take effect at once, so the message says it is
    // active. A later start is reported as scheduled.
    const std::string message =
        start <= c.now ? "Override active: " + email + " is on call until " + isoFromMs(until) + "."
                       : "Override scheduled: " + email + " covers " + isoFromMs(start) + " to " +
                             isoFromMs(until) + ".";
    Reply r;
    r.status = 201;
    r.body = {{"message", message}, {"override", ov}};
    return r;
}

// Sorts a copy by the createdAt string, newest first; the stored order is left unchanged.
Reply listHandoffs(Ctx& c) {
    json list = c.ws->handoffs;
    std::sort(list.begin(), list.end(), [](const json& a, const json& b) {
        return a.value("createdAt", std::string()) > b.value("createdAt", std::string());
    });
    return onCallReply("handoffs", list);
}

// fromEmail is always the caller. toEmail only has to look like an address. An empty or
// whitespace-only note is left out of the record.
Reply createHandoff(Ctx& c) {
    requireObject(c);
    const std::string to = requireEmailField(c.body, "toEmail");
    const std::string note = trim(optString(c.body, "note"));
    json handoff = {{"id", c.st.newId("ho_")},
                    {"fromEmail", c.user->email},
                    {"toEmail", to},
                    {"createdAt", isoFromMs(c.now)}};
    if (!note.empty()) {
        handoff["note"] = note;
    }
    c.ws->handoffs.push_back(handoff);
    return onCallReply("handoff", handoff, 201);
}

// Reduces an incident to the five fields the digest needs.
json brief(const Incident& inc) {
    return {{"kind", inc.kind},
            {"id", inc.id},
            {"title", inc.title},
            {"status", inc.status},
            {"severity", inc.severity}};
}

// Both incident lists follow the order of sortedIncidents, and one incident can appear in both: a
// firing alert is also listed as open whenever active() holds for it. Overdue follow-ups rely on
// the stored overdue flag rather than comparing dates with c.now, and those with status "done" are
// excluded.
Reply handoffDigest(Ctx& c) {
    json open = json::array();
    json firing = json::array();
    for (const Incident* inc : sortedIncidents(*c.ws)) {
        if (inc->active()) {
            open.push_back(brief(*inc));
        }
        if (inc->kind == "alert" && inc->status == "firing") {
            firing.push_back(brief(*inc));
        }
    }
    json overdue = json::array();
    for (const auto& f : c.ws->followUps) {
        if (f.value("overdue", false) && f.value("status", std::string()) != "done") {
            overdue.push_back({{"id", f["id"]}, {"title", f.value("title", std::string())}});
        }
    }
    json swaps = json::array();
    for (const auto& s : c.ws->swaps) {
        if (s.value("status", std::string()) == "pending") {
            swaps.push_back(s);
        }
    }
    Reply r;
    r.body = {{"openIncidents", open},
              {"firingAlerts", firing},
              {"overdueFollowUps", overdue},
              {"pendingShiftSwaps", swaps},
              {"generatedAt", isoFromMs(c.now)}};
    return r;
}

// Returns swaps in stored order. requestSwap inserts at the front, so this is newest first.
Reply listSwaps(Ctx& c) {
    return onCallReply("swaps", c.ws->swaps);
}

// The schedule must exist among the team schedules, because findById fails otherwise. Its name is
// copied into the swap as scheduleName, falling back to the id. Unlike postOverride, this accepts
// times in the past and sets no length limit.
Reply requestSwap(Ctx& c) {
    requireObject(c);
    const std::string scheduleId = requireString(c.body, "scheduleId");
    const json& schedule = findById(c.ws->teamSchedules, scheduleId, "Schedule");
    const std::string target = requireEmailField(c.body, "targetEmail");
    if (target == c.user->email) {
        fail(400, "Choose a teammate other than yourself");
    }
    const std::int64_t start = requireTime(c.body, "startsAt");
    const std::int64_t end = requireTime(c.body, "endsAt");
    if (end <= start) {
        fail(400, "endsAt must be after startsAt");
    }
    json swap = {{"id", c.st.newId("sw_")},      {"requesterEmail", c.user->email},
                 {"targetEmail", target},        {"status", "pending"},
                 {"scheduleId", scheduleId},     {"scheduleName", schedule.value("name", scheduleId)},
                 {"startsAt", isoFromMs(start)}, {"endsAt", isoFromMs(end)}};
    c.ws->swaps.insert(c.ws->swaps.begin(), swap);
    return onCallReply("swap", swap, 201);
}

// Checks run in order: the swap must exist, the decision must be valid, the swap must still be
// pending (409 otherwise), and the caller must be the target or an owner or admin. Approving it
// adds an override that puts the target on call for the swap window.
Reply respondSwap(Ctx& c) {
    requireObject(c);
    json& swap = findById(c.ws->swaps, c.param("id"), "Shift swap");
    const std::string decision = requireString(c.body, "decision");
    if (decision != "approved" && decision != "declined") {
        fail(400, "decision must be approved or declined");
    }
    // A second answer is refused, e.g. "This swap was already approved".
    if (swap.value("status", std::string()) != "pending") {
        fail(409, "This swap was already " + swap.value("status", std::string()));
    }
    const std::string target = swap.value("targetEmail", std::string());
    if (target != c.user->email && c.role != "owner" && c.role != "admin") {
        fail(403, "Only " + target + " or a workspace admin can answer this swap");
    }
    swap["status"] = decision;
    swap["respondedBy"] = c.user->email;
    Reply r;
    r.body = {{"swap", swap}};
    if (decision == "approved") {
        // The fallback times apply only to stored swaps that lack startsAt or endsAt; requestSwap
        // always sets both.
        json ov = {{"id", c.st.newId("ov_")},
                   {"email", target},
                   {"startsAt", swap.value("startsAt", isoFromMs(c.now))},
                   {"endsAt", swap.value("endsAt", isoFromMs(c.now + kDay))},
                   {"note", "Shift swap with " + swap.value("requesterEmail", std::string())},
                   {"createdBy", c.user->email}};
        c.ws->overrides.push_back(ov);
        r.body["override"] = ov;
    }
    return r;
}

// ---- paging profile ---------------------------------------------------------------------

const char* const kContactKinds[] = {"sms", "voice", "whatsapp", "email", "push"};

// Linear search over the five accepted kinds; the comparison is case-sensitive, so "SMS" is
// rejected.
bool isContactKind(const std::string& k) {
    return std::find(std::begin(kContactKinds), std::end(kContactKinds), k) != std::end(kContactKinds);
}

// Requires '+', a first digit from 1 to 9, then digits only, with 8 to 16 characters in total,
// which is 7 to 15 digits. "+4930123456" (11 characters) passes, while "+0301234567" fails on the
// first digit.
bool isE164(const std::string& s) {
    return s.size() >= 8 && s.size() <= 16 && s[0] == '+' && s[1] >= '1' && s[1] <= '9' &&
           std::all_of(s.begin() + 1, s.end(),
                       [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); });
}

// Returns the calling user's own methods and rules; no workspace data is involved.
Reply pagingProfile(Ctx& c) {
    Reply r;
    r.body = {{"contactMethods", c.user->contactMethods}, {"notificationRules", c.user->notificationRules}};
    return r;
}

// The sms, voice and whatsapp kinds need E.164 numbers. Email addresses are lowercased and
// validated. Push addresses are only trimmed. Duplicates are not rejected, so the same address can
// be added twice under different ids.
Reply addContactMethod(Ctx& c) {
    requireObject(c);
    const std::string kind = requireString(c.body, "kind");
    if (!isContactKind(kind)) {
        fail(400, "kind must be sms, voice, whatsapp, email or push");
    }
    std::string address = trim(requireString(c.body, "address"));
    if ((kind == "sms" || kind == "voice" || kind == "whatsapp") && !isE164(address)) {
        fail(400, "address must be a phone number in E.164 form, e.g. +14155550100");
    }
    if (kind == "email") {
        address = lower(address);
        if (!looksLikeEmail(address)) {
            fail(400, "address must be an e-mail address");
        }
    }
    json method = {{"id", c.st.newId("cm_")},
                   {"kind", kind},
                   {"label", trim(optString(c.body, "label"))},
                   {"address", address}};
    c.user->contactMethods.push_back(method);
    return onCallReply("contactMethod", method, 201);
}

// Rules that pointed at the deleted method keep their channelKind, but their contactMethodId
// becomes null; the rules themselves are not deleted.
Reply deleteContactMethod(Ctx& c) {
    auto& list = c.user->contactMethods;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const json& m) { return m["id"] == c.param("id"); });
    if (it == list.end()) {
        fail(404, "Contact method " + c.param("id") + " not found");
    }
    list.erase(it);
    for (auto& rule : c.user->notificationRules) {
        if (rule["contactMethodId"] == c.param("id")) {
            rule["contactMethodId"] = nullptr;
        }
    }
    return Reply::noContent();
}

// Replaces the whole rule list. Each save mints new ids for every rule, so ids from earlier saves
// are not kept. An empty list clears all rules, and more than 20 rules fail.
Reply saveRules(Ctx& c) {
    requireObject(c);
    const auto it = c.body.find("rules");
    if (it == c.body.end() || !it->is_array()) {
        fail(400, "rules must be a list");
    }
    if (it->size() > 20) {
        fail(400, "At most 20 notification rules are allowed");
    }
    json rules = json::array();
    int index = 0;
    for (const auto& rule : *it) {
        const std::string where = "rules[" + std::to_string(index++) + "]";
        if (!rule.is_object()) {
            fail(400, where + " must be an object");
        }
        const std::string urgency = rule.value("urgency", std::string());
        if (urgency != "high" && urgency != "low") {
            fail(400, where + ".urgency must be high or low");
        }
        const json delay = rule.value("delayMinutes", json(nullptr));
        if (!delay.is_number_integer() || delay.get<int>() < 0 || delay.get<int>() > 1440) {
            fail(400, where + ".delayMinutes must be a whole number from 0 to 1440");
        }
        const std::string kind = rule.value("channelKind", std::string());
        if (!isContactKind(kind)) {
            fail(400, where + ".channelKind must be sms, voice, whatsapp, email or push");
        }
        // contactMethodId is optional. When it is given, it must name one of the caller's methods
        // of the same kind, so an sms rule cannot point at a voice method.
        const json methodId = rule.value("contactMethodId", json(nullptr));
        if (!methodId.is_null()) {
            if (!methodId.is_string()) {
                fail(400, where + ".contactMethodId must be a string or null");
            }
            const auto m = std::find_if(c.user->contactMethods.begin(), c.user->contactMethods.end(),
                                        [&](const json& cm) { return cm["id"] == methodId; });
            if (m == c.user->contactMethods.end()) {
                fail(400, where + ".contactMethodId names no contact method of yours");
            }
            if ((*m)["kind"] != kind) {
                fail(400, where + ".channelKind does not match the kind of the contact method");
            }
        }
        rules.push_back({{"id", c.st.newId("nr_")},
                         {"urgency", urgency},
                         {"delayMinutes", delay},
                         {"channelKind", kind},
                         {"contactMethodId", methodId}});
    }
    // The list is assigned only after every rule has passed validation, so a single bad rule
    // leaves the old rules intact.
    c.user->notificationRules = rules;
    return onCallReply("notificationRules", rules);
}

// ---- devices -------------------------------------------------------------------------------

bool isClock(const json& v) {
    // Accepts exactly HH:MM on a 24-hour clock, such as "22:00" or "07:30"; "7:30", "24:00" and
    // "12:60" fail. The && chain short-circuits, so stoi runs only once the digit checks have
    // passed.
    if (!v.is_string()) {
        return false;
    }
    const std::string s = v.get<std::string>();
    return s.size() == 5 && s[2] == ':' && std::isdigit(static_cast<unsigned char>(s[0])) &&
           std::isdigit(static_cast<unsigned char>(s[1])) && std::isdigit(static_cast<unsigned char>(s[3])) &&
           std::isdigit(static_cast<unsigned char>(s[4])) && std::stoi(s.substr(0, 2)) < 24 &&
           std::stoi(s.substr(3, 2)) < 60;
}

// Expects a value that has already passed isClock, e.g. "22:30" gives 22 * 60 + 30 = 1350.
int clockMinutes(const json& v) {
    const std::string s = v.get<std::string>();
    return std::stoi(s.substr(0, 2)) * 60 + std::stoi(s.substr(3, 2));
}

// Devices are stored per workspace, but only those whose _owner is the caller are listed, each
// passed through publicView.
Reply listDevices(Ctx& c) {
    json list = json::array();
    for (const auto& d : c.ws->devices) {
        if (d.value("_owner", std::string()) == c.user->email) {
            list.push_back(publicView(d));
        }
    }
    return onCallReply("devices", list);
}

// pushToken needs at least 8 characters and is stored untrimmed. Each quiet-hours field must be
// null, absent or HH:MM.
Reply registerDevice(Ctx& c) {
    requireObject(c);
    const std::string platform = trim(requireString(c.body, "platform"));
    const std::string token = requireString(c.body, "pushToken");
    if (token.size() < 8) {
        fail(400, "pushToken is not a valid push token");
    }
    const std::string provider = trim(requireString(c.body, "pushProvider"));
    for (const char* field : {"quietHoursStart", "quietHoursEnd"}) {
        const json v = c.body.value(field, json(nullptr));
        if (!v.is_null() && !isClock(v)) {
            fail(400, std::string(field) + " must be a 24-hour time such as 22:00, or null");
        }
    }
    // _owner and _token are stored with the device, and every reply goes through publicView rather
    // than returning this object directly.
    json device = {{"platform", platform},
                   {"deviceName", trim(optString(c.body, "deviceName", "Vesperline " + platform))},
                   {"appVersion", optString(c.body, "appVersion")},
                   {"criticalAlerts", optBool(c.body, "criticalAlerts", true)},
                   {"repeatAlerts", optBool(c.body, "repeatAlerts", false)},
                   {"quietHoursStart", c.body.value("quietHoursStart", json(nullptr))},
                   {"quietHoursEnd", c.body.value("quietHoursEnd", json(nullptr))},
                   {"timezone", optString(c.body, "timezone", "UTC")},
                   {"notificationPrivacy", optBool(c.body, "notificationPrivacy", false)},
                   {"pushProvider", provider},
                   {"_owner", c.user->email},
                   {"_token", token}};
    // Registering again with the same owner and token replaces the stored device in place. It
    // keeps the old id and createdAt and answers 200 rather than 201.
    for (auto& existing : c.ws->devices) {
        if (existing.value("_owner", std::string()) == c.user->email &&
            existing.value("_token", std::string()) == token) {
            device["id"] = existing["id"];
            device["createdAt"] = existing.value("createdAt", isoFromMs(c.now));
            existing = device;
            return onCallReply("device", publicView(device));
        }
    }
    device["id"] = c.st.newId("dev_");
    device["createdAt"] = isoFromMs(c.now);
    c.ws->devices.push_back(device);
    return onCallReply("device", publicView(device), 201);
}

// Matches on both id and owner, so another user's device id gets the same 404 as an id that does
// not exist.
Reply unregisterDevice(Ctx& c) {
    auto& list = c.ws->devices;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)["id"] == c.param("id") && it->value("_owner", std::string()) == c.user->email) {
            list.erase(it);
            return Reply::noContent();
        }
    }
    fail(404, "Device " + c.param("id") + " not found");
}

// Counts the caller's devices and sorts each one into sent or suppressed. The reply carries only
// these counts, with enabled always true.
Reply testPush(Ctx& c) {
    int total = 0;
    int sent = 0;
    int suppressed = 0;
    for (const auto& d : c.ws->devices) {
        if (d.value("_owner", std::string()) != c.user->email) {
            continue;
        }
        ++total;
        const json qs = d.value("quietHoursStart", json(nullptr));
        const json qe = d.value("quietHoursEnd", json(nullptr));
        bool quiet = false;
        // Quiet hours apply only when both ends are valid clock strings; otherwise the device
        // counts as sent.
        if (isClock(qs) && isClock(qe)) {
            const std::string tz = d.value("timezone", std::string("UTC"));
            // Shifts c.now by the zone's UTC offset and takes the minute of the day. For example,
            // an offset of +120 at 21:30 UTC gives a local 23:30, which is minute 1410.
            const std::int64_t local =
                c.now + static_cast<std::int64_t>(utcOffsetMinutes(tz, c.now)) * kMinute;
            const int minute = static_cast<int>((local / kMinute) % 1440);
            const int from = clockMinutes(qs);
            const int to = clockMinutes(qe);
            // Start is inclusive and end exclusive. For 22:00 to 07:00, from (1320) is greater
            // than to (420), so the window wraps midnight: minute 1410 is quiet and 720 is sent.
            // Equal start and end make an empty window, so nothing is suppressed.
            quiet = from <= to ? (minute >= from && minute < to) : (minute >= from || minute < to);
        }
        quiet ? ++suppressed : ++sent;
    }
    Reply r;
    r.body = {
        {"enabled", true}, {"totalDevices", total}, {"sent", sent}, {"suppressedQuietHours", suppressed}};
    return r;
}

} // namespace

// Routes marked W are registered with Access::Workspace and A routes with Access::Account. The
// boolean argument is true only for the writes to the schedule, overrides, handoffs and swaps, and
// false for every other route, including the device and paging-profile writes. The inline lambdas
// return stored workspace data unchanged.
void addOnCallRoutes(Router& r) {
    constexpr auto W = Access::Workspace;
    constexpr auto A = Access::Account;
    r.add("GET", "/v1/on-call/schedule", W, false,
          [](Ctx& c) { return onCallReply("schedule", c.ws->schedule); });
    r.add("PUT", "/v1/on-call/schedule", W, true, putSchedule);
    r.add("GET", "/v1/on-call/schedules", W, false,
          [](Ctx& c) { return onCallReply("schedules", c.ws->teamSchedules); });
    r.add("GET", "/v1/on-call/overrides", W, false, listOverrides);
    r.add("DELETE", "/v1/on-call/overrides/{id}", W, true, deleteOverride);
    r.add("POST", "/v1/mobile/on-call/override", W, true, postOverride);
    r.add("GET", "/v1/on-call/handoffs", W, false, listHandoffs);
    r.add("POST", "/v1/on-call/handoff", W, true, createHandoff);
    r.add("GET", "/v1/on-call/handoff-digest", W, false, handoffDigest);
    r.add("GET", "/v1/on-call/swaps", W, false, listSwaps);
    r.add("POST", "/v1/on-call/swaps", W, true, requestSwap);
    r.add("POST", "/v1/on-call/swaps/{id}/respond", W, true, respondSwap);
    r.add("GET", "/v1/on-call/call-routing", W, false,
          [](Ctx& c) { return onCallReply("numbers", c.ws->hotlines); });
    r.add("GET", "/v1/escalation-policies", W, false,
          [](Ctx& c) { return onCallReply("policies", c.ws->policies); });
    r.add("GET", "/v1/me/paging-profile", A, false, pagingProfile);
    r.add("POST", "/v1/me/paging-profile/contact-methods", A, false, addContactMethod);
    r.add("DELETE", "/v1/me/paging-profile/contact-methods/{id}", A, false, deleteContactMethod);
    r.add("PUT", "/v1/me/paging-profile/rules", A, false, saveRules);
    r.add("GET", "/v1/mobile/devices", W, false, listDevices);
    r.add("POST", "/v1/mobile/devices", W, false, registerDevice);
    r.add("DELETE", "/v1/mobile/devices/{id}", W, false, unregisterDevice);
    r.add("POST", "/v1/mobile/push/test", W, false, testPush);
}

} // namespace vsandbox
