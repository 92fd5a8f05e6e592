// The pure parts of the service client: the API helpers beside the class, the normalisations and
// builders of the operation families, and the decoders' behaviour on hostile JSON.

#include <test_main.h>

#include <account_records.h>
#include <api_config.h>
#include <client_errors.h>
#include <incident_records.h>
#include <observability_records.h>
#include <on_call_records.h>
#include <wire_format.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace tollvane::client;

// Exercises the client's pure helpers with Qt Test's data-driven slots. Each `_data` slot fills a
// table of named rows, and QtTest then runs the matching slot once per row; that slot reads the
// columns with QFETCH and compares a helper's output with the expected value. The anonymous
// helpers build JSON and settings from short literals so each row stays on a few lines. The rows
// cover API URL and host-lock rules, query encoding, account and on-call normalisers,
// observability builders, incident and postmortem records, and a final pass that feeds every
// decoder malformed, huge and deeply nested objects. The metatype declaration is what lets
// ApiBuildSettings serve as a QTest column type.
Q_DECLARE_METATYPE(tollvane::client::ApiBuildSettings)

namespace {

// Text that does not parse, or whose top level is an array, gives a null document whose object()
// is empty, so a typo in a row's literal silently becomes {} rather than failing the parse.
QJsonObject obj(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A literal that does not parse leaves the array empty, and at(0) on an empty QJsonArray yields an
// undefined value, not a crash.
QJsonValue val(const char* json) {
    // Wrapped so that scalars parse too.
    return QJsonDocument::fromJson("[" + QByteArray(json) + "]").array().at(0);
}

// Fills the URL and lock fields from the arguments and pins the version to 1.1.1, which the
// user-agent test checks; omitted extra hosts and manifest URL stay empty strings.
ApiBuildSettings settings(const QString& base, const QString& lock, const QString& extra = {},
                          const QString& manifest = {}) {
    ApiBuildSettings s;
    s.apiBaseUrl = base;
    s.manifestApiBaseUrl = manifest;
    s.apiHostLock = lock;
    s.apiExtraHosts = extra;
    s.version = QStringLiteral("1.1.1");
    return s;
}

// Flattens each LogLine into a [ts, severity, message] triple so a whole list compares against one
// expected QJsonArray in a single QCOMPARE.
QJsonArray linesJson(const QList<LogLine>& lines) {
    QJsonArray out;
    for (const LogLine& l : lines) {
        out.append(QJsonArray{l.ts, l.severity, l.message});
    }
    return out;
}

} // namespace

// Test object whose private slots QtTest finds through moc; a slot named X_data supplies the rows
// for slot X, and slots without a _data partner run once.
class TestClientRecords : public QObject {
    Q_OBJECT

private slots:
    void resolveBaseUrl_data();
    void resolveBaseUrl();
    void mapLocalhost_data();
    void mapLocalhost();
    void hostLockFlag_data();
    void hostLockFlag();
    void parseExactHosts_data();
    void parseExactHosts();
    void userAgent();
    void connectionErrorWording_data();
    void connectionErrorWording();
    void encodesComponents();

    void normalizesSchedule_data();
    void normalizesSchedule();
    void normalizesMfaStatus_data();
    void normalizesMfaStatus();
    void normalizesMobileHome_data();
    void normalizesMobileHome();
    void normalizesSessions_data();
    void normalizesSessions();
    void readsPortfolio_data();
    void readsPortfolio();
    void buildsShortLinks_data();
    void buildsShortLinks();

    void buildsLogLines_data();
    void buildsLogLines();
    void buildsSpans_data();
    void buildsSpans();
    void buildsCascades_data();
    void buildsCascades();
    void buildsApplications();
    void buildsChangeEvents_data();
    void buildsChangeEvents();
    void buildsMaintenanceWindows_data();
    void buildsMaintenanceWindows();

    void postmortemSubjects_data();
    void postmortemSubjects();
    void handoffMessage_data();
    void handoffMessage();
    void keepsUnknownPostmortemFields();
    void writesRequestBodies();

    void decodersSurviveHostileJson_data();
    void decodersSurviveHostileJson();
};

// An empty error column marks a row that must resolve to the expected URL; a non-empty one is the
// exact ApiHostLockError message the resolver must throw instead.
void TestClientRecords::resolveBaseUrl_data() {
    QTest::addColumn<ApiBuildSettings>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("error");

    const QString prod = QStringLiteral("https://api.vesperline.example");
    // Surrounding spaces are trimmed and only one of the two trailing slashes is dropped, so the
    // result is the production origin followed by a single '/'.
    QTest::newRow("build setting, trimmed, one slash less")
        << settings(QStringLiteral(" https://api.vesperline.example// "), "1") << prod + "/"
        << "";
    // A blank-only build URL falls through to the manifest URL, which loses its trailing slash and
    // passes the lock because its host is listed in the extra hosts.
    QTest::newRow("manifest when the setting is blank")
        << settings("  ", "true", "eu.api.example", "https://eu.api.example/") << "https://eu.api.example"
        << "";
    // With neither URL set, the resolver returns the production origin without a trailing slash,
    // even with the lock on.
    QTest::newRow("production origin when nothing is set") << settings("", "1") << prod << "";
    // Lock flag "0" turns off host checks, so a plain-http loopback URL with a port passes and
    // only its trailing slash is removed.
    QTest::newRow("lock off: loopback sandbox")
        << settings("http://127.0.0.1:8787/", "0") << "http://127.0.0.1:8787"
        << "";
    // Under the lock, plain http is refused even for the production host, and the message names
    // only the host, not the scheme.
    QTest::newRow("lock refuses plain http")
        << settings("http://api.vesperline.example", "1") << ""
        << "Locked Tollvane build cannot use API host api.vesperline.example";
    // The flag is trimmed and compared without case, so " TRUE " turns the lock on.
    QTest::newRow("lock refuses another host") << settings("https://evil.example", " TRUE ") << ""
                                               << "Locked Tollvane build cannot use API host evil.example";
    // Text without a scheme yields no host, which gives a separate message from the refusal of a
    // known host.
    QTest::newRow("lock refuses a relative text") << settings("api.vesperline.example", "1") << ""
                                                  << "Invalid API URL for locked Tollvane build";
    // Matching ignores host case and the padding around each comma-separated entry, and the URL
    // comes back with its own capitalisation intact.
    QTest::newRow("lock allows an extra host in any case")
        << settings("https://Staging.API.example", "1", " staging.api.example , *.api.example, a:b")
        << "https://Staging.API.example"
        << "";
}

// A row meant to fail that returns normally fails at QVERIFY(error.isEmpty()); a row meant to pass
// that throws fails when its message is compared with the empty error. Any other exception type
// escapes to the test runner and fails the slot.
void TestClientRecords::resolveBaseUrl() {
    QFETCH(ApiBuildSettings, input);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    try {
        QCOMPARE(resolveVesperlineApiBaseUrl(input), expected);
        QVERIFY(error.isEmpty());
    } catch (const ApiHostLockError& e) {
        QCOMPARE(e.message(), error);
    }
}

// Only the android platform rewrites loopback hosts, both the IP form and "localhost", to another
// host while keeping scheme and port and dropping the trailing slash. Any other host, unparsable
// text or another platform returns the input untouched, trailing slash included.
void TestClientRecords::mapLocalhost_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("expected");
    QTest::newRow("android loopback ip") << "http://127.0.0.1:8787/"
                                         << "android"
                                         << "http://10.0.2.2:8787";
    QTest::newRow("android localhost") << "http://localhost:8787"
                                       << "android"
                                       << "http://10.0.2.2:8787";
    QTest::newRow("android other host unchanged") << "https://api.example/"
                                                  << "android"
                                                  << "https://api.example/";
    QTest::newRow("android unparsable unchanged") << "::nope"
                                                  << "android"
                                                  << "::nope";
    QTest::newRow("web keeps loopback") << "http://localhost:8787/"
                                        << "web"
                                        << "http://localhost:8787/";
}

