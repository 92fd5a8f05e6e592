#pragma once

#include "util.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vsandbox {

struct User {
    std::string id;
    std::string email; // lower case
    std::string name;
    std::string password;
    bool totpEnabled = false;
    bool totpPending = false;
    std::string totpCode;
    std::vector<std::string> recoveryCodes;
    json passkeys = json::array();
    std::vector<std::pair<std::string, std::string>> memberships; // org id, role
    json contactMethods = json::array();
    json notificationRules = json::array();
    int failedPasswords = 0;

    const std::string* roleIn(const std::string& orgId) const;
};

struct Org {
    std::string id;
    std::string name;
    std::string slug;
    std::string plan;
    json queryLimits;
    json billing;
    bool mfaRequired = false;
};

struct Session {
    std::int64_t id = 0;
    std::string token;
    std::string email;
    std::string device;
    std::string ip;
    std::string method;
    std::int64_t createdAt = 0;
    std::int64_t lastSeenAt = 0;
    bool revoked = false;
    bool seeded = false; // made by the seed, not by a sign-in
};

struct LoginCode {
    std::string code;
    std::int64_t expiresAt = 0;
    int attempts = 0;
};

struct MfaPending {
    std::string email;
    std::string method;
    std::int64_t expiresAt = 0;
    int attempts = 0;
};

struct SsoStart {
    std::string requestId;
    std::string email;
    std::string provider;
    std::string challenge;
    std::string state;
    std::string redirectUri;
    std::string ticket;
    std::int64_t createdAt = 0;
    bool used = false;
};

struct Incident {
    std::string kind;
    std::string id;
    std::string title;
    std::string summary;
    std::string severity;
    std::string status;
    std::string service;
    std::string environment;
    std::int64_t startedAt = 0;
    std::optional<std::int64_t> snoozedUntil;
    std::string conferenceUrl;
    std::string runbookUrl;
    std::string commander;
    std::string incidentType;
    std::string incidentMode;
    int escalationLevel = 1;
    json timeline = json::array();
    json roles = json::array();
    json tasks = json::array();
    json links = json::array();
    json similar = json::array();

    std::string key() const { return kind + ":" + id; }
    bool active() const { return status != "resolved"; }
};

// Everything one workspace holds. Lists that are passed through to the client are kept as
// JSON; keys starting with "_" are bookkeeping and never leave the sandbox.
struct Workspace {
    std::string orgId;
    std::string flavour; // "prod", "staging" or "empty"
    std::vector<Incident> incidents;
    json templates = json::array();
    json approvals = json::array();
    std::map<std::string, json> postmortems; // "subject:id" -> AiPostmortem

    json schedule = json::object();
    json overrides = json::array();
    json handoffs = json::array();
    json swaps = json::array();
    json teamSchedules = json::array();
    json hotlines = json::array();
    json policies = json::array();
    json devices = json::array(); // entries carry "_owner"
    json hubs = json::array();

    json environments = json::array();
    json explorerMetrics = json::array();
    json services = json::array(); // service names used by telemetry
    json uptimeChecks = json::array();
    json statusPages = json::array();
    json alertRules = json::array();
    json slos = json::array();
    json findings = json::array();
    json cascades = json::array();
    json changeEvents = json::array();
    json applications = json::array();
    json carbon = json::object();
    json sleepSchedules = json::array();
    json responders = json::array();
    json maintenanceWindows = json::array();
    json workflows = json::array();
    json workflowRuns = json::array();
    json automationJobs = json::array();
    json automationRuns = json::array();
    json followUps = json::array();
    json serviceCatalog = json::array();
    json changeRequests = json::array();
    double traffic = 1.0; // scale of request volumes

    Incident* find(const std::string& kind, const std::string& id);
    Incident* findDeclared(const std::string& id) { return find("declared", id); }
};

struct ClientConfig {
    std::optional<std::string> minVersion;
    std::optional<std::string> message;
    std::optional<std::string> consoleBaseUrl;
};

struct State {
    std::string seed;
    std::map<std::string, User> users; // by lower-case e-mail
    std::vector<Org> orgs;
    std::map<std::string, Workspace> workspaces; // by org id
    std::vector<Session> sessions;
    std::map<std::string, LoginCode> loginCodes;  // by lower-case e-mail
    std::map<std::string, MfaPending> mfaPending; // by MFA token
    std::vector<SsoStart> ssoStarts;
    std::map<std::string, std::string> shortLinks; // code -> target path
    ClientConfig config;
    std::int64_t counter = 5000;

    std::string newId(const std::string& prefix) { return prefix + std::to_string(++counter); }
    Org* findOrg(const std::string& idOrSlug);
    User* findUser(const std::string& email);
    Session* findSession(const std::string& token);
    Session& addSession(const std::string& email, const std::string& method, const std::string& device,
                        const std::string& ip, std::int64_t now);
};

// Builds a fresh state for the named seed ("demo" or "empty").
State buildState(const std::string& seed, std::int64_t now);

// Seeding, one function per area (seed_*.cpp).
void seedAccounts(State& state, std::int64_t now);
void seedIncidents(Workspace& ws, std::int64_t now);
void seedOnCall(Workspace& ws, std::int64_t now);
void seedObserve(Workspace& ws, std::int64_t now);

// Shared views of workspace state.
bool isReadOnlyRole(const std::string& role);
json incidentCounts(const Workspace& ws);
json onCallNow(const Workspace& ws, std::int64_t now);
json mobileSetup(const Workspace& ws, const std::string& userEmail);
json incidentSummary(const Incident& inc, const std::string& baseUrl, bool canAct);
json timelineEntry(State& state, std::int64_t at, const std::string& kind, const std::string& actor,
                   const std::string& summary);
std::vector<const Incident*> sortedIncidents(const Workspace& ws);

// Minutes east of UTC of a time zone at an instant; a small built-in table, UTC otherwise.
int utcOffsetMinutes(const std::string& timezone, std::int64_t atMs);

} // namespace vsandbox
