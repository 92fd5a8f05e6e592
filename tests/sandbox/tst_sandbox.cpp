// The sandbox's own contract: credentials and workspace checks, state that persists across
// calls, faults, the request log, PKCE at the single sign-on exchange, and reset.
#include <test_main.h>

#include "vesperline_sandbox/sandbox.h"

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <openssl/sha.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

#include <memory>
#include <optional>

using json = nlohmann::json;

namespace {

constexpr const char* kProd = "org_acme_prod";
constexpr const char* kStaging = "org_acme_staging";

// One HTTP answer as the tests see it. call() fills it from an httplib result and leaves it
// default when the request got no response at all.
struct Resp {
    int status = 0; // 0: no response (transport error)
    // Parsed without exceptions, so a body that is not JSON, an empty one included, becomes a
    // discarded value that is_discarded() reports, as the malformed-fault row checks.
    json body;
    // The body exactly as received, kept so size checks do not depend on parsing.
    std::string raw;
    // Empty when the answer has no Location header; read after the authorize redirect.
    std::string location;
};

// Encodes bytes as unpadded base64url. Each group of three bytes becomes a 24-bit value read six
// bits at a time, and a short final group emits one character more than it has bytes. For a
// 32-byte SHA-256 digest that is ten full groups (40 characters) plus one two-byte group (3
// characters), 43 in all.
std::string b64url(const unsigned char* data, size_t len) {
    // URL-safe alphabet: '-' and '_' stand where standard base64 has '+' and '/', so the result
    // can travel in a URL or JSON without escaping.
    static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    for (size_t i = 0; i < len; i += 3) {
        // Missing bytes of a short last group count as zero, so the shifts below still read
        // defined bits.
        const unsigned v =
            (data[i] << 16) | ((i + 1 < len ? data[i + 1] : 0) << 8) | (i + 2 < len ? data[i + 2] : 0);
        out += a[(v >> 18) & 63];
        out += a[(v >> 12) & 63];
        // One leftover byte yields two characters and two leftover bytes yield three; no '='
        // padding is ever appended.
        if (i + 1 < len) {
            out += a[(v >> 6) & 63];
        }
        if (i + 2 < len) {
            out += a[v & 63];
        }
    }
    return out;
}

// Builds the PKCE S256 challenge for a verifier: the base64url form of its SHA-256 digest. The SSO
// start request takes this challenge, and the exchange later takes the verifier.
std::string challengeOf(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return b64url(digest, sizeof digest);
}

} // namespace

// JSON values compared as text: strings by their content, everything else by its dump.
QString text(const json& value) {
    // Strings are unwrapped so a mismatch prints the bare text. Any other value is dumped, objects
    // included. Since nlohmann::json keeps object keys sorted, two equal objects dump the same
    // whatever order their keys were built in.
    return QString::fromStdString(value.is_string() ? value.get<std::string>() : value.dump());
}
// Wrapping the expected side in json lets a string literal, bool, int, array or json value be
// compared the same way.
#define JCOMPARE(actual, expected) QCOMPARE(text(actual), text(json(expected)))

// Qt Test runs initTestCase once, init before each test function and each data row, and
// cleanupTestCase at the end. So every row starts from the "demo" seed, while the sandbox and the
// responder's session last for the whole run.
class TestSandbox : public QObject {
    Q_OBJECT

private:
    // Owned here and destroyed in cleanupTestCase; every request goes to the port its start()
    // returned.
    std::unique_ptr<vsandbox::Sandbox> sandbox;
    int port = 0;
    std::string responderToken;

    // Sends one request with a fresh client and returns what came back. The bearer token and
    // workspace header are added only when non-empty, which lets rows test their absence.
    Resp call(const std::string& method, const std::string& path,
              const std::optional<json>& body = std::nullopt, const std::string& token = {},
              const std::string& org = {}) {
        // A new client per call, so no connection state carries over from a faulted request to the
        // next one.
        httplib::Client cli("127.0.0.1", port);
        // Five seconds bounds a stalled read, so a stalled answer fails the test instead of
        // hanging it.
        cli.set_read_timeout(5, 0);
        httplib::Headers headers;
        if (!token.empty()) {
            headers.emplace("Authorization", "Bearer " + token);
        }
        if (!org.empty()) {
            headers.emplace("X-Vesperline-Org", org);
        }
        // With no body, an empty payload is still sent with a JSON content type for PUT, PATCH and
        // POST.
        const std::string payload = body ? body->dump() : std::string();
        // Any method other than GET, DELETE, PUT or PATCH is sent as POST.
        httplib::Result res = method == "GET"      ? cli.Get(path.c_str(), headers)
                              : method == "DELETE" ? cli.Delete(path.c_str(), headers)
                              : method == "PUT" ? cli.Put(path.c_str(), headers, payload, "application/json")
                              : method == "PATCH"
                                  ? cli.Patch(path.c_str(), headers, payload, "application/json")
                                  : cli.Post(path.c_str(), headers, payload, "application/json");
        Resp out;
        // A failed httplib result (dropped or truncated connection, timeout) leaves status at 0,
        // which the fault tests read as a transport failure.
        if (!res) {
            return out;
        }
        out.status = res->status;
        out.raw = res->body;
        out.location = res->get_header_value("Location");
        // Passing false turns a parse error into a discarded value instead of an exception.
        out.body = json::parse(res->body, nullptr, false);
        return out;
    }