void TestClientRecords::mapLocalhost() {
    QFETCH(QString, url);
    QFETCH(QString, platform);
    QFETCH(QString, expected);
    QCOMPARE(mapLocalhostForRuntime(url, platform), expected);
}

// Only "1" and "true", in any case and with padding, enable the lock; other words such as "yes"
// and the empty string leave it off.
void TestClientRecords::hostLockFlag_data() {
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("true any case, padded") << " True " << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("yes is not a flag") << "yes" << false;
    QTest::newRow("unset") << "" << false;
}

// When the lock is off, assertApiHostAllowedWhenPinned must accept even a plain-http foreign host;
// a throw there escapes and fails the row, while rows with the lock on skip the call.
void TestClientRecords::hostLockFlag() {
    QFETCH(QString, flag);
    QFETCH(bool, enabled);
    QCOMPARE(isApiHostLockEnabled(settings({}, flag)), enabled);
    if (!enabled) {
        assertApiHostAllowedWhenPinned(QStringLiteral("http://anything.example"), settings({}, flag));
    }
}

// Entries are split on commas, trimmed and lower-cased, and input order is kept. Empty entries and
// any entry carrying a path, a port or a wildcard are dropped, so six entries reduce to two here.
void TestClientRecords::parseExactHosts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("hosts");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("trimmed and lower-cased")
        << " A.example ,b.EXAMPLE" << QStringList{"a.example", "b.example"};
    QTest::newRow("drops empty, paths, ports and wildcards")
        << "a.example,, b.example/x ,c.example:443,*.d.example,e.example"
        << QStringList{"a.example", "e.example"};
}

void TestClientRecords::parseExactHosts() {
    QFETCH(QString, text);
    QFETCH(QStringList, hosts);
    // The namespace qualifier is needed because the slot of the same name hides the free function
    // inside the class.
    QCOMPARE(tollvane::client::parseExactHosts(text), hosts);
}

// The agent has the form name/version (web). Settings with the pinned version give 1.1.1, a
// default-constructed value with an empty version falls back to 1.1.0, and the no-argument
// overload must also produce 1.1.1.
void TestClientRecords::userAgent() {
    QCOMPARE(buildMobileUserAgent(settings({}, {})), QStringLiteral("VesperlineOnCall/1.1.1 (web)"));
    ApiBuildSettings noVersion;
    QCOMPARE(buildMobileUserAgent(noVersion), QStringLiteral("VesperlineOnCall/1.1.0 (web)"));
    QCOMPARE(buildMobileUserAgent(), QStringLiteral("VesperlineOnCall/1.1.1 (web)"));
}

// A message containing any of five connection-failure phrases, matched without case, is replaced
// by a fixed sentence naming the base URL. Other text passes through unchanged, and an empty
// message becomes a generic refresh failure.
void TestClientRecords::connectionErrorWording_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    const QString cannotReach = QStringLiteral(
        "Cannot reach Vesperline API at https://api.example. Check your network and try again.");
    QTest::newRow("failed to connect, any case") << "FAILED TO CONNECT to host: refused" << cannotReach;
    QTest::newRow("could not connect") << "Could not connect to server" << cannotReach;
    QTest::newRow("fetch failed") << "TypeError: fetch failed" << cannotReach;
    QTest::newRow("network request failed") << "Network request failed" << cannotReach;
    QTest::newRow("econnrefused") << "connect ECONNREFUSED 127.0.0.1:8787" << cannotReach;
    QTest::newRow("other messages pass") << "HTTP 502"
                                         << "HTTP 502";
    QTest::newRow("empty message") << ""
                                   << "Failed to refresh workspace";
}

// Every row goes through three overloads: plain text, a ServiceError carrying the text, and an
// exception_ptr to a runtime_error. All three must produce the same wording, so each has to
// extract the same message before matching.
void TestClientRecords::connectionErrorWording() {
    QFETCH(QString, message);
    QFETCH(QString, expected);
    const QString base = QStringLiteral("https://api.example");
    QCOMPARE(formatApiConnectionError(message, base), expected);
    QCOMPARE(formatApiConnectionError(ServiceError(502, message), base), expected);
    QCOMPARE(
        formatApiConnectionError(std::make_exception_ptr(std::runtime_error(message.toStdString())), base),
        expected);
}

