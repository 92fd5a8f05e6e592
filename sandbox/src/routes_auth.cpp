// Account and authentication operations: sign-in (code, password, MFA, single sign-on),
// the account, sessions, workspaces, configuration, home snapshots, hubs and short links.
#include "router.h"

#include <algorithm>

namespace vsandbox {

namespace {

struct SsoDomain {
    const char* domain;
    const char* orgSlug;
    const char* provider; // "saml" or "oidc"
    const char* label;
    bool enforced;
};

constexpr SsoDomain kSsoDomains[] = {
    {"sso.example", "acme-prod", "saml", "Acme Okta", true},
    {"oidc.example", "acme-staging", "oidc", "Google Workspace", false},
};

const SsoDomain* ssoDomainOf(const std::string& email) {
    const std::string domain = emailDomain(email);
    for (const auto& d : kSsoDomains) {
        if (domain == d.domain) {
            return &d;
        }
    }
    return nullptr;
}

constexpr std::int64_t kCodeTtl = 10 * kMinute;
constexpr std::int64_t kMfaTtl = 10 * kMinute;
constexpr std::int64_t kSsoTtl = 10 * kMinute;

json userJson(const User& u) {
    return {{"id", u.id}, {"email", u.email}, {"name", u.name}};
}

std::string deviceName(const Ctx& c) {
    const std::string ua = c.header("User-Agent");
    return ua.empty() ? std::string() : "Tollvane (" + ua + ")";
}

User& findOrCreateUser(Ctx& c, const std::string& email) {
    if (User* u = c.st.findUser(email)) {
        return *u;
    }
    User u;
    u.id = c.st.newId("usr_");
    u.email = lower(trim(email));
    const std::string local = u.email.substr(0, u.email.find('@'));
    u.name = local.empty() ? u.email : local;
    if (!u.name.empty()) {
        u.name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(u.name[0])));
    }
    c.log("created account " + u.email);
    return c.st.users[u.email] = u;
}

json signInOutcome(Ctx& c, User& user, const std::string& method) {
    user.failedPasswords = 0;
    if (user.totpEnabled) {
        const std::string token = "vlm_" + randomToken(24);
        c.st.mfaPending[token] = MfaPending{user.email, method, c.now + kMfaTtl, 0};
        return {{"status", "mfa_required"}, {"mfaToken", token}, {"user", userJson(user)}};
    }
    Session& s = c.st.addSession(user.email, method, deviceName(c), c.remoteAddr(), c.now);
    c.log("signed in " + user.email + " (" + method + ")");
    return {{"status", "signed_in"}, {"sessionToken", s.token}, {"user", userJson(user)}};
}

std::string requireEmail(const Ctx& c) {
    requireObject(c);
    const std::string email = lower(trim(requireString(c.body, "email")));
    if (!looksLikeEmail(email)) {
        fail(400, "Enter a valid work e-mail address");
    }
    return email;
}

Reply loginCode(Ctx& c) {
    const std::string email = requireEmail(c);
    if (const SsoDomain* sso = ssoDomainOf(email); sso != nullptr && sso->enforced) {
        fail(403,
             std::string(sso->domain) + " requires single sign-on. Continue with your identity provider.");
    }
    if (!c.body.contains("code")) {
        const std::string code = c.loginCode.empty() ? randomDigits(6) : c.loginCode;
        c.st.loginCodes[email] = LoginCode{code, c.now + kCodeTtl, 0};
        c.log("login code for " + email + ": " + code);
        Reply r;
        r.body = {{"sent", true}, {"expiresInSeconds", kCodeTtl / 1000}};
        return r;
    }
    const std::string code = trim(requireString(c.body, "code"));
    const auto it = c.st.loginCodes.find(email);
    if (it == c.st.loginCodes.end() || it->second.expiresAt < c.now) {
        fail(400, "This code has expired. Request a new code.");
    }
    if (!constantTimeEqual(it->second.code, code)) {
        if (++it->second.attempts >= 5) {
            c.st.loginCodes.erase(it);
            fail(429, "Too many incorrect codes. Request a new code.");
        }
        fail(400, "That code is not valid. Check the e-mail and try again.");
    }
    c.st.loginCodes.erase(it);
    Reply r;
    r.body = signInOutcome(c, findOrCreateUser(c, email), "mobile_code");
    return r;
}