    // Calls as the fixture responder; the workspace defaults to kProd and can be overridden with
    // kStaging.
    Resp api(const std::string& method, const std::string& path,
             const std::optional<json>& body = std::nullopt, const std::string& org = kProd) {
        return call(method, path, body, responderToken, org);
    }

    // Creates a session through the control API without a password. Returns an empty string if the
    // answer holds no sessionToken, which initTestCase checks for.
    std::string signIn(const std::string& email) {
        const Resp r = call("POST", "/__sandbox/sessions", json{{"email", email}});
        return r.body.value("sessionToken", std::string());
    }

    // Per-status totals from the home feed, the figures the action tests compare before and after
    // a change.
    json counts() { return api("GET", "/v1/mobile/home").body["counts"]; }

private slots:
    void initTestCase() {
        sandbox = std::make_unique<vsandbox::Sandbox>();
        // start() returns the listening port; a value above zero means the server is up.
        port = sandbox->start();
        QVERIFY(port > 0);
        // baseUrl() must name the same loopback address and port, since the Qt clients below build
        // their URLs from it.
        QCOMPARE(QString::fromStdString(sandbox->baseUrl()), QStringLiteral("http://127.0.0.1:%1").arg(port));
        responderToken = signIn("responder@acme.example");
        QVERIFY(!responderToken.empty());
    }

    // Resets to the "demo" seed before each test and data row, clearing faults and state a
    // previous test left behind.
    void init() { QCOMPARE(call("POST", "/__sandbox/reset", json{{"seed", "demo"}}).status, 200); }

    // Destroying the sandbox ends the server after the last test.
    void cleanupTestCase() { sandbox.reset(); }