// Follows the encodeURIComponent rule: letters, digits and -_.!~*'() stay as they are, and
// everything else is percent-encoded byte by byte in UTF-8 with upper-case hex, e.g. space becomes
// %20 and ü becomes %C3%BC.
void TestClientRecords::encodesComponents() {
    QCOMPARE(encodeUriComponent(QStringLiteral("a b/c?d#e&f=g+h%i")),
             QStringLiteral("a%20b%2Fc%3Fd%23e%26f%3Dg%2Bh%25i"));
    QCOMPARE(encodeUriComponent(QStringLiteral("AZaz09-_.!~*'()")), QStringLiteral("AZaz09-_.!~*'()"));
    QCOMPARE(encodeUriComponent(QStringLiteral("ü€")), QStringLiteral("%C3%BC%E2%82%AC"));
    // An empty optional, a zero passed to addNonZero and an empty QString are all dropped, but
    // addNumber keeps 0. The kept pairs follow a single '?' and are joined with '&'.
    QueryString query;
    query.add("status", QStringLiteral("all")).add("kind", std::optional<QString>()).addNonZero("limit", 0);
    query.add("env", QString()).addNumber("minutes", 0);
    QCOMPARE(query.toString(), QStringLiteral("?status=all&minutes=0"));
    // An empty query adds no '?', so the path comes back unchanged.
    QCOMPARE(withQuery(QStringLiteral("/v1/x"), QueryString()), QStringLiteral("/v1/x"));
}

// A "schedule" member that is an object is unwrapped, at least twice in a row; otherwise the body
// itself is read. A body whose enabled is not a JSON boolean yields the whole default schedule
// (off, UTC, no slots). A blank timezone becomes UTC, and slots that are not an array count as
// none.
void TestClientRecords::normalizesSchedule_data() {
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("timezone");
    QTest::addColumn<int>("slotCount");

    QTest::newRow("not an object") << val("[1,2]") << false << "UTC" << 0;
    QTest::newRow("bare schedule")
        << val(R"({"enabled":true,"timezone":"Europe/Berlin","slots":[{"id":"s1"}]})") << true
        << "Europe/Berlin" << 1;
    QTest::newRow("wrapped, blank timezone, null slots")
        << val(R"({"schedule":{"enabled":true,"timezone":"   ","slots":null}})") << true << "UTC" << 0;
    QTest::newRow("wrapped twice")
        << val(R"({"schedule":{"schedule":{"enabled":false,"timezone":"Asia/Tokyo"}}})") << false
        << "Asia/Tokyo" << 0;
    // Text "true" is not a boolean, so the Tokyo timezone is discarded as well; the default
    // replaces the whole schedule, not just the flag.
    QTest::newRow("enabled as text is the default")
        << val(R"({"enabled":"true","timezone":"Asia/Tokyo"})") << false << "UTC" << 0;
    // Only a blank timezone is replaced; a padded one is returned with its spaces.
    QTest::newRow("timezone kept untrimmed")
        << val(R"({"enabled":true,"timezone":" America/Lima "})") << true << " America/Lima " << 0;
    // A non-object "schedule" member is ignored and the outer body is read instead.
    QTest::newRow("schedule member not an object")
        << val(R"({"schedule":"x","enabled":true})") << true << "UTC" << 0;
}

void TestClientRecords::normalizesSchedule() {
    QFETCH(QJsonValue, body);
    QFETCH(bool, enabled);
    QFETCH(QString, timezone);
    QFETCH(int, slotCount);
    const OnCallSchedule schedule = normalizeOnCallSchedule(body);
    QCOMPARE(schedule.enabled, enabled);
    QCOMPARE(schedule.timezone, timezone);
    QCOMPARE(schedule.slotList.size(), slotCount);
}

// The two flags use JSON truthiness, and recoveryCodesRemaining accepts only numbers. passkeys is
// an array's length or a plain number, and 0 otherwise. requiredByOrgs must be an array. In every
// row, toJson writes all five keys.
void TestClientRecords::normalizesMfaStatus_data() {
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("empty body")
        << QJsonObject{}
        << obj(R"({"totpEnabled":false,"totpPending":false,"recoveryCodesRemaining":0,"passkeys":0,"requiredByOrgs":[]})");
    // A passkeys list counts its elements, so three empty objects give 3; 1 and "yes" both read as
    // true.
    QTest::newRow("passkeys as a list of three, truthy flags")
        << obj(R"({"totpEnabled":1,"totpPending":"yes","recoveryCodesRemaining":8,"passkeys":[{},{},{}],"requiredByOrgs":["org_a"]})")
        << obj(R"({"totpEnabled":true,"totpPending":true,"recoveryCodesRemaining":8,"passkeys":3,"requiredByOrgs":["org_a"]})");
    // Numeric text is not converted here: "5" and "2" both give 0, unlike the span builder below,
    // which reads "40" as 40.
    QTest::newRow("passkeys as text, codes as text, orgs not a list")
        << obj(R"({"totpEnabled":0,"totpPending":"","recoveryCodesRemaining":"5","passkeys":"2","requiredByOrgs":"org_a"})")
        << obj(R"({"totpEnabled":false,"totpPending":false,"recoveryCodesRemaining":0,"passkeys":0,"requiredByOrgs":[]})");
    // An empty object counts as true for totpEnabled, and keys that are missing keep their
    // defaults.
    QTest::newRow("passkeys as a number")
        << obj(R"({"passkeys":2,"totpEnabled":{}})")
        << obj(R"({"totpEnabled":true,"totpPending":false,"recoveryCodesRemaining":0,"passkeys":2,"requiredByOrgs":[]})");
}

void TestClientRecords::normalizesMfaStatus() {
    QFETCH(QJsonObject, body);
    QFETCH(QJsonObject, expected);
    QCOMPARE(MfaStatus::fromJson(body).toJson(), expected);
}