Reply passwordLogin(Ctx& c) {
    const std::string email = requireEmail(c);
    if (!c.body.contains("password") || !c.body["password"].is_string() ||
        c.body["password"].get<std::string>().empty()) {
        fail(400, "password is required");
    }
    const std::string password = c.body["password"].get<std::string>();
    User* user = c.st.findUser(email);
    if (const SsoDomain* sso = ssoDomainOf(email); sso != nullptr && sso->enforced) {
        // Only workspace owners keep a break-glass password on a domain that enforces SSO.
        const Org* org = c.st.findOrg(sso->orgSlug);
        const std::string* role = user != nullptr && org != nullptr ? user->roleIn(org->id) : nullptr;
        if (role == nullptr || *role != "owner") {
            fail(403, std::string(sso->domain) +
                          " requires single sign-on. Only workspace owners may use break-glass passwords.");
        }
    }
    if (user != nullptr && user->failedPasswords >= 10) {
        fail(429, "Too many failed sign-ins. Try again in 15 minutes.");
    }
    if (user == nullptr || !constantTimeEqual(user->password, password)) {
        if (user != nullptr) {
            ++user->failedPasswords;
        }
        fail(400, "Incorrect e-mail or password");
    }
    Reply r;
    r.body = signInOutcome(c, *user, "password");
    return r;
}

Reply verifyMfa(Ctx& c) {
    requireObject(c);
    const std::string token = requireString(c.body, "mfaToken");
    const std::string code = trim(requireString(c.body, "code"));
    const auto it = c.st.mfaPending.find(token);
    if (it == c.st.mfaPending.end() || it->second.expiresAt < c.now) {
        fail(400, "Your sign-in has expired. Please sign in again.");
    }
    User* user = c.st.findUser(it->second.email);
    if (user == nullptr) {
        fail(400, "Your sign-in has expired. Please sign in again.");
    }
    bool ok = !user->totpCode.empty() && constantTimeEqual(user->totpCode, code);
    if (!ok) {
        const std::string wanted = lower(code);
        const auto rc =
            std::find_if(user->recoveryCodes.begin(), user->recoveryCodes.end(),
                         [&](const std::string& r) { return constantTimeEqual(lower(r), wanted); });
        if (rc != user->recoveryCodes.end()) {
            user->recoveryCodes.erase(rc);
            ok = true;
        }
    }
    if (!ok) {
        if (++it->second.attempts >= 5) {
            c.st.mfaPending.erase(it);
            fail(429, "Too many incorrect codes. Please sign in again.");
        }
        fail(400, "Invalid authentication code");
    }
    const std::string method = it->second.method;
    c.st.mfaPending.erase(it);
    Session& s = c.st.addSession(user->email, method, deviceName(c), c.remoteAddr(), c.now);
    c.log("signed in " + user->email + " after MFA");
    Reply r;
    r.body = {{"status", "signed_in"}, {"sessionToken", s.token}, {"user", userJson(*user)}};
    return r;
}

Reply ssoRouting(Ctx& c) {
    const std::string email = lower(trim(c.queryValue("email").value_or("")));
    if (email.empty()) {
        fail(400, "email is required");
    }
    const std::string domain = looksLikeEmail(email) ? emailDomain(email) : std::string();
    const SsoDomain* sso = domain.empty() ? nullptr : ssoDomainOf(email);
    json saml = {{"enabled", false}, {"orgRouted", false}};
    json oidc = {{"enabled", false}, {"orgRouted", false}};
    if (sso != nullptr) {
        json& p = std::string(sso->provider) == "saml" ? saml : oidc;
        p = {{"enabled", true}, {"label", sso->label}, {"orgRouted", true}};
    }
    Reply r;
    r.body = {{"domain", domain.empty() ? json(nullptr) : json(domain)},
              {"ssoRequiredForDomain", sso != nullptr && sso->enforced},
              {"domainRouted", sso != nullptr},
              {"breakGlassAllowed", sso != nullptr && sso->enforced},
              {"saml", saml},
              {"oidc", oidc}};
    return r;
}

bool isBase64Url(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_';
    });
}

bool isStateText(const std::string& s) {
    return s.size() >= 16 && s.size() <= 128 && std::all_of(s.begin(), s.end(), [](char ch) {
               return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '_' || ch == '.' ||
                      ch == '~';
           });
}

