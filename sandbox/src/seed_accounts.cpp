// Accounts, workspaces and the sign-in sessions of other devices.
#include "state.h"

namespace vsandbox {

namespace {

constexpr const char* kPassword = "correct-horse-battery";

struct UserRow {
    const char* email;
    const char* name;
    const char* memberships; // "slug:role,slug:role"
};

constexpr UserRow kUsers[] = {
    {"responder@acme.example", "Riley Morgan", "acme-prod:owner,acme-staging:responder"},
    {"viewer@acme.example", "Vic Alvarez", "acme-prod:viewer"},
    {"mfa@acme.example", "Morgan Fields", "acme-prod:admin"},
    {"newbie@acme.example", "Nico Newman", ""},
    {"priya.shah@acme.example", "Priya Shah", "acme-prod:responder"},
    {"marco.bianchi@acme.example", "Marco Bianchi", "acme-prod:responder"},
    {"dana.kim@acme.example", "Dana Kim", "acme-prod:admin,acme-staging:owner"},
    {"sam.ortiz@acme.example", "Sam Ortiz", "acme-staging:responder"},
    {"breakglass@sso.example", "Jordan Okafor", "acme-prod:owner"},
};

json queryLimits(bool large) {
    if (large) {
        return {{"rangePresetsMinutes", {15, 60, 360, 1440, 10080}},
                {"maxWindowMinutes", {{"any", 10080}, {"logs", 1440}, {"traces", 1440}, {"metrics", 10080}}}};
    }
    return {{"rangePresetsMinutes", {15, 60, 240, 1440}},
            {"maxWindowMinutes", {{"any", 1440}, {"logs", 240}, {"traces", 240}, {"metrics", 1440}}}};
}

} // namespace

void seedAccounts(State& st, std::int64_t now) {
    Org prod;
    prod.id = "org_acme_prod";
    prod.name = "Acme Production";
    prod.slug = "acme-prod";
    prod.plan = "team";
    prod.queryLimits = queryLimits(true);
    prod.billing = {{"plan", "team"},        {"status", "active"},
                    {"interval", "monthly"}, {"seats", 25},
                    {"seatsUsed", 18},       {"currency", "USD"},
                    {"amountCents", 45000},  {"renewsAt", isoFromMs(now + 17 * kDay)}};
    Org staging;
    staging.id = "org_acme_staging";
    staging.name = "Acme Staging";
    staging.slug = "acme-staging";
    staging.plan = "starter";
    staging.queryLimits = queryLimits(false);
    staging.mfaRequired = true;
    staging.billing = {{"plan", "starter"},     {"status", "trialing"},
                       {"interval", "monthly"}, {"seats", 5},
                       {"seatsUsed", 3},        {"currency", "USD"},
                       {"amountCents", 0},      {"trialEndsAt", isoFromMs(now + 9 * kDay)}};
    st.orgs = {prod, staging};

    int n = 0;
    for (const auto& row : kUsers) {
        User u;
        u.id = "usr_" + std::to_string(101 + n++);
        u.email = row.email;
        u.name = row.name;
        u.password = kPassword;
        std::string list = row.memberships;
        size_t pos = 0;
        while (pos < list.size()) {
            size_t comma = list.find(',', pos);
            if (comma == std::string::npos) {
                comma = list.size();
            }
            const std::string item = list.substr(pos, comma - pos);
            const size_t colon = item.find(':');
            if (Org* org = st.findOrg(item.substr(0, colon))) {
                u.memberships.emplace_back(org->id, item.substr(colon + 1));
            }
            pos = comma + 1;
        }
        st.users[u.email] = u;
    }

    User& riley = st.users.at("responder@acme.example");
    riley.passkeys = json::array(
        {{{"id", "pk_1"}, {"name", "MacBook Touch ID"}, {"createdAt", isoFromMs(now - 90 * kDay)}},
         {{"id", "pk_2"}, {"name", "YubiKey 5C"}, {"createdAt", isoFromMs(now - 30 * kDay)}}});
    riley.contactMethods = json::array({
        {{"id", "cm_1"}, {"kind", "push"}, {"label", "iPhone"}, {"address", "Vesperline ios"}},
        {{"id", "cm_2"}, {"kind", "sms"}, {"label", "Mobile"}, {"address", "+14155550100"}},
        {{"id", "cm_3"}, {"kind", "voice"}, {"label", "Mobile (voice)"}, {"address", "+14155550100"}},
        {{"id", "cm_4"}, {"kind", "email"}, {"label", "Work e-mail"}, {"address", "responder@acme.example"}},
    });
    riley.notificationRules = json::array({
        {{"id", "nr_1"},
         {"urgency", "high"},
         {"delayMinutes", 0},
         {"channelKind", "push"},
         {"contactMethodId", "cm_1"}},
        {{"id", "nr_2"},
         {"urgency", "high"},
         {"delayMinutes", 5},
         {"channelKind", "sms"},
         {"contactMethodId", "cm_2"}},
        {{"id", "nr_3"},
         {"urgency", "high"},
         {"delayMinutes", 10},
         {"channelKind", "voice"},
         {"contactMethodId", "cm_3"}},
        {{"id", "nr_4"},
         {"urgency", "low"},
         {"delayMinutes", 0},
         {"channelKind", "email"},
         {"contactMethodId", "cm_4"}},
    });

    User& mfa = st.users.at("mfa@acme.example");
    mfa.totpEnabled = true;
    mfa.totpCode = "123456";
    mfa.recoveryCodes = {"ABCD-EFGH", "JKLM-NPQR", "STUV-WXYZ", "2345-6789", "HJKL-MNOP", "QRST-UVWX"};
    mfa.contactMethods =
        json::array({{{"id", "cm_11"}, {"kind", "email"}, {"label", ""}, {"address", "mfa@acme.example"}}});
    mfa.notificationRules = json::array({{{"id", "nr_11"},
                                          {"urgency", "high"},
                                          {"delayMinutes", 0},
                                          {"channelKind", "email"},
                                          {"contactMethodId", "cm_11"}}});

    st.users.at("dana.kim@acme.example").totpPending = true;

    // Sign-ins of other devices, so the sessions screen has something to revoke.
    struct SessionRow {
        const char* email;
        const char* device;
        const char* ip;
        const char* method;
        int createdDaysAgo;
        int seenMinutesAgo;
    };
    constexpr SessionRow kSessions[] = {
        {"responder@acme.example", "Chrome on macOS", "203.0.113.24", "link", 12, 45},
        {"responder@acme.example", "Tollvane on iPhone 15", "", "mobile_code", 30, 180},
        {"responder@acme.example", "Firefox on Ubuntu", "198.51.100.7", "passkey", 3, 2 * 24 * 60},
        {"viewer@acme.example", "Safari on iPad", "203.0.113.80", "password", 5, 600},
        {"mfa@acme.example", "Edge on Windows", "192.0.2.14", "password", 1, 30},
    };
    for (const auto& row : kSessions) {
        Session& s =
            st.addSession(row.email, row.method, row.device, row.ip, now - row.createdDaysAgo * kDay);
        s.lastSeenAt = now - row.seenMinutesAgo * kMinute;
        s.seeded = true;
    }
}

} // namespace vsandbox