// An empty body gives an empty incident list, all four counts at zero and a setup block of false
// and zero values. onCallNow is left out of the output when the body lacks it.
void TestClientRecords::normalizesMobileHome_data() {
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QJsonObject>("expected");
    const QJsonObject noSetup =
        obj(R"({"pushDeviceRegistered":false,"pushDeviceCount":0,"onCallEnabled":false,
        "onCallShiftCount":0,"hasResponders":false,"uptimeChecksDown":0,"pagingReady":false})");
    QTest::newRow("empty body: every default")
        << QJsonObject{}
        << QJsonObject{{"incidents", QJsonArray{}},
                       {"counts", obj(R"({"firing":0,"acknowledged":0,"investigating":0,"resolved":0})")},
                       {"setup", noSetup}};
    // Count keys that are missing default to 0. In setup, the booleans use truthiness ("yes" and
    // even an empty array are true, null is false), while the counts accept only numbers, so "3"
    // gives 0 and 1.0 gives 1. Each incident is padded with empty strings and canAcknowledge
    // false.
    QTest::newRow("counts missing a key, setup of mixed types")
        << obj(R"({"incidents":[{"kind":"alert","id":"a1"}],"counts":{"firing":2,"acknowledged":1,"resolved":4},
                   "onCallNow":{"enabled":true,"timezone":"UTC","activeResponders":["a@x"]},
                   "setup":{"pushDeviceRegistered":"yes","pushDeviceCount":"3","onCallEnabled":1,"onCallShiftCount":2,
                            "hasResponders":[],"uptimeChecksDown":1.0,"pagingReady":null}})")
        << QJsonObject{
               {"incidents",
                QJsonArray{obj(R"({"kind":"alert","id":"a1","title":"","summary":"","severity":"",
                   "status":"","service":"","environment":"","startedAt":"","canAcknowledge":false,"deepLink":""})")}},
               {"counts", obj(R"({"firing":2,"acknowledged":1,"investigating":0,"resolved":4})")},
               {"onCallNow", obj(R"({"enabled":true,"timezone":"UTC","activeResponders":["a@x"]})")},
               {"setup",
                obj(R"({"pushDeviceRegistered":true,"pushDeviceCount":0,"onCallEnabled":true,"onCallShiftCount":2,
                   "hasResponders":true,"uptimeChecksDown":1,"pagingReady":false})")}};
}

void TestClientRecords::normalizesMobileHome() {
    QFETCH(QJsonObject, body);
    QFETCH(QJsonObject, expected);
    QCOMPARE(MobileHome::fromJson(body).toJson(), expected);
}

// A numeric id becomes text and an id of any other type becomes empty. device defaults to "Unknown
// device", and a number there becomes text. An empty ip becomes null, signedInAt falls back to
// createdAt, and createdAt itself is not echoed. current uses truthiness, so the text "0" is true.
void TestClientRecords::normalizesSessions_data() {
    QTest::addColumn<QJsonObject>("entry");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("empty ip is null, missing device, createdAt fallback")
        << obj(R"({"id":17,"ip":"","createdAt":"2024-01-01T00:00:00Z","current":1})")
        << obj(R"({"id":"17","device":"Unknown device","ip":null,"signedInAt":"2024-01-01T00:00:00Z",
                   "lastSeenAt":"","method":"","current":true})");
    QTest::newRow("complete entry")
        << obj(R"({"id":"s1","device":"Pixel","ip":"10.0.0.1","signedInAt":"a","createdAt":"b","lastSeenAt":"c",
                   "method":"password","current":false})")
        << obj(R"({"id":"s1","device":"Pixel","ip":"10.0.0.1","signedInAt":"a","lastSeenAt":"c","method":"password",
                   "current":false})");
    QTest::newRow("wrong types") << obj(R"({"id":{},"device":5,"ip":null,"signedInAt":[],"current":"0"})")
                                 << obj(R"({"id":"","device":"5","ip":null,"signedInAt":"","lastSeenAt":"",
                                            "method":"","current":true})");
}

void TestClientRecords::normalizesSessions() {
    QFETCH(QJsonObject, entry);
    QFETCH(QJsonObject, expected);
    QCOMPARE(SessionEntry::fromJson(entry).toJson(), expected);
}

// An "orgs" array wins over "workspaces" when both are present. An "orgs" value that is not an
// array falls back to "workspaces", and a body with neither gives an empty list.
void TestClientRecords::readsPortfolio_data() {
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("orgs") << obj(R"({"orgs":[{"id":"a"}],"workspaces":[{"id":"b"}]})") << QStringList{"a"};
    QTest::newRow("workspaces") << obj(R"({"workspaces":[{"id":"b"},{"id":"c"}]})") << QStringList{"b", "c"};
    QTest::newRow("orgs not a list") << obj(R"({"orgs":{"id":"a"},"workspaces":[{"id":"b"}]})")
                                     << QStringList{"b"};
    QTest::newRow("neither") << QJsonObject{} << QStringList{};
}

void TestClientRecords::readsPortfolio() {
    QFETCH(QJsonObject, body);
    QFETCH(QStringList, ids);
    QStringList got;
    for (const PortfolioWorkspace& w : portfolioFrom(body)) {
        got.append(w.id);
    }
    QCOMPARE(got, ids);
}