bool allowedRedirect(const std::string& uri) {
    if (uri == "vesperline://auth/sso") {
        return true;
    }
    for (const char* host : {"vesperline.example", "www.vesperline.example", "console.vesperline.example"}) {
        if (uri == std::string("https://") + host + "/app/auth") {
            return true;
        }
    }
    return false;
}

Reply ssoStart(Ctx& c) {
    const std::string email = requireEmail(c);
    const std::string provider = lower(requireString(c.body, "provider"));
    const std::string challenge = requireString(c.body, "codeChallenge");
    const std::string state = requireString(c.body, "state");
    const std::string redirectUri = requireString(c.body, "redirectUri");
    const SsoDomain* sso = ssoDomainOf(email);
    if (sso == nullptr) {
        fail(400, "Single sign-on is not configured for " + emailDomain(email));
    }
    if (provider != "auto" && provider != sso->provider) {
        fail(400, "Provider " + provider + " is not enabled for " + sso->domain);
    }
    if (challenge.size() != 43 || !isBase64Url(challenge)) {
        fail(400, "codeChallenge must be a base64url S256 challenge (43 characters)");
    }
    if (!isStateText(state)) {
        fail(400, "state must be 16 to 128 URL-safe characters");
    }
    if (!allowedRedirect(redirectUri)) {
        fail(400, "redirectUri is not an allowed sign-in address");
    }
    SsoStart start;
    start.requestId = randomToken(18);
    start.email = email;
    start.provider = sso->provider;
    start.challenge = challenge;
    start.state = state;
    start.redirectUri = redirectUri;
    start.createdAt = c.now;
    c.st.ssoStarts.push_back(start);
    if (c.st.ssoStarts.size() > 100) {
        c.st.ssoStarts.erase(c.st.ssoStarts.begin());
    }
    Reply r;
    r.body = {{"label", sso->label},
              {"provider", sso->provider},
              {"authorizeUrl", c.baseUrl + "/sso/authorize?request=" + start.requestId},
              {"expiresInSeconds", kSsoTtl / 1000}};
    return r;
}

Reply ssoExchange(Ctx& c) {
    requireObject(c);
    const std::string ticket = requireString(c.body, "ticket");
    const std::string verifier = requireString(c.body, "codeVerifier");
    const std::string state = requireString(c.body, "state");
    SsoStart* start = nullptr;
    for (auto& s : c.st.ssoStarts) {
        if (!s.ticket.empty() && constantTimeEqual(s.ticket, ticket)) {
            start = &s;
        }
    }
    if (start == nullptr || start->used || start->createdAt + kSsoTtl < c.now) {
        fail(400, "This single sign-on ticket is invalid or has expired. Start again.");
    }
    start->used = true; // one attempt per ticket, whatever its outcome
    if (!constantTimeEqual(start->state, state)) {
        fail(400, "Single sign-on state does not match this sign-in.");
    }
    const bool verifierShape = verifier.size() >= 43 && verifier.size() <= 128 &&
                               std::all_of(verifier.begin(), verifier.end(), [](char ch) {
                                   return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' ||
                                          ch == '_' || ch == '.' || ch == '~';
                               });
    if (!verifierShape || !constantTimeEqual(sha256Base64Url(verifier), start->challenge)) {
        fail(400, "PKCE verification failed: the code verifier does not match the challenge.");
    }
    User& user = findOrCreateUser(c, start->email);
    if (const SsoDomain* sso = ssoDomainOf(start->email)) {
        if (const Org* org = c.st.findOrg(sso->orgSlug); org != nullptr && user.roleIn(org->id) == nullptr) {
            user.memberships.emplace_back(org->id, "responder");
        }
    }
    Reply r;
    r.body = signInOutcome(c, user, "sso");
    return r;
}

json membershipJson(const Org& org, const std::string& role) {
    return {{"id", org.id},
            {"name", org.name},
            {"slug", org.slug},
            {"role", role},
            {"plan", org.plan},
            {"effectivePlan", org.plan},
            {"queryLimits", org.queryLimits}};
}

Reply me(Ctx& c) {
    json orgs = json::array();
    for (const auto& [orgId, role] : c.user->memberships) {
        if (const Org* org = c.st.findOrg(orgId)) {
            orgs.push_back(membershipJson(*org, role));
        }
    }
    Reply r;
    r.body = {{"id", c.user->id}, {"email", c.user->email}, {"name", c.user->name}, {"orgs", orgs}};
    return r;
}