    // Each row prepares the token in one way and expects the status every protected call then
    // gives; only a live bearer token gets 200.
    void tokenIsCheckedOnEveryCall_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("status");
        QTest::newRow("valid token") << "valid" << 200;
        QTest::newRow("no Authorization header") << "none" << 401;
        QTest::newRow("unknown token") << "garbage" << 401;
        QTest::newRow("not a bearer token") << "basic" << 401;
        QTest::newRow("signed out with logout") << "logout" << 401;
        QTest::newRow("revoked through the control API") << "revoked" << 401;
        QTest::newRow("all sessions revoked by the user") << "revoke-all" << 401;
    }
    void tokenIsCheckedOnEveryCall() {
        QFETCH(QString, setup);
        QFETCH(int, status);
        // A user of its own: revoking all sessions must not end the fixture's session.
        std::string token = signIn("dana.kim@acme.example");
        if (setup == "none") {
            token.clear();
        } else if (setup == "garbage") {
            // A token the sandbox never issued.
            token = "vls_not-a-real-token";
        } else if (setup == "logout") {
            // Logout answers 204 and ends this session; the token is then sent on unchanged.
            QCOMPARE(call("POST", "/v1/auth/logout", std::nullopt, token).status, 204);
        } else if (setup == "revoked") {
            // The control endpoint takes the token to revoke in its body and answers 200.
            QCOMPARE(call("POST", "/__sandbox/revoke", json{{"token", token}}).status, 200);
        } else if (setup == "revoke-all") {
            // Deleting /v1/me/sessions ends every session of this user, including the one that
            // made the call.
            QCOMPARE(call("DELETE", "/v1/me/sessions", std::nullopt, token).status, 204);
        }
        // The same token is tried on four protected paths, so the check must hold on each of them.
        for (const char* path : {"/v1/me", "/v1/mobile/home", "/v1/on-call/schedule", "/v1/slos"}) {
            Resp r;
            // The Basic scheme carries the otherwise valid token, so the 401 shows the scheme
            // itself is checked. call() only builds Bearer headers, hence the direct client.
            if (setup == "basic") {
                httplib::Client cli("127.0.0.1", port);
                auto res = cli.Get(path, {{"Authorization", "Basic " + token}, {"X-Vesperline-Org", kProd}});
                QVERIFY(res);
                r.status = res->status;
                r.body = json::parse(res->body, nullptr, false);
            } else {
                r = call("GET", path, std::nullopt, token, kProd);
            }
            QCOMPARE(r.status, status);
            if (status == 401) {
                // Every 401 must carry a non-empty message; the failing path is printed if one
                // does not.
                QVERIFY2(!r.body.value("message", std::string()).empty(), path);
            }
        }
        // The unauthenticated sign-in operations answer without a token.
        QCOMPARE(call("GET", "/v1/auth/sso/routing?email=a%40acme.example").status, 200);
    }

    // Each row signs in a user and sends one request. An empty org means call() sends no workspace
    // header at all.
    void workspaceHeaderIsCheckedAgainstMemberships_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("org");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("owner reads own workspace") << "responder@acme.example" << kProd << "GET"
                                                   << "/v1/mobile/incidents" << 200;
        QTest::newRow("responder reads second workspace") << "responder@acme.example" << kStaging << "GET"
                                                          << "/v1/mobile/incidents" << 200;
        // Without the header, a workspace-scoped read is a bad request (400) rather than a
        // forbidden one.
        QTest::newRow("no workspace header") << "responder@acme.example"
                                             << ""
                                             << "GET"
                                             << "/v1/mobile/incidents" << 400;
        // A workspace the user holds no membership in answers 403, whether or not it exists.
        QTest::newRow("unknown workspace") << "responder@acme.example"
                                           << "org_other"
                                           << "GET"
                                           << "/v1/mobile/incidents" << 403;
        QTest::newRow("workspace of which not a member") << "viewer@acme.example" << kStaging << "GET"
                                                         << "/v1/mobile/incidents" << 403;
        QTest::newRow("viewer may read") << "viewer@acme.example" << kProd << "GET"
                                         << "/v1/alerts" << 200;
        // Membership lets a viewer read, but a viewer's write is refused with 403.
        QTest::newRow("viewer may not acknowledge")
            << "viewer@acme.example" << kProd << "POST"
            << "/v1/mobile/incidents/alert/al_1042/acknowledge" << 403;
        // /v1/me answers 200 without any workspace header.
        QTest::newRow("account calls need no workspace") << "newbie@acme.example"
                                                         << ""
                                                         << "GET"
                                                         << "/v1/me" << 200;
        // Here the workspace is named in the path, so the viewer is refused staging's billing even
        // with no header.
        QTest::newRow("billing of another workspace") << "viewer@acme.example"
                                                      << ""
                                                      << "GET"
                                                      << "/v1/orgs/org_acme_staging/billing" << 403;
    }
    void workspaceHeaderIsCheckedAgainstMemberships() {
        QFETCH(QString, email);
        QFETCH(QString, org);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        // GETs go without a body, and other methods send an empty JSON object. Each row signs in
        // afresh, so the session belongs to the row's user.
        const Resp r = call(method.toStdString(), path.toStdString(),
                            method == "GET" ? std::nullopt : std::optional<json>(json::object()),
                            signIn(email.toStdString()), org.toStdString());
        QCOMPARE(r.status, status);
        // Every refusal, 400 or 403, carries a message.
        if (status >= 400) {
            QVERIFY(!r.body.value("message", std::string()).empty());
        }
    }

    void workspacesHoldTheirOwnData() {
        // status=all and limit=200 ask for incidents of every status, up to 200 of them.
        const json prod = api("GET", "/v1/mobile/incidents?status=all&limit=200").body;
        const json staging =
            api("GET", "/v1/mobile/incidents?status=all&limit=200", std::nullopt, kStaging).body;
        // The seed gives prod at least 35 incidents and staging fewer, but not none.
        QVERIFY(prod["incidents"].size() >= 35);
        QVERIFY(!staging["incidents"].empty());
        QVERIFY(staging["incidents"].size() < prod["incidents"].size());
        // al_1042 exists only in prod. Read through staging it is not found, and acknowledging it
        // through staging also answers 404, not 403, since the responder is a member there.
        QCOMPARE(api("GET", "/v1/mobile/incidents/alert/al_1042", std::nullopt, kStaging).status, 404);
        QCOMPARE(
            api("POST", "/v1/mobile/incidents/alert/al_1042/acknowledge", json::object(), kStaging).status,
            404);
    }

    // Acknowledges one alert, then checks the change through the detail view, the counts, another
    // member's view and a repeat.
    void acknowledgePersistsAcrossCalls() {
        const json before = counts();
        const Resp ack =
            api("POST", "/v1/mobile/incidents/alert/al_1042/acknowledge", json{{"note", "on it"}});
        QCOMPARE(ack.status, 200);
        JCOMPARE(ack.body["incident"]["status"], "acknowledged");

        const json detail = api("GET", "/v1/mobile/incidents/alert/al_1042").body;
        JCOMPARE(detail["incident"]["status"], "acknowledged");
        // Once acknowledged, the alert offers no further acknowledge.
        JCOMPARE(detail["incident"]["canAcknowledge"], false);
        JCOMPARE(detail["timeline"].back()["summary"], "Acknowledged: on it");
        // The timeline actor is the address of the signed-in user, taken from the session.
        JCOMPARE(detail["timeline"].back()["actor"], "responder@acme.example");

        const json after = counts();
        // The move shows in the counts: one fewer firing and one more acknowledged. For example, 5
        // firing and 2 acknowledged become 4 and 3.
        QCOMPARE(after["firing"].get<int>(), before["firing"].get<int>() - 1);
        QCOMPARE(after["acknowledged"].get<int>(), before["acknowledged"].get<int>() + 1);

        // Another member of the workspace sees the same state; a second acknowledge changes nothing.
        const json seen = call("GET", "/v1/mobile/incidents/alert/al_1042", std::nullopt,
                               signIn("priya.shah@acme.example"), kProd)
                              .body;
        JCOMPARE(seen["incident"]["status"], "acknowledged");
        // Repeating the acknowledge still answers 200 and leaves every count as it was.
        QCOMPARE(api("POST", "/v1/mobile/incidents/alert/al_1042/acknowledge", json::object()).status, 200);
        JCOMPARE(counts(), after);
        // al_1034 is seeded in a state from which acknowledging answers 409.
        QCOMPARE(api("POST", "/v1/mobile/incidents/alert/al_1034/acknowledge", json::object()).status, 409);
    }

    void actionsChangeStateAndCounts() {
        // A 60-minute snooze answers with a snoozedUntil on the incident.
        const Resp snooze = api("POST", "/v1/mobile/incidents/alert/al_1041/snooze", json{{"minutes", 60}});
        QCOMPARE(snooze.status, 200);
        QVERIFY(snooze.body["incident"].contains("snoozedUntil"));
        // Zero minutes is rejected with 400.
        QCOMPARE(api("POST", "/v1/mobile/incidents/alert/al_1041/snooze", json{{"minutes", 0}}).status, 400);

        const int investigating = counts()["investigating"].get<int>();
        // With autoBridge set, the created incident carries a conferenceUrl, and it counts as
        // investigating.
        const Resp declared = api("POST", "/v1/declared-incidents",
                                  json{{"title", "Checkout down"},
                                       {"severity", "P1"},
                                       {"incidentType", "availability"},
                                       {"incidentMode", "standard"},
                                       {"autoBridge", true}});
        QCOMPARE(declared.status, 201);
        // The returned id builds the note, resolve and detail paths below.
        const std::string id = declared.body["id"];
        QVERIFY(declared.body["incident"].contains("conferenceUrl"));
        QCOMPARE(counts()["investigating"].get<int>(), investigating + 1);

        QCOMPARE(api("POST", "/v1/declared-incidents/" + id + "/notes", json{{"body", "Rolled back"}}).status,
                 201);
        QCOMPARE(api("POST", "/v1/declared-incidents/" + id + "/resolve", json{{"summary", "Fixed"}}).status,
                 200);
        // Resolving takes the incident back out of the investigating count.
        QCOMPARE(counts()["investigating"].get<int>(), investigating);
        const json timeline = api("GET", "/v1/mobile/incidents/declared/" + id).body["timeline"];
        // The note is the entry just before the resolution, and the resolve summary is prefixed
        // "Resolved: ".
        JCOMPARE(timeline[timeline.size() - 2]["summary"], "Rolled back");
        JCOMPARE(timeline.back()["summary"], "Resolved: Fixed");
        // Resolving a resolved incident is a conflict, even with an empty body.
        QCOMPARE(api("POST", "/v1/declared-incidents/" + id + "/resolve", json::object()).status, 409);
    }

    // The schedule is stored in cleaned-up form, and that same form comes back from the PUT and
    // from a later GET.
    void schedulePutIsStoredNormalised() {
        // Input with a blank timezone, a padded name, unsorted and repeated days, a padded
        // mixed-case address, an empty address and no channelIds.
        const json messy = {{"enabled", true},
                            {"timezone", "  "},
                            {"slots",
                             {{{"id", "slot-1"},
                               {"name", " Days "},
                               {"days", {5, 1, 1}},
                               {"startMinute", 540},
                               {"endMinute", 1020},
                               {"emailRecipients", {" Ann@Acme.Example ", ""}}}}}};
        const Resp put = api("PUT", "/v1/on-call/schedule", messy);
        QCOMPARE(put.status, 200);
        const json expected = {{"enabled", true},
                               {"timezone", "UTC"},
                               {"slots",
                                {{{"id", "slot-1"},
                                  {"name", "Days"},
                                  {"days", {1, 5}},
                                  {"startMinute", 540},
                                  {"endMinute", 1020},
                                  {"emailRecipients", {"ann@acme.example"}},
                                  {"channelIds", json::array()}}}}};
        JCOMPARE(put.body["schedule"], expected);
        JCOMPARE(api("GET", "/v1/on-call/schedule").body["schedule"], expected);

        // A string where a bool is required fails with 400, and the GET after shows the stored
        // schedule untouched.
        QCOMPARE(api("PUT", "/v1/on-call/schedule", json{{"enabled", "true"}}).status, 400);
        JCOMPARE(api("GET", "/v1/on-call/schedule").body["schedule"], expected);
    }

    // Each row posts one fault rule with a times limit and names the effect each of those requests
    // should show.
    void faultsFireForTheirRequestsThenStop_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("effect");
        QTest::newRow("status twice")
            << R"({"method":"GET","path":"/v1/me","status":503,"times":2})" << 2 << "503";
        QTest::newRow("status with own body")
            << R"({"path":"/v1/m*","status":500,"body":{"message":"boom"},"times":1})" << 1 << "boom";
        QTest::newRow("malformed json")
            << R"({"path":"/v1/me","malformed":true,"times":1})" << 1 << "malformed";
        QTest::newRow("truncated body")
            << R"({"path":"/v1/me","truncate":true,"times":2})" << 2 << "transport";
        QTest::newRow("dropped connection")
            << R"({"path":"/v1/me","drop":true,"times":1})" << 1 << "transport";
        QTest::newRow("delay only") << R"({"path":"/v1/me","delayMs":300,"times":1})" << 1 << "slow";
        QTest::newRow("oversized answer")
            << R"({"path":"/v1/me","oversizeBytes":3000000,"times":1})" << 1 << "oversize";
    }
    void faultsFireForTheirRequestsThenStop() {
        QFETCH(QString, rule);
        QFETCH(int, times);
        QFETCH(QString, effect);
        // Rules are added through the control API, which answers 201.
        QCOMPARE(call("POST", "/__sandbox/faults", json::parse(rule.toStdString())).status, 201);
        // A rule for one path leaves the others alone.
        QCOMPARE(api("GET", "/v1/slos").status, 200);
        for (int i = 0; i < times; ++i) {
            QElapsedTimer timer;
            // Only the delay row reads this timer.
            timer.start();
            const Resp r = api("GET", "/v1/me");
            if (effect == "503") {
                QCOMPARE(r.status, 503);
                QVERIFY(r.body.contains("message"));
            } else if (effect == "boom") {
                QCOMPARE(r.status, 500);
                JCOMPARE(r.body["message"], "boom");
            } else if (effect == "malformed") {
                QCOMPARE(r.status, 200);
                // A 200 whose body does not parse as JSON.
                QVERIFY(r.body.is_discarded());
            } else if (effect == "transport") {
                QCOMPARE(r.status, 0);
            } else if (effect == "oversize") {
                QCOMPARE(r.status, 200);
                QCOMPARE(r.raw.size(), size_t(3000000));
                QVERIFY(r.body.is_object());
                JCOMPARE(r.body["incidents"], json::array());
            } else {
                QCOMPARE(r.status, 200);
                // Checking 280 rather than 300 leaves room for timer resolution.
                QVERIFY(timer.elapsed() >= 280);
            }
        }
        // One more call after the last firing gets a normal answer, so the rule stopped after
        // exactly `times` uses.
        const Resp after = api("GET", "/v1/me");
        QCOMPARE(after.status, 200);
        JCOMPARE(after.body["email"], "responder@acme.example");
    }

    // A rule with no times limit stays in force until the faults are deleted.
    void faultsLastUntilCleared() {
        // The single * here spans the kind and id segments "alert/al_1042".
        QCOMPARE(
            call("POST", "/__sandbox/faults",
                 json{{"method", "POST"}, {"path", "/v1/mobile/incidents/*/acknowledge"}, {"status", 502}})
                .status,
            201);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(api("POST", "/v1/mobile/incidents/alert/al_1042/acknowledge", json::object()).status,
                     502);
        }
        // A faulted request leaves state alone: the alert is still firing after three 502s.
        JCOMPARE(api("GET", "/v1/mobile/incidents/alert/al_1042").body["incident"]["status"], "firing");
        QCOMPARE(call("DELETE", "/__sandbox/faults").status, 204);
        // Once the rule is cleared, the same acknowledge reaches the handler and succeeds.
        QCOMPARE(api("POST", "/v1/mobile/incidents/alert/al_1042/acknowledge", json::object()).status, 200);
    }

    // Checks that the request log records API calls in order, with path, query, body and headers
    // as sent. Control calls stay out of the log, and DELETE empties it.
    void requestLogKeepsOrderHeadersAndBodies() {
        // Starts from an empty log, so the indexes below count only this test's requests.
        QCOMPARE(call("DELETE", "/__sandbox/requests").status, 204);
        // A raw client sends the percent-encoded path exactly as written.
        httplib::Client cli("127.0.0.1", port);
        httplib::Headers headers{{"Authorization", "Bearer " + responderToken}, {"X-Vesperline-Org", kProd}};
        QVERIFY(cli.Get("/v1/mobile/incidents?status=all&limit=200", headers));
        const std::string body = R"({"minutes":30})";
        // The encoded slash and spaces are logged still encoded, not decoded into extra path
        // segments.
        QVERIFY(cli.Post("/v1/mobile/incidents/alert/disk%2Fvar%20node%203/snooze", headers, body,
                         "application/json"));
        // Because control calls are left out, the log holds just the two API calls.
        QVERIFY(cli.Get("/__sandbox/faults")); // control calls are not logged

        const json log = call("GET", "/__sandbox/requests").body;
        QCOMPARE(log.size(), size_t(2));
        JCOMPARE(log[0]["method"], "GET");
        JCOMPARE(log[0]["path"], "/v1/mobile/incidents");
        // The query is logged apart from the path, without the '?'.
        JCOMPARE(log[0]["query"], "status=all&limit=200");
        // A GET with no body logs an empty string.
        JCOMPARE(log[0]["body"], "");
        JCOMPARE(log[1]["method"], "POST");
        JCOMPARE(log[1]["path"], "/v1/mobile/incidents/alert/disk%2Fvar%20node%203/snooze");
        JCOMPARE(log[1]["query"], "");
        JCOMPARE(log[1]["body"], body);
        // Headers are logged as an ordered list of [name, value] pairs, which lets the order check
        // below work.
        for (const auto& pair : log[1]["headers"]) {
            QCOMPARE(pair.size(), size_t(2));
        }

        // Header order as sent on the wire, checked with a Qt client that sets its own order.
        QNetworkAccessManager nam;
        // The URL comes from baseUrl(), so the Qt client reaches the same server.
        QNetworkRequest request(QUrl(QString::fromStdString(sandbox->baseUrl() + "/v1/me")));
        request.setRawHeader("Content-Type", "application/json");
        request.setRawHeader("User-Agent", "VesperlineOnCall/1.1.1 (web)");
        // The four headers are set in a chosen order, Content-Type first.
        request.setRawHeader("Authorization", QByteArray("Bearer ") + responderToken.c_str());
        request.setRawHeader("X-Vesperline-Org", kProd);
        QNetworkReply* reply = nam.get(request);
        // The spy's wait runs an event loop for up to five seconds, so no application loop is
        // needed.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        reply->deleteLater();

        // A POST without a body (the test push) is answered at once, not after a read timeout.
        request.setUrl(QUrl(QString::fromStdString(sandbox->baseUrl() + "/v1/mobile/push/test")));
        // Times the bodyless POST against the two-second bound below.
        QElapsedTimer timer;
        timer.start();
        // The request keeps its Content-Type and other headers but sends no data.
        QNetworkReply* push = nam.sendCustomRequest(request, "POST");
        QSignalSpy pushed(push, &QNetworkReply::finished);
        QVERIFY(pushed.wait(5000));
        QCOMPARE(push->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        // Under two seconds shows the server did not wait for a body that never comes.
        QVERIFY(timer.elapsed() < 2000);
        // The push answer reports totalDevices.
        QVERIFY(json::parse(push->readAll().toStdString(), nullptr, false).contains("totalDevices"));
        push->deleteLater();

        const json qtLog = call("GET", "/__sandbox/requests").body;
        // The /v1/me request is second to last, just before the push.
        const json last = qtLog[qtLog.size() - 2];
        JCOMPARE(last["path"], "/v1/me");
        JCOMPARE(qtLog.back()["path"], "/v1/mobile/push/test");
        JCOMPARE(qtLog.back()["body"], "");
        // Qt adds headers of its own, so only the four set above are kept, in logged order.
        std::vector<std::string> ours;
        for (const auto& pair : last["headers"]) {
            const std::string name = pair[0];
            if (name == "Content-Type" || name == "User-Agent" || name == "Authorization" ||
                name == "X-Vesperline-Org") {
                ours.push_back(name);
            }
        }
        // The logged order must match the order in which setRawHeader was called.
        QCOMPARE(QString::fromStdString(json(ours).dump()),
                 QStringLiteral(R"(["Content-Type","User-Agent","Authorization","X-Vesperline-Org"])"));

        // After the DELETE, the next read of the log returns nothing.
        QCOMPARE(call("DELETE", "/__sandbox/requests").status, 204);
        QVERIFY(call("GET", "/__sandbox/requests").body.empty());
    }

    // Each row spoils one input of the exchange, or spends the ticket first, and expects 400; only
    // the untouched exchange signs in.
    void pkceIsCheckedAtTheExchange_data() {
        QTest::addColumn<QString>("tamper");
        QTest::addColumn<int>("status");
        QTest::newRow("matching verifier and state") << "" << 200;
        QTest::newRow("verifier of another challenge") << "verifier" << 400;
        QTest::newRow("state of another sign-in") << "state" << 400;
        QTest::newRow("unknown ticket") << "ticket" << 400;
        QTest::newRow("ticket used twice") << "reuse" << 400;
    }
    void pkceIsCheckedAtTheExchange() {
        QFETCH(QString, tamper);
        QFETCH(int, status);
        // Fixed verifier and state. Only the challenge derived from the verifier is sent at the
        // start; the verifier itself goes only to the exchange.
        const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXkdBjftJeZ4CVP-mB92K27uh";
        const std::string state = "c3RhdGUtb2YtdGhpcy1zaWduLWlu";
        // The mixed-case address is accepted and later shows up lowercased on the signed-in user.
        const Resp start = call("POST", "/v1/auth/mobile/sso/start",
                                json{{"email", "Alex@SSO.example"},
                                     {"provider", "saml"},
                                     {"codeChallenge", challengeOf(verifier)},
                                     {"state", state},
                                     {"redirectUri", "vesperline://auth/sso"}});
        QCOMPARE(start.status, 200);
        // The authorize page is served by the sandbox itself, on the loopback address.
        const QUrl authorize(QString::fromStdString(start.body["authorizeUrl"].get<std::string>()));
        QCOMPARE(authorize.host(), QStringLiteral("127.0.0.1"));

        // Requesting the authorize path and query from the sandbox yields the redirect back to the
        // app.
        const Resp page = call("GET", (authorize.path() + "?" + authorize.query()).toStdString());
        QCOMPARE(page.status, 302);
        const QUrl back(QString::fromStdString(page.location));
        QCOMPARE(back.scheme(), QStringLiteral("vesperline"));
        // For this custom scheme QUrl reads "auth" as the host and "/sso" as the path, so joined
        // they give "auth/sso".
        QCOMPARE(back.host() + back.path(), QStringLiteral("auth/sso"));
        const QUrlQuery query(back);
        std::string ticket = query.queryItemValue("sso_ticket").toStdString();
        // The state sent at the start comes back unchanged beside the ticket.
        QCOMPARE(query.queryItemValue("state"), QString::fromStdString(state));
        QVERIFY(ticket.size() >= 32);

        json exchange = {{"ticket", ticket}, {"codeVerifier", verifier}, {"state", state}};
        if (tamper == "verifier") {
            // 64 'A's hash to a different challenge from the one sent.
            exchange["codeVerifier"] = std::string(64, 'A');
        } else if (tamper == "state") {
            // A state other than the one bound to this ticket.
            exchange["state"] = "b3RoZXItc3RhdGUtdmFsdWU";
        } else if (tamper == "ticket") {
            // 43 characters the sandbox never issued.
            exchange["ticket"] = std::string(43, 'x');
        } else if (tamper == "reuse") {
            // The first exchange succeeds and spends the ticket, so the one below fails.
            QCOMPARE(call("POST", "/v1/auth/mobile/sso/exchange", exchange).status, 200);
        }
        const Resp r = call("POST", "/v1/auth/mobile/sso/exchange", exchange);
        QCOMPARE(r.status, status);
        if (status == 200) {
            JCOMPARE(r.body["status"], "signed_in");
            JCOMPARE(r.body["user"]["email"], "alex@sso.example");
            // The new session works on /v1/me without a workspace header and lists acme-prod as
            // the user's first workspace.
            const json me = call("GET", "/v1/me", std::nullopt, r.body["sessionToken"]).body;
            JCOMPARE(me["orgs"][0]["slug"], "acme-prod");
        } else {
            QVERIFY(!r.body.value("message", std::string()).empty());
        }
    }

    // Each row posts an email and password to /v1/auth/login. An empty outcome marks a refusal,
    // which must carry a message.
    void signInOutcomes_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("password") << "responder@acme.example"
                                  << "correct-horse-battery" << 200 << "signed_in";
        // Blanks are trimmed and capitals lowered before the account is looked up.
        QTest::newRow("address typed with blanks and capitals")
            << " Responder@Acme.Example "
            << "correct-horse-battery" << 200 << "signed_in";
        // A wrong password and an unknown account both give the same 400.
        QTest::newRow("wrong password") << "responder@acme.example"
                                        << "wrong" << 400 << "";
        QTest::newRow("unknown account") << "nobody@acme.example"
                                         << "correct-horse-battery" << 400 << "";
        QTest::newRow("second factor required") << "mfa@acme.example"
                                                << "correct-horse-battery" << 200 << "mfa_required";
        // Where SSO is enforced, a password sign-in is refused with 403, except in the owner row
        // below.
        QTest::newRow("SSO enforced, not an owner") << "alex@sso.example"
                                                    << "correct-horse-battery" << 403 << "";
        QTest::newRow("SSO enforced, owner break-glass") << "breakglass@sso.example"
                                                         << "correct-horse-battery" << 200 << "signed_in";
    }
    void signInOutcomes() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, status);
        QFETCH(QString, outcome);
        const Resp r = call("POST", "/v1/auth/login",
                            json{{"email", email.toStdString()}, {"password", password.toStdString()}});
        QCOMPARE(r.status, status);
        if (!outcome.isEmpty()) {
            QCOMPARE(QString::fromStdString(r.body["status"]), outcome);
            // A session token comes only with signed_in and an mfaToken only with mfa_required,
            // never both.
            QCOMPARE(r.body.contains("sessionToken"), outcome == "signed_in");
            QCOMPARE(r.body.contains("mfaToken"), outcome == "mfa_required");
        } else {
            QVERIFY(!r.body.value("message", std::string()).empty());
        }
    }

    // Covers sign-in with a one-time code, then the second factor after a password.
    void codeAndSecondFactorSignIn() {
        // Submitting a code before one was requested fails, even though it is the code the sandbox
        // issues below.
        QCOMPARE(call("POST", "/v1/auth/mobile/code",
                      json{{"email", "responder@acme.example"}, {"code", "246810"}})
                     .status,
                 400);
        // The code is requested with a capitalised address, and the lowercased lookup below still
        // finds it.
        QCOMPARE(call("POST", "/v1/auth/mobile/code", json{{"email", "Responder@acme.example"}}).status, 200);
        // The control API reveals the pending code; %40 is the encoded '@'.
        const Resp code = call("GET", "/__sandbox/login-code?email=responder%40acme.example");
        JCOMPARE(code.body["code"], "246810");
        QCOMPARE(call("POST", "/v1/auth/mobile/code",
                      json{{"email", "responder@acme.example"}, {"code", "000000"}})
                     .status,
                 400);
        const Resp ok = call("POST", "/v1/auth/mobile/code",
                             json{{"email", "responder@acme.example"}, {"code", "246810"}});
        JCOMPARE(ok.body["status"], "signed_in");
        // The code is single-use.
        QCOMPARE(call("POST", "/v1/auth/mobile/code",
                      json{{"email", "responder@acme.example"}, {"code", "246810"}})
                     .status,
                 400);
        // An sso.example address is refused a code with 403, as it was refused a password sign-in
        // above.
        QCOMPARE(call("POST", "/v1/auth/mobile/code", json{{"email", "x@sso.example"}}).status, 403);

        auto mfaToken = [&] {
            return call("POST", "/v1/auth/login",
                        json{{"email", "mfa@acme.example"}, {"password", "correct-horse-battery"}})
                .body["mfaToken"]
                .get<std::string>();
        };
        const std::string pending = mfaToken();
        // A wrong code is refused without spending the pending token, which then succeeds with the
        // right code.
        QCOMPARE(call("POST", "/v1/auth/mfa/verify", json{{"mfaToken", pending}, {"code", "654321"}}).status,
                 400);
        const Resp totp =
            call("POST", "/v1/auth/mfa/verify", json{{"mfaToken", pending}, {"code", "123456"}});
        JCOMPARE(totp.body["status"], "signed_in");
        // The session from the second factor is live.
        QCOMPARE(call("GET", "/v1/me", std::nullopt, totp.body["sessionToken"]).status, 200);
        // A recovery code works once, in any letter case.
        QCOMPARE(
            call("POST", "/v1/auth/mfa/verify", json{{"mfaToken", mfaToken()}, {"code", "abcd-efgh"}}).status,
            200);
        // The same recovery code in capitals is refused: it was spent above, and letter case does
        // not make it a new code. A fresh mfaToken is used, so the 400 comes from the code, not
        // the token.
        QCOMPARE(
            call("POST", "/v1/auth/mfa/verify", json{{"mfaToken", mfaToken()}, {"code", "ABCD-EFGH"}}).status,
            400);
    }

    // Changes state three ways (an acknowledge, an injected incident, a fault), resets, and checks
    // all three are undone. Then it tries the empty seed and an unknown one.
    void resetRestoresTheSeed() {
        QCOMPARE(api("POST", "/v1/mobile/incidents/alert/al_1042/acknowledge", json::object()).status, 200);
        // An incident injected through the control API changes the home counts too.
        QCOMPARE(call("POST", "/__sandbox/incidents", json{{"title", "Synthetic page"}}).status, 201);
        QCOMPARE(call("POST", "/__sandbox/faults", json{{"path", "/v1/slos"}, {"status", 500}}).status, 201);
        const json changed = counts();

        QCOMPARE(call("POST", "/__sandbox/reset", json{{"seed", "demo"}}).status, 200);
        JCOMPARE(api("GET", "/v1/mobile/incidents/alert/al_1042").body["incident"]["status"], "firing");
        // Counts are compared with the changed state, not with a saved baseline.
        QVERIFY(counts() != changed);
        QCOMPARE(api("GET", "/v1/slos").status, 200); // faults are cleared

        // The empty seed holds no incidents; the next test's init restores "demo".
        QCOMPARE(call("POST", "/__sandbox/reset", json{{"seed", "empty"}}).status, 200);
        const json empty = api("GET", "/v1/mobile/home").body; // sessions survive a reset
        QVERIFY(empty["incidents"].empty());
        JCOMPARE(empty["counts"]["firing"], 0);
        // With the empty seed, paging is reported as not ready.
        JCOMPARE(empty["setup"]["pagingReady"], false);
        // An unknown seed name is rejected with 400.
        QCOMPARE(call("POST", "/__sandbox/reset", json{{"seed", "nonsense"}}).status, 400);
    }

    void firedIncidentAppearsInTheFeed() {
        // Fires an incident through the control API and expects it at the head of the home feed.
        const int firing = counts()["firing"].get<int>();
        const Resp fired = call(
            "POST", "/__sandbox/incidents",
            json{{"kind", "uptime"}, {"title", "api.acme.example unreachable"}, {"severity", "critical"}});
        QCOMPARE(fired.status, 201);
        const json home = api("GET", "/v1/mobile/home").body;
        QCOMPARE(home["counts"]["firing"].get<int>(), firing + 1);
        // The newest incident comes first, and a fresh one can be acknowledged.
        JCOMPARE(home["incidents"][0]["title"], "api.acme.example unreachable");
        JCOMPARE(home["incidents"][0]["canAcknowledge"], true);
    }

    // Sets client configuration through the control API and reads it back from the mobile config
    // endpoint.
    void configControlReachesClientConfiguration() {
        QCOMPARE(
            call("POST", "/__sandbox/config", json{{"minVersion", "1.2"}, {"message", "Update now"}}).status,
            200);
        const json config = api("GET", "/v1/mobile/config").body;
        JCOMPARE(config["minVersion"], "1.2");
        JCOMPARE(config["message"], "Update now");
        // A null value removes the message, so the key is absent afterwards rather than null.
        QCOMPARE(call("POST", "/__sandbox/config", json{{"message", nullptr}}).status, 200);
        QVERIFY(!api("GET", "/v1/mobile/config").body.contains("message"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestSandbox)
#include "tst_sandbox.moc"