// For an absolute URL, the request body holds its path and a params object decoded from the query,
// where both '+' and %20 become spaces and a repeated key keeps its last value. A leading-slash
// path is sent whole with empty params. The answer reads a non-empty "link", then "url", and
// otherwise returns the original link.
void TestClientRecords::buildsShortLinks_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<QJsonObject>("request");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("result");
    QTest::newRow("absolute URL: path and params, later duplicate wins")
        << "https://console.example/observability/logs?env=prod&q=a+b%20c&env=stage"
        << obj(R"({"path":"/observability/logs","params":{"env":"stage","q":"a b c"}})")
        << obj(R"({"link":"https://s.example/x"})") << "https://s.example/x";
    QTest::newRow("absolute URL without a path")
        << "https://console.example" << obj(R"({"path":"/","params":{}})")
        << obj(R"({"url":"https://s.example/y"})") << "https://s.example/y";
    QTest::newRow("path with query kept whole")
        << "/incidents/alert/a1?tab=logs" << obj(R"({"path":"/incidents/alert/a1?tab=logs","params":{}})")
        << obj(R"({"link":"","url":"https://s.example/z"})") << "https://s.example/z";
    // Text that is neither an absolute URL nor a path is sent as the incidents page path, and an
    // empty answer hands the input text back.
    QTest::newRow("relative text: incidents page, link itself back")
        << "observability" << obj(R"({"path":"/observability/incidents","params":{}})") << QJsonObject{}
        << "observability";
}

void TestClientRecords::buildsShortLinks() {
    QFETCH(QString, link);
    QFETCH(QJsonObject, request);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, result);
    QCOMPARE(shortLinkRequestBody(link), request);
    QCOMPARE(shortLinkFrom(answer, link), result);
}

// The search builder reads t before timestamp, level before severity and body before message, and
// turns a numeric 0 into the text "0". Severity becomes "info" only when no level or severity
// value is present, so an empty level stays empty. The around builder reads only t, level and
// body.
void TestClientRecords::buildsLogLines_data() {
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("around");
    QTest::addColumn<QJsonArray>("expected"); // [ts, severity, message] per line
    QTest::newRow("search: t zero is \"0\", fallbacks")
        << obj(R"({"logs":[{"t":0,"level":"warn","body":"x"},{"timestamp":"T","severity":"error","message":"m"},
                           {"t":null,"timestamp":null,"body":null},{"t":"","level":"","body":""}]})")
        << false
        << QJsonArray{QJsonArray{"0", "warn", "x"}, QJsonArray{"T", "error", "m"}, QJsonArray{"", "info", ""},
                      QJsonArray{"", "", ""}};
    QTest::newRow("search: no logs") << QJsonObject{} << false << QJsonArray{};
    // The alternate keys are ignored in this mode, so the second line becomes empty text with the
    // default severity.
    QTest::newRow("around: only t, level, body")
        << obj(R"({"logs":[{"t":"T1","level":"debug","body":"b"},{"timestamp":"T","severity":"error","message":"m"}]})")
        << true << QJsonArray{QJsonArray{"T1", "debug", "b"}, QJsonArray{"", "info", ""}};
}

void TestClientRecords::buildsLogLines() {
    QFETCH(QJsonObject, body);
    QFETCH(bool, around);
    QFETCH(QJsonArray, expected);
    QCOMPARE(linesJson(around ? logLinesAround(body) : logLinesFromSearch(body)), expected);
}

// Snake-case keys take precedence over camel case (trace_id over traceId, duration_ms over
// durationMs), operation wins over name, and errors wins over errorCount. Numeric text such as
// "40" is read as a number, null counts as 0, and an empty span gets the operation "span".
void TestClientRecords::buildsSpans_data() {
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QJsonArray>("expected"); // [traceId, operation, durationMs, errorCount]
    QTest::newRow("snake case wins")
        << obj(R"({"spans":[{"trace_id":"t1","traceId":"t2","operation":"GET /","name":"n","duration_ms":12.5,"durationMs":3,"errors":1,"errorCount":9}]})")
        << QJsonArray{QJsonArray{"t1", "GET /", 12.5, 1}};
    QTest::newRow("fallbacks and numeric text")
        << obj(R"({"spans":[{"traceId":"t2","name":"n","durationMs":"40","errorCount":null},{}]})")
        << QJsonArray{QJsonArray{"t2", "n", 40, 0}, QJsonArray{"", "span", 0, 0}};
}

void TestClientRecords::buildsSpans() {
    QFETCH(QJsonObject, body);
    QFETCH(QJsonArray, expected);
    QJsonArray got;
    for (const SpanSummary& s : spansFromSearch(body)) {
        got.append(QJsonArray{s.traceId, s.operation, s.durationMs, s.errorCount});
    }
    QCOMPARE(got, expected);
}

// The title joins the kept services, meaning text entries that are not blank after trimming, with
// " + " when two or more remain. Otherwise a non-blank trimmed "service" wins, then a single kept
// service, then "All services". Status is "firing" only for that exact lower-case text; anything
// else reads as resolved.
void TestClientRecords::buildsCascades_data() {
    QTest::addColumn<QJsonObject>("group");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("status");
    QTest::newRow("two kept services joined")
        << obj(R"({"id":"g1","services":["api","  ","db",7],"alertCount":3,"environment":" prod ","status":"firing"})")
        << "api + db" << QString::fromUtf8("3 alerts \u00b7 prod") << "firing";
    QTest::newRow("service wins over a single kept one")
        << obj(R"({"services":["api"],"service":"checkout ","alertCount":0,"status":"FIRING"})") << "checkout"
        << QString::fromUtf8("0 alerts \u00b7 all environments") << "resolved";
    QTest::newRow("single kept service")
        << obj(R"({"services":["api"],"service":"  "})") << "api"
        << QString::fromUtf8("0 alerts \u00b7 all environments") << "resolved";
    // Entries that are not objects, lack a name or have an empty name are skipped, so eight
    // entries keep five names (a, b, c, d, e). The first three are shown, followed by "+2 more" on
    // a second summary line.
    QTest::newRow("nothing: all services, five rules")
        << obj(R"({"alertCount":1,"rules":[{"name":"a"},{"name":"b"},{"x":1},"c",{"name":""},{"name":"c"},{"name":"d"},{"name":"e"}]})")
        << "All services" << QString::fromUtf8("1 alert \u00b7 all environments\na, b, c +2 more")
        << "resolved";
    // A numeric rule name is turned into text, and exactly three names produce no "+N more"
    // suffix.
    QTest::newRow("three rules, no more")
        << obj(R"({"alertCount":2,"rules":[{"name":"a"},{"name":"b"},{"name":3}]})") << "All services"
        << QString::fromUtf8("2 alerts \u00b7 all environments\na, b, 3") << "resolved";
}

void TestClientRecords::buildsCascades() {
    QFETCH(QJsonObject, group);
    QFETCH(QString, title);
    QFETCH(QString, summary);
    QFETCH(QString, status);
    const QList<AlertCascade> cascades = alertCascadesFrom(QJsonObject{{"groups", QJsonArray{group}}});
    QCOMPARE(cascades.size(), 1);
    QCOMPARE(cascades.first().title, title);
    QCOMPARE(cascades.first().summary, summary);
    QCOMPARE(cascades.first().status, status);
    // The expected id is read from the row's group, so a group without an id must also produce an
    // empty cascade id.
    QCOMPARE(cascades.first().id, group.value("id").toString());
}