Reply mfaStatus(Ctx& c) {
    json required = json::array();
    for (const auto& [orgId, role] : c.user->memberships) {
        if (const Org* org = c.st.findOrg(orgId); org != nullptr && org->mfaRequired) {
            required.push_back(org->name);
        }
    }
    Reply r;
    r.body = {{"totpEnabled", c.user->totpEnabled},
              {"totpPending", c.user->totpPending},
              {"recoveryCodesRemaining", c.user->recoveryCodes.size()},
              {"passkeys", c.user->passkeys.empty() ? json(0) : c.user->passkeys},
              {"requiredByOrgs", required}};
    return r;
}

Reply listSessions(Ctx& c) {
    std::vector<const Session*> mine;
    for (const auto& s : c.st.sessions) {
        if (s.email == c.user->email && !s.revoked) {
            mine.push_back(&s);
        }
    }
    std::sort(mine.begin(), mine.end(),
              [](const Session* a, const Session* b) { return a->lastSeenAt > b->lastSeenAt; });
    json list = json::array();
    for (const Session* s : mine) {
        json e = {{"id", s->id}};
        if (!s->device.empty()) {
            e["device"] = s->device;
        }
        e["ip"] = s->ip;
        e[s->seeded ? "createdAt" : "signedInAt"] = isoFromMs(s->createdAt);
        e["lastSeenAt"] = isoFromMs(s->lastSeenAt);
        e["method"] = s->method;
        e["current"] = s == c.session;
        list.push_back(e);
    }
    Reply r;
    r.body = {{"sessions", list}};
    return r;
}

Reply revokeSession(Ctx& c) {
    for (auto& s : c.st.sessions) {
        if (s.email == c.user->email && !s.revoked && std::to_string(s.id) == c.param("id")) {
            s.revoked = true;
            return Reply::noContent();
        }
    }
    fail(404, "Session " + c.param("id") + " not found");
}

Reply revokeSessions(Ctx& c, bool includeCurrent) {
    for (auto& s : c.st.sessions) {
        if (s.email == c.user->email && (includeCurrent || &s != c.session)) {
            s.revoked = true;
        }
    }
    return Reply::noContent();
}

Reply portfolio(Ctx& c) {
    json list = json::array();
    for (const auto& [orgId, role] : c.user->memberships) {
        const Org* org = c.st.findOrg(orgId);
        if (org == nullptr) {
            continue;
        }
        const Workspace& ws = c.st.workspaces.at(org->id);
        const json counts = incidentCounts(ws);
        list.push_back({{"id", org->id},
                        {"name", org->name},
                        {"slug", org->slug},
                        {"role", role},
                        {"plan", org->plan},
                        {"openIncidents", counts["firing"].get<int>() + counts["acknowledged"].get<int>() +
                                              counts["investigating"].get<int>()},
                        {"firing", counts["firing"]}});
    }
    Reply r;
    r.body = {{"workspaces", list}};
    return r;
}

Reply billing(Ctx& c) {
    const std::string orgId = c.param("orgId");
    const Org* org = c.st.findOrg(orgId);
    if (org == nullptr || org->id != orgId || c.user->roleIn(orgId) == nullptr) {
        fail(403, "You are not a member of workspace " + orgId);
    }
    Reply r;
    r.body = org->billing;
    r.body["orgId"] = org->id;
    r.body["manageUrl"] = c.baseUrl + "/settings/billing?mobileOrg=" + percentEncode(org->id);
    return r;
}

Reply mobileConfig(Ctx& c) {
    Reply r;
    r.body = {{"consoleBaseUrl", c.st.config.consoleBaseUrl.value_or(c.baseUrl)},
              {"minVersion", c.st.config.minVersion.value_or("1.0.0")},
              {"pollIntervalSeconds", 30}};
    if (c.st.config.message) {
        r.body["message"] = *c.st.config.message;
    }
    return r;
}

Reply mobileHome(Ctx& c) {
    json incidents = json::array();
    for (const Incident* inc : sortedIncidents(*c.ws)) {
        if (inc->active()) {
            incidents.push_back(incidentSummary(*inc, c.baseUrl, c.canWrite()));
        }
    }
    Reply r;
    r.body = {{"incidents", incidents},
              {"counts", incidentCounts(*c.ws)},
              {"onCallNow", onCallNow(*c.ws, c.now)},
              {"setup", mobileSetup(*c.ws, c.user->email)}};
    return r;
}

