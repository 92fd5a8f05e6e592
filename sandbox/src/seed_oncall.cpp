// On-call data of the demo workspaces: the weekly rotation (with a coverage gap in Acme
// Production), overrides, handoffs, swaps, team schedules, hotlines, escalation policies,
// registered paging devices and the console hubs.
#include "state.h"

namespace vsandbox {

namespace {

json slot(const std::string& id, const std::string& name, json days, int start, int end, json emails,
          json channels = json::array()) {
    return {{"id", id},
            {"name", name},
            {"days", std::move(days)},
            {"startMinute", start},
            {"endMinute", end},
            {"emailRecipients", std::move(emails)},
            {"channelIds", std::move(channels)}};
}

json device(const std::string& id, const std::string& owner, const std::string& platform,
            const std::string& name, const json& quietStart, const json& quietEnd, const std::string& tz,
            std::int64_t createdAt) {
    return {{"id", id},
            {"platform", platform},
            {"deviceName", name},
            {"appVersion", "1.1.0"},
            {"criticalAlerts", true},
            {"repeatAlerts", false},
            {"quietHoursStart", quietStart},
            {"quietHoursEnd", quietEnd},
            {"timezone", tz},
            {"notificationPrivacy", false},
            {"pushProvider", platform == "android" ? "fcm" : "apns"},
            {"createdAt", isoFromMs(createdAt)},
            {"_owner", owner},
            {"_token", "seeded-" + id}};
}

void seedOnCallProd(Workspace& ws, std::int64_t now) {
    ws.schedule = {
        {"enabled", true},
        {"timezone", "America/New_York"},
        {"slots",
         {slot("slot-weekday-day", "Weekday business hours", {1, 2, 3, 4, 5}, 480, 1020,
               {"responder@acme.example"}, {"ch_slack_oncall"}),
          slot("slot-weekday-evening", "Weekday evenings", {1, 2, 3, 4, 5}, 1020, 1440,
               {"priya.shah@acme.example"}),
          // Sunday and the weekday nights are left uncovered on purpose.
          slot("slot-saturday", "Saturday daytime", {6}, 540, 1260, {"marco.bianchi@acme.example"})}}};
    ws.overrides = json::array({
        {{"id", "ov_now"},
         {"email", "responder@acme.example"},
         {"startsAt", isoFromMs(now - 30 * kMinute)},
         {"endsAt", isoFromMs(now + 4 * kHour)},
         {"note", "Covering the release window"},
         {"createdBy", "responder@acme.example"}},
        {{"id", "ov_1"},
         {"email", "priya.shah@acme.example"},
         {"startsAt", isoFromMs(now + 5 * kHour)},
         {"endsAt", isoFromMs(now + 13 * kHour)},
         {"note", "Covering Riley during the dentist appointment"},
         {"createdBy", "responder@acme.example"}},
        {{"id", "ov_2"},
         {"email", "marco.bianchi@acme.example"},
         {"startsAt", isoFromMs(now + kDay)},
         {"endsAt", isoFromMs(now + 2 * kDay)},
         {"createdBy", "marco.bianchi@acme.example"}},
        {{"id", "ov_0"},
         {"email", "dana.kim@acme.example"},
         {"startsAt", isoFromMs(now - 3 * kDay)},
         {"endsAt", isoFromMs(now - 2 * kDay)},
         {"note", "Expired cover"},
         {"createdBy", "dana.kim@acme.example"}},
    });
    ws.handoffs = json::array({
        {{"id", "ho_3"},
         {"fromEmail", "priya.shah@acme.example"},
         {"toEmail", "responder@acme.example"},
         {"note", "Kafka lag alert is noisy; silence it until the consumer fix ships."},
         {"createdAt", isoFromMs(now - 14 * kHour)}},
        {{"id", "ho_2"},
         {"fromEmail", "responder@acme.example"},
         {"toEmail", "priya.shah@acme.example"},
         {"note", "inventory-db disk at 88%, cleanup job scheduled for 02:00"},
         {"createdAt", isoFromMs(now - 2 * kDay)}},
        {{"id", "ho_1"},
         {"fromEmail", "marco.bianchi@acme.example"},
         {"toEmail", "responder@acme.example"},
         {"createdAt", isoFromMs(now - 7 * kDay)}},
    });
    ws.teamSchedules = json::array({
        {{"id", "ts_platform"},
         {"name", "Platform primary"},
         {"team", "Platform"},
         {"timezone", "America/New_York"},
         {"layers",
          {{{"name", "Weekday"}, {"rotation", "weekly"}}, {{"name", "Weekend"}, {"rotation", "weekly"}}}},
         {"current",
          {{"email", "responder@acme.example"}, {"layerName", "Weekday"}, {"source", "rotation"}}}},
        {{"id", "ts_payments"},
         {"name", "Payments secondary"},
         {"team", "Payments"},
         {"timezone", "Europe/Berlin"},
         {"layers", {{{"name", "Primary"}, {"rotation", "daily"}}}},
         {"current", {{"email", "priya.shah@acme.example"}, {"source", "override"}}}},
        {{"id", "ts_data"},
         {"name", "Data pipelines"},
         {"timezone", "Europe/London"},
         {"layers", {{{"name", "Business hours"}, {"rotation", "weekly"}}}}},
    });
    ws.swaps = json::array({
        {{"id", "sw_3"},
         {"requesterEmail", "marco.bianchi@acme.example"},
         {"targetEmail", "responder@acme.example"},
         {"status", "pending"},
         {"scheduleId", "ts_platform"},
         {"scheduleName", "Platform primary"},
         {"startsAt", isoFromMs(now + 3 * kDay)},
         {"endsAt", isoFromMs(now + 4 * kDay)}},
        {{"id", "sw_2"},
         {"requesterEmail", "responder@acme.example"},
         {"targetEmail", "priya.shah@acme.example"},
         {"status", "approved"},
         {"scheduleId", "ts_platform"},
         {"scheduleName", "Platform primary"},
         {"startsAt", isoFromMs(now - 5 * kDay)},
         {"endsAt", isoFromMs(now - 4 * kDay)}},
        {{"id", "sw_1"},
         {"requesterEmail", "dana.kim@acme.example"},
         {"targetEmail", "marco.bianchi@acme.example"},
         {"status", "declined"},
         {"scheduleId", "ts_payments"},
         {"scheduleName", "Payments secondary"},
         {"startsAt", isoFromMs(now - 9 * kDay)},
         {"endsAt", isoFromMs(now - 8 * kDay)}},
    });
    ws.hotlines = json::array({
        {{"id", "hl_1"},
         {"phoneE164", "+14155550142"},
         {"greeting", "You've reached Acme on-call. Press 1 for production outages, 2 for payments."},
         {"routes",
          {{{"digit", "1"}, {"scheduleId", "ts_platform"}},
           {{"digit", "2"}, {"scheduleId", "ts_payments"}},
           {{"digit", "0"}, {"voicemail", true}}}},
         {"enabled", true}},
        {{"id", "hl_2"},
         {"phoneE164", "+442071838750"},
         {"greeting", "Acme Europe incident line."},
         {"routes", {{{"digit", "1"}, {"scheduleId", "ts_payments"}}, {{"digit", "0"}, {"voicemail", true}}}},
         {"enabled", false}},
    });
    ws.policies = json::array({
        {{"id", "ep_default"},
         {"name", "Production default"},
         {"isPrimary", true},
         {"steps",
          {{{"afterMinutes", 0}, {"scheduleIds", {"ts_platform"}}},
           {{"afterMinutes", 15}, {"userEmails", {"priya.shah@acme.example"}}},
           {{"afterMinutes", 30},
            {"userEmails", {"dana.kim@acme.example"}},
            {"channelIds", {"ch_slack_incidents", "ch_statuspage"}}}}},
         {"repeatCount", 2},
         {"repeatDelayMinutes", 10}},
        {{"id", "ep_payments"},
         {"name", "Payments"},
         {"isPrimary", false},
         {"steps",
          {{{"afterMinutes", 0}, {"scheduleIds", {"ts_payments"}}},
           {{"afterMinutes", 10},
            {"userEmails", {"priya.shah@acme.example", "marco.bianchi@acme.example"}}}}},
         {"roundRobin", true}},
        {{"id", "ep_low"},
         {"name", "Low urgency (business hours)"},
         {"isPrimary", false},
         {"steps", {{{"afterMinutes", 60}, {"channelIds", {"ch_email_digest"}}}}}},
    });
    ws.devices = json::array({
        device("dev_1", "responder@acme.example", "ios", "Vesperline ios", "22:00", "07:00",
               "America/New_York", now - 40 * kDay),
        device("dev_2", "responder@acme.example", "android", "Vesperline android", nullptr, nullptr, "",
               now - 6 * kDay),
        device("dev_3", "priya.shah@acme.example", "ios", "Vesperline ios", "23:00", "06:30", "Europe/Berlin",
               now - 20 * kDay),
    });
    ws.hubs = json::array({
        {{"id", "incidents"}, {"title", "Incidents"}, {"path", "/incidents"}},
        {{"id", "on-call"}, {"title", "On-call schedules"}, {"path", "/on-call"}},
        {{"id", "status-pages"}, {"title", "Status pages"}, {"path", "/status-pages"}},
        {{"id", "runbooks"}, {"title", "Runbooks"}, {"path", "/runbooks"}},
        {{"id", "integrations"}, {"title", "Integrations"}, {"path", "/settings/integrations"}},
    });
}

void seedOnCallStaging(Workspace& ws, std::int64_t now) {
    ws.schedule = {{"enabled", true},
                   {"timezone", "UTC"},
                   {"slots",
                    {slot("slot-follow-the-sun", "Follow the sun", {0, 1, 2, 3, 4, 5, 6}, 0, 1440,
                          {"sam.ortiz@acme.example", "dana.kim@acme.example"})}}};
    ws.handoffs = json::array({{{"id", "ho_51"},
                                {"fromEmail", "sam.ortiz@acme.example"},
                                {"toEmail", "dana.kim@acme.example"},
                                {"note", "RC 2024.12 still blocked"},
                                {"createdAt", isoFromMs(now - 5 * kHour)}}});
    ws.teamSchedules = json::array(
        {{{"id", "ts_qa"},
          {"name", "QA support"},
          {"team", "Quality"},
          {"timezone", "UTC"},
          {"layers", {{{"name", "Everyone"}, {"rotation", "daily"}}}},
          {"current",
           {{"email", "sam.ortiz@acme.example"}, {"layerName", "Everyone"}, {"source", "rotation"}}}}});
    ws.policies = json::array({{{"id", "ep_staging"},
                                {"name", "Staging"},
                                {"isPrimary", true},
                                {"steps", {{{"afterMinutes", 0}, {"scheduleIds", {"ts_qa"}}}}}}});
    ws.devices = json::array({device("dev_51", "sam.ortiz@acme.example", "ios", "Vesperline ios", "22:00",
                                     "07:00", "UTC", now - 10 * kDay)});
    ws.hubs = json::array({{{"id", "incidents"}, {"title", "Incidents"}, {"path", "/incidents"}},
                           {{"id", "releases"}, {"title", "Release dashboard"}, {"path", "/deploys"}}});
}

} // namespace

void seedOnCall(Workspace& ws, std::int64_t now) {
    if (ws.flavour == "prod") {
        seedOnCallProd(ws, now);
    } else if (ws.flavour == "staging") {
        seedOnCallStaging(ws, now);
    } else {
        ws.schedule = {{"enabled", false}, {"timezone", "UTC"}, {"slots", json::array()}};
    }
}

} // namespace vsandbox