// The id falls back to service and then to the entry's zero-based index as text. The name prefers
// service, then the name field, then the literal "service". The environment falls back to the
// argument, so the third and fourth entries get ids "2" and "3" and the environment "staging".
void TestClientRecords::buildsApplications() {
    const QJsonObject body =
        obj(R"({"applications":[{"id":"a1","service":"checkout","name":"Checkout","environment":"prod"},
        {"service":"search"},{"name":"Billing"},{"id":null,"service":null,"environment":null}]})");
    QJsonArray got;
    for (const ApplicationSummary& a : applicationsFrom(body, QStringLiteral("staging"))) {
        got.append(QJsonArray{a.id, a.name, a.environment});
    }
    QCOMPARE(got, (QJsonArray{QJsonArray{"a1", "checkout", "prod"}, QJsonArray{"search", "search", "staging"},
                              QJsonArray{"2", "Billing", "staging"}, QJsonArray{"3", "service", "staging"}}));
}

// The time comes from a numeric atMs, otherwise from occurredAt parsed as ISO-8601 with
// milliseconds, otherwise from the supplied now. kind comes from source and title from summary,
// and their defaults apply only when the key is missing, so empty strings are kept. commitSha and
// service fill optional fields that stay unset when empty.
void TestClientRecords::buildsChangeEvents_data() {
    QTest::addColumn<QJsonObject>("event");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("atMs and every field")
        << obj(R"({"atMs":1700000000000,"source":"github","summary":"Deploy 42","commitSha":"abc","service":"api"})")
        << obj(R"({"atMs":1700000000000,"kind":"github","title":"Deploy 42","detail":"abc","service":"api"})");
    QTest::newRow("occurredAt parsed, fallbacks, empty sha and service left out")
        << obj(R"({"occurredAt":"2024-03-01T12:00:00.500Z","commitSha":"","service":""})")
        << obj(R"({"atMs":1709294400500,"kind":"deploy","title":"Change event"})");
    QTest::newRow("no time: now") << obj(R"({"source":"","summary":""})")
                                  << obj(R"({"atMs":1234,"kind":"","title":""})");
    // Unparsable occurredAt text, and atMs given as the text "nan" or "-inf", all fall back to now
    // rather than yielding a non-finite time.
    QTest::newRow("unreadable time: now, never NaN")
        << obj(R"({"occurredAt":"yesterday"})")
        << obj(R"({"atMs":1234,"kind":"deploy","title":"Change event"})");
    QTest::newRow("atMs text nan: now")
        << obj(R"({"atMs":"nan"})") << obj(R"({"atMs":1234,"kind":"deploy","title":"Change event"})");
    QTest::newRow("atMs text inf: now")
        << obj(R"({"atMs":"-inf"})") << obj(R"({"atMs":1234,"kind":"deploy","title":"Change event"})");
}

void TestClientRecords::buildsChangeEvents() {
    QFETCH(QJsonObject, event);
    QFETCH(QJsonObject, expected);
    // 1234 is the fallback "now". Each row's event is wrapped in the "events" array, which is the
    // member the builder reads.
    const QList<ChangeEvent> events = changeEventsFrom(QJsonObject{{"events", QJsonArray{event}}}, 1234);
    QCOMPARE(events.size(), 1);
    const ChangeEvent& e = events.first();
    QJsonObject got{{"atMs", e.atMs}, {"kind", e.kind}, {"title", e.title}};
    // Only the optionals that are set get copied, so an absent key in the expected object means
    // the builder left that field unset.
    if (e.detail) {
        got.insert("detail", *e.detail);
    }
    if (e.service) {
        got.insert("service", *e.service);
    }
    QCOMPARE(got, expected);
}

// Camel-case keys win over snake case for entity type, entity id and end time. entityType defaults
// to "service", the other strings default to empty, and startsAt is optional, set only when the
// body gives it.
void TestClientRecords::buildsMaintenanceWindows_data() {
    QTest::addColumn<QJsonObject>("window");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("snake case only")
        << obj(R"({"id":"mw","entity_type":"host","entity_id":"h1","ends_at":"E"})")
        << obj(R"({"id":"mw","entityType":"host","entityId":"h1","reason":"","endsAt":"E"})");
    QTest::newRow("camel case wins, startsAt kept")
        << obj(R"({"id":"m2","entityType":"cluster","entity_type":"host","entityId":"c1","reason":"r","startsAt":"S","endsAt":"E2","ends_at":"E"})")
        << obj(R"({"id":"m2","entityType":"cluster","entityId":"c1","reason":"r","startsAt":"S","endsAt":"E2"})");
    QTest::newRow("nothing")
        << QJsonObject{} << obj(R"({"id":"","entityType":"service","entityId":"","reason":"","endsAt":""})");
}

void TestClientRecords::buildsMaintenanceWindows() {
    QFETCH(QJsonObject, window);
    QFETCH(QJsonObject, expected);
    const QList<MaintenanceWindow> windows =
        maintenanceWindowsFrom(QJsonObject{{"windows", QJsonArray{window}}});
    QCOMPARE(windows.size(), 1);
    const MaintenanceWindow& w = windows.first();
    QJsonObject got{{"id", w.id},
                    {"entityType", w.entityType},
                    {"entityId", w.entityId},
                    {"reason", w.reason},
                    {"endsAt", w.endsAt}};
    if (w.startsAt) {
        got.insert("startsAt", *w.startsAt);
    }
    QCOMPARE(got, expected);
}

// The kind-to-subject mapping is case-sensitive: "Declared" is not recognised and gets the
// alert_rule fallback.
void TestClientRecords::postmortemSubjects_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("subject");
    QTest::newRow("declared") << "declared"
                              << "incident";
    QTest::newRow("slo") << "slo"
                         << "slo";
    QTest::newRow("uptime") << "uptime"
                            << "synthetic";
    QTest::newRow("alert") << "alert"
                           << "alert_rule";
    QTest::newRow("unknown") << "Declared"
                             << "alert_rule";
}

void TestClientRecords::postmortemSubjects() {
    QFETCH(QString, kind);
    QFETCH(QString, subject);
    QCOMPARE(mobileKindToPostmortemSubject(kind), subject);
}