Reply home(Ctx& c) {
    const int minutes = c.queryInt("minutes", 60, 1, maxWindowMinutes(c, "any"));
    const std::string env = c.queryValue("env").value_or("");
    const std::string service = c.queryValue("service").value_or("");
    Reply r;
    r.body = {{"minutes", minutes},
              {"env", env.empty() ? json(nullptr) : json(env)},
              {"service", service.empty() ? json(nullptr) : json(service)},
              {"overview", overviewSnapshot(*c.ws, minutes, env, service, c.now)},
              {"incidents", incidentCounts(*c.ws)},
              {"onCallNow", onCallNow(*c.ws, c.now)}};
    return r;
}

Reply hubs(Ctx& c) {
    Reply r;
    r.body = {{"hubs", c.ws->hubs}};
    return r;
}

Reply consoleSession(Ctx& c) {
    Reply r;
    r.body = {{"consoleBaseUrl", c.st.config.consoleBaseUrl.value_or(c.baseUrl)},
              {"orgId", c.org->id},
              {"expiresAt", isoFromMs(c.now + 5 * kMinute)}};
    return r;
}

Reply shortLink(Ctx& c) {
    requireObject(c);
    const std::string path = requireString(c.body, "path");
    if (path[0] != '/' || path.rfind("//", 0) == 0 || path.find('\\') != std::string::npos) {
        fail(400, "path must be a path on this workspace (starting with a single /)");
    }
    std::string target = path;
    if (c.body.contains("params") && !c.body["params"].is_null()) {
        if (!c.body["params"].is_object()) {
            fail(400, "params must be an object");
        }
        char sep = target.find('?') == std::string::npos ? '?' : '&';
        for (auto it = c.body["params"].begin(); it != c.body["params"].end(); ++it) {
            const std::string value = it->is_string() ? it->get<std::string>() : it->dump();
            target += sep + percentEncode(it.key()) + "=" + percentEncode(value);
            sep = '&';
        }
    }
    const std::string code = randomToken(6);
    c.st.shortLinks[code] = target;
    Reply r;
    r.status = 201;
    r.body = {{"link", c.baseUrl + "/s/" + code}, {"code", code}, {"target", target}};
    return r;
}

} // namespace

void addAuthRoutes(Router& r) {
    r.add("POST", "/v1/auth/mobile/code", Access::Public, false, loginCode);
    r.add("POST", "/v1/auth/login", Access::Public, false, passwordLogin);
    r.add("POST", "/v1/auth/mfa/verify", Access::Public, false, verifyMfa);
    r.add("GET", "/v1/auth/sso/routing", Access::Public, false, ssoRouting);
    r.add("POST", "/v1/auth/mobile/sso/start", Access::Public, false, ssoStart);
    r.add("POST", "/v1/auth/mobile/sso/exchange", Access::Public, false, ssoExchange);
    r.add("POST", "/v1/auth/logout", Access::Account, false, [](Ctx& c) {
        c.session->revoked = true;
        return Reply::noContent();
    });
    r.add("GET", "/v1/me", Access::Account, false, me);
    r.add("GET", "/v1/me/mfa", Access::Account, false, mfaStatus);
    r.add("GET", "/v1/me/sessions", Access::Account, false, listSessions);
    r.add("POST", "/v1/me/sessions/revoke-others", Access::Account, false,
          [](Ctx& c) { return revokeSessions(c, false); });
    r.add("DELETE", "/v1/me/sessions", Access::Account, false,
          [](Ctx& c) { return revokeSessions(c, true); });
    r.add("DELETE", "/v1/me/sessions/{id}", Access::Account, false, revokeSession);
    r.add("GET", "/v1/me/portfolio", Access::Account, false, portfolio);
    r.add("GET", "/v1/orgs/{orgId}/billing", Access::Account, false, billing);
    r.add("GET", "/v1/mobile/config", Access::Account, false, mobileConfig);
    r.add("GET", "/v1/mobile/home", Access::Workspace, false, mobileHome);
    r.add("GET", "/v1/home", Access::Workspace, false, home);
    r.add("GET", "/v1/mobile/hubs", Access::Workspace, false, hubs);
    r.add("GET", "/v1/mobile/console-session", Access::Workspace, false, consoleSession);
    r.add("POST", "/v1/short-links", Access::Workspace, false, shortLink);
}

} // namespace vsandbox