// The message is the title, the summary, a blank line and the open-link line. A "Logs:" or
// "Traces:" line follows only for a link that is present, lines are joined with '\n', and there is
// no trailing newline.
void TestClientRecords::handoffMessage_data() {
    QTest::addColumn<QJsonObject>("incident");
    QTest::addColumn<QString>("text");
    QTest::newRow("without logs and traces: four lines, third empty")
        << obj(R"({"title":"DB down","summary":"Primary lost","deepLink":"vesperline://incident/alert/a1"})")
        << "DB down\nPrimary lost\n\nOpen in Tollvane: vesperline://incident/alert/a1";
    QTest::newRow("with both links")
        << obj(R"({"title":"T","summary":"S","deepLink":"d","deepLinkLogs":"l","deepLinkTraces":"t"})")
        << "T\nS\n\nOpen in Tollvane: d\nLogs: l\nTraces: t";
    QTest::newRow("traces only") << obj(R"({"title":"T","summary":"S","deepLink":"d","deepLinkTraces":"t"})")
                                 << "T\nS\n\nOpen in Tollvane: d\nTraces: t";
}

void TestClientRecords::handoffMessage() {
    QFETCH(QJsonObject, incident);
    QFETCH(QString, text);
    QCOMPARE(formatIncidentHandoffMessage(IncidentSummary::fromJson(incident)), text);
}

// fromJson must keep members it has no field for (customerNote, a factor's weight, an action
// item's ticket) so that toJson after an edit sends them back. It must also not invent members
// such as an action item's owner.
void TestClientRecords::keepsUnknownPostmortemFields() {
    const QJsonObject sent = obj(R"({"title":"T","summary":"S","customerNote":"keep me",
        "contributingFactors":[{"factor":"f","evidenceRefs":["e1"],"weight":0.7}],
        "actionItems":[{"title":"a","status":"done","ticket":"OPS-1"}],"timeline":[],"gaps":["g"]})");
    PostmortemContent content = PostmortemContent::fromJson(sent);
    content.summary = QStringLiteral("S2");
    const QJsonObject back = content.toJson();
    QCOMPARE(back.value("customerNote").toString(), QStringLiteral("keep me"));
    QCOMPARE(back.value("summary").toString(), QStringLiteral("S2"));
    QCOMPARE(back.value("contributingFactors").toArray().at(0).toObject().value("weight").toDouble(), 0.7);
    QCOMPARE(back.value("actionItems").toArray().at(0).toObject().value("ticket").toString(),
             QStringLiteral("OPS-1"));
    QVERIFY(!back.value("actionItems").toArray().at(0).toObject().contains("owner"));
}

// DeclareIncidentInput fills in severity P2, type infrastructure and mode standard, and leaves out
// autoBridge and summary until they are assigned.
void TestClientRecords::writesRequestBodies() {
    DeclareIncidentInput declare;
    declare.title = QStringLiteral("Checkout down");
    declare.environment = QStringLiteral("production");
    QCOMPARE(declare.toJson(), obj(R"({"title":"Checkout down","severity":"P2","environment":"production",
                                      "incidentType":"infrastructure","incidentMode":"standard"})"));
    declare.autoBridge = true;
    // Assigning summary, even a null QString, marks the optional as set, so the key then appears
    // in the body.
    declare.summary = QString();
    QCOMPARE(declare.toJson().value("autoBridge"), QJsonValue(true));
    QCOMPARE(declare.toJson().value("summary"), QJsonValue(QString()));

    ShiftHandoffRequest handoff;
    handoff.toEmail = QStringLiteral("a@x");
    // Whitespace-only optional text, such as this note or the contact label below, is left out of
    // the body entirely.
    handoff.note = QStringLiteral("   ");
    QCOMPARE(handoff.toJson(), obj(R"({"toEmail":"a@x"})"));
    ContactMethodRequest contact;
    contact.kind = QStringLiteral("sms");
    contact.address = QStringLiteral("+1555");
    contact.label = QStringLiteral(" ");
    QCOMPARE(contact.toJson(), obj(R"({"kind":"sms","address":"+1555"})"));
    OnCallOverrideRequest cover;
    cover.email = QStringLiteral("a@x");
    cover.untilIso = QStringLiteral("U");
    QCOMPARE(cover.toJson(), obj(R"({"email":"a@x","untilIso":"U"})"));

    MaintenanceWindowInput window;
    window.entityId = QStringLiteral("checkout");
    window.reason = QStringLiteral("upgrade");
    // An offset of 3600 seconds moves 14:30:00.007 local time to 13:30:00.007 UTC. The body uses
    // ISO-8601 with milliseconds and a Z suffix.
    window.endsAt = QDateTime(QDate(2024, 5, 1), QTime(14, 30, 0, 7), QTimeZone(3600));
    QCOMPARE(window.toJson().value("endsAt").toString(), QStringLiteral("2024-05-01T13:30:00.007Z"));

    DeviceRegistration registration;
    registration.platform = QStringLiteral("web");
    // Resetting quietHoursStart writes an explicit JSON null rather than omitting the key, while
    // untouched preferences keep their defaults: quiet hours ending at 07:00 and critical alerts
    // on.
    registration.preferences.quietHoursStart.reset();
    const QJsonObject device = registration.toJson();
    QVERIFY(device.value("quietHoursStart").isNull());
    QCOMPARE(device.value("quietHoursEnd").toString(), QStringLiteral("07:00"));
    QCOMPARE(device.value("criticalAlerts"), QJsonValue(true));
}

// Builds bodies in which the same keys, the member names the decoders look up, each carry one
// wrong shape: null, text, a huge negative number, an object with mistyped members, a mixed array,
// a 100,000-element array, or deep nesting.
void TestClientRecords::decodersSurviveHostileJson_data() {
    QTest::addColumn<QJsonObject>("body");

    const QStringList keys{"incidents",  "counts",       "onCallNow",   "setup",    "schedule",   "enabled",
                           "timezone",   "slots",        "logs",        "spans",    "groups",     "events",
                           "windows",    "applications", "sessions",    "orgs",     "workspaces", "passkeys",
                           "user",       "postmortem",   "incident",    "timeline", "links",      "content",
                           "totals",     "services",     "rules",       "title",    "id",         "status",
                           "alertCount", "environment",  "sessionToken"};
    QJsonObject nulls;
    QJsonObject strings;
    QJsonObject numbers;
    QJsonObject objects;
    QJsonObject arraysOfJunk;
    // Holds one value of each JSON type, plus an object whose id is an array, so every per-element
    // check in a decoder meets a wrong type.
    const QJsonArray junk{QJsonValue(), 1, "x", true, QJsonArray{1}, QJsonObject{{"id", QJsonArray{}}}};
    for (const QString& key : keys) {
        nulls.insert(key, QJsonValue());
        strings.insert(key, "text");
        numbers.insert(key, -1e308);
        objects.insert(key, QJsonObject{{"id", QJsonObject{}}, {"enabled", "no"}});
        arraysOfJunk.insert(key, junk);
    }
    // There are 100,000 elements; every third is a bare number and the rest are objects of the
    // form {t: i}.
    QJsonArray huge;
    for (int i = 0; i < 100'000; ++i) {
        huge.append(i % 3 == 0 ? QJsonValue(i) : QJsonValue(QJsonObject{{"t", i}}));
    }
    QJsonObject hugeArrays;
    for (const QString& key : keys) {
        hugeArrays.insert(key, huge);
    }
    // Each of the 800 rounds wraps the previous object three times: under schedule, inside a
    // one-element incidents array and under content. The innermost {enabled: true}, which has no
    // timezone, ends up 800 levels down along any of these paths.
    QJsonObject deep{{"enabled", true}};
    for (int i = 0; i < 800; ++i) {
        deep = QJsonObject{{"schedule", deep}, {"incidents", QJsonArray{deep}}, {"content", deep}};
    }

    QTest::newRow("empty object") << QJsonObject{};
    QTest::newRow("every member null") << nulls;
    QTest::newRow("every member text") << strings;
    QTest::newRow("every member a huge negative number") << numbers;
    QTest::newRow("every member an object of wrong types") << objects;
    QTest::newRow("every member an array of junk") << arraysOfJunk;
    QTest::newRow("huge arrays") << hugeArrays;
    QTest::newRow("deep nesting") << deep;
}

// Each check allows a default to differ only when the body gave that decoder a value of the right
// shape; for example, passkeys may be non-zero only if "passkeys" is an array or a number.
void TestClientRecords::decodersSurviveHostileJson() {
    QFETCH(QJsonObject, body);

    // Whatever the shape, decoding finishes and the documented defaults hold.
    const IncidentFeed feed = IncidentFeed::fromJson(body);
    for (const IncidentSummary& incident : feed.incidents) {
        QVERIFY(!incident.canAcknowledge);
    }
    const IncidentDetail detail = IncidentDetail::fromJson(body);
    // An incident kind may be set only when "incident" is an object the decoder could read it
    // from.
    QVERIFY(detail.incident.kind.isEmpty() || body.value("incident").isObject());

    const MobileHome home = MobileHome::fromJson(body);
    // In the numbers row "counts" is -1e308 rather than an object, so any negative firing count
    // there would fail this check.
    QVERIFY(home.counts.firing >= 0 || body.value("counts").isObject());
    QCOMPARE(home.setup.pagingReady, false);
    QCOMPARE(home.setup.pushDeviceCount, 0);

    const MfaStatus mfa = MfaStatus::fromJson(body);
    QVERIFY(mfa.passkeys == 0 || body.value("passkeys").isArray() || body.value("passkeys").isDouble());
    QCOMPARE(mfa.recoveryCodesRemaining, 0);

    const OnCallSchedule schedule = normalizeOnCallSchedule(body);
    // The UTC fallback must hold for every shape, including the 800-level schedule chain whose
    // deepest object has no timezone.
    QVERIFY(!schedule.timezone.trimmed().isEmpty());

    const AuthOutcome outcome = AuthOutcome::fromJson(body);
    // A session token may appear only when "sessionToken" in the body is text or a number.
    QVERIFY(!outcome.sessionToken || body.value("sessionToken").isString() ||
            body.value("sessionToken").isDouble());
    const SessionEntry session = SessionEntry::fromJson(body);
    QVERIFY(!session.device.isEmpty());
    const AccountRecord account = AccountRecord::fromJson(body);
    // toArray() gives an empty array for anything that is not an array, so orgs must stay empty
    // unless "orgs" is an array, and can never be longer than it.
    QVERIFY(account.orgs.size() <= body.value("orgs").toArray().size());
    // Only completion is checked here; the result itself is not inspected.
    portfolioFrom(body);

    const QList<LogLine> lines = logLinesFromSearch(body);
    // Each element of "logs" must produce exactly one line, even null, numbers and nested arrays,
    // so the huge row yields 100,000 lines.
    QCOMPARE(lines.size(), body.value("logs").toArray().size());
    for (const LogLine& line : lines) {
        QVERIFY(!line.severity.isEmpty());
    }
    const QList<SpanSummary> spans = spansFromSearch(body);
    QCOMPARE(spans.size(), body.value("spans").toArray().size());
    // Cascades built from any shape must still have a title and one of the two status words.
    for (const AlertCascade& cascade : alertCascadesFrom(body)) {
        QVERIFY(!cascade.title.isEmpty());
        QVERIFY(cascade.status == "firing" || cascade.status == "resolved");
    }
    // 5 is the fallback "now" for events with no readable time.
    for (const ChangeEvent& event : changeEventsFrom(body, 5)) {
        QVERIFY(!std::isnan(event.atMs));
    }
    for (const MaintenanceWindow& window : maintenanceWindowsFrom(body)) {
        QVERIFY(!window.entityType.isEmpty() || body.value("windows").isArray());
    }
    QCOMPARE(applicationsFrom(body, "prod").size(), body.value("applications").toArray().size());

    const AiPostmortem postmortem = AiPostmortem::fromJson(body);
    // Serialising the decoded content is part of the check, so writing back whatever fromJson kept
    // must also finish on hostile input.
    postmortem.content.toJson();
    const OverviewSnapshot overview = OverviewSnapshot::fromJson(body);
    QVERIFY(std::isfinite(overview.totals.requests));
    IncidentAnalytics::fromJson(body);
    SsoRouting::fromJson(body);
    FollowUpList::fromJson(body);
    // These decoders are only required to return.
    QueryLimits::fromJson(body);
}

TOLLVANE_TEST_GUILESS_MAIN(TestClientRecords)
#include "tst_client_records.moc"
