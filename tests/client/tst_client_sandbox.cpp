// Every operation of the four families against the in-process sandbox over loopback: the request
// as the sandbox logged it (method, raw path and query, header order and values, body) and the
// decoded result. Then the session and failure paths that need a real service.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <client_errors.h>
#include <vesperline_on_call_client.h>

#include <QtTest>

using namespace tollvane::client;
using namespace sandbox_fixture;

// A QtTest object with two kinds of slot. The four *Operations slots are data-driven and share one
// row checker. Each remaining slot drives one stateful scenario against the same sandbox fixture
// and reads results through the client.
class TestClientSandbox : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any slot. The sandbox and its client therefore live for the whole run
    // rather than being rebuilt per test function.
    void initTestCase();
    // QtTest calls init before every test function and, for data-driven functions, before every
    // row. Each row therefore starts from a reset, signed-in sandbox.
    void init();

    void incidentOperations_data();
    // Each of the four operation families has its own _data table but the same body. A row's whole
    // meaning lives in its columns: the call, the request it must produce and the log index to
    // compare.
    void incidentOperations() { checkRow(); }
    void onCallOperations_data();
    void onCallOperations() { checkRow(); }
    void accountOperations_data();
    void accountOperations() { checkRow(); }
    void observabilityOperations_data();
    void observabilityOperations() { checkRow(); }

    // This and the following slots are not data-driven. They check effects that span several
    // requests: stored state, session loss, failure messages and revoking one session.
    void actionsChangeServiceState();
    void unauthorizedEndsInCallbackAndValidation();
    void serviceFailuresCarryTheMessage_data();
    void serviceFailuresCarryTheMessage();
    void verifyMfaWithoutTokenFails();
    void revokeSessionAddressesOneSession();

private:
    // Declares the six columns shared by the four family tables. Every row must stream exactly six
    // values of these types, in this order: call, method, path, query, body, index.
    static void addColumns();
    // Runs the current row's call, then checks its decoded result and the request the sandbox
    // logged at the row's index.
    void checkRow();

    // Created in initTestCase and owned here. Every slot reaches the client, the request log, the
    // session token and the sandbox control requests through it.
    std::unique_ptr<SandboxFixture> m_fx;
};

void TestClientSandbox::initTestCase() {
    m_fx = std::make_unique<SandboxFixture>();
}

void TestClientSandbox::init() {
    // The log indices in the 'at' column count from this reset. A row whose call makes one request
    // therefore checks index 0.
    m_fx->resetAndSignIn();
}

void TestClientSandbox::addColumns() {
    // The OpCase carries the call and, for expect rows, the check of the decoded result. Its run
    // returns a problem text, and an empty text means the result passed.
    QTest::addColumn<OpCase>("call");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("path");
    // Query is the raw text after the question mark, percent-encoding included; it is empty when
    // none is sent. The rows show the client leaving out any parameter it was not given.
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QByteArray>("body"); // JSON text; empty: no body at all
    QTest::addColumn<int>("at");          // which logged request to check (setup calls come first)
}

void TestClientSandbox::checkRow() {
    // QFETCH names must match the column names declared in addColumns, or the fetch fails for the
    // row.
    QFETCH(OpCase, call);
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, query);
    QFETCH(QByteArray, body);
    QFETCH(int, at);

    QString resultProblem;
    // A ClientError thrown by the call becomes a test failure carrying the service's message. A
    // wrong decoded result instead comes back as a non-empty resultProblem.
    try {
        resultProblem = call.run(m_fx->client());
    } catch (const ClientError& error) {
        QFAIL(qPrintable(QStringLiteral("the operation failed: ") + error.message()));
    }
    // The result check runs before the request check, so a bad answer is reported even when the
    // request was also wrong.
    QVERIFY2(resultProblem.isEmpty(), qPrintable(resultProblem));

    // The log is read only after the whole call has returned. It holds every request the row made,
    // setup requests included, which is why some rows point past index 0.
    const QJsonArray log = m_fx->requestLog();
    // Keeps the index inside the log before log.at reads it, and gives a clear text when the row
    // made fewer requests than it claims.
    QVERIFY2(log.size() > at, "the sandbox logged no such request");
    // The token and the production org constant go in as well, so each logged request is checked
    // for the credentials and workspace the signed-in client must send, besides method, path,
    // query and body. Several expected bodies span lines or come from indented QJsonDocument text,
    // so the body comparison cannot go byte for byte.
    const QString problem = compareRequest(log.at(at).toObject(), method, path, query, body, m_fx->token(),
                                           QString::fromLatin1(kProdOrg));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// ---------------------------------------------------------------------------------------------
// Incidents

void TestClientSandbox::incidentOperations_data() {
    // In each row below, done rows check only the request. Expect rows also pass the decoded
    // result to the lambda that follows the call.
    addColumns();
    // With no options the client sends no query string at all. The check requires counts and an
    // on-call block besides at least one incident carrying both an id and a kind.
    QTest::newRow("listIncidents without options")
        << expect([](Client& c) { return c.listIncidents(); },
                  [](const IncidentFeed& f) {
                      return ensure(!f.incidents.isEmpty() && f.counts && f.onCallNow &&
                                        !f.incidents.first().id.isEmpty() &&
                                        !f.incidents.first().kind.isEmpty(),
                                    "feed without incidents, counts or onCallNow");
                  })
        << QByteArray("GET") << QByteArray("/v1/mobile/incidents") << QByteArray() << QByteArray() << 0;
    // The kind is set to an empty string and is left out of the query, so only status and limit
    // appear, in that order.
    QTest::newRow("listIncidents all, limit 200")
        << expect(
               [](Client& c) {
                   ListIncidentsOptions o;
                   o.status = QStringLiteral("all");
                   o.kind = QString();
                   o.limit = 200;
                   return c.listIncidents(o);
               },
               [](const IncidentFeed& f) { return ensure(f.incidents.size() > 5, "too few incidents"); })
        << QByteArray("GET") << QByteArray("/v1/mobile/incidents") << QByteArray("status=all&limit=200")
        << QByteArray() << 0;
    // With all three options set, the query keeps the order status, kind, limit. The check
    // confirms the sandbox applied both filters: every returned incident is declared, and there
    // are between one and three of them.
    QTest::newRow("listIncidents status, kind, limit")
        << expect(
               [](Client& c) {
                   ListIncidentsOptions o;
                   o.status = QStringLiteral("active");
                   o.kind = QStringLiteral("declared");
                   o.limit = 3;
                   return c.listIncidents(o);
               },
               [](const IncidentFeed& f) {
                   for (const IncidentSummary& i : f.incidents) {
                       if (i.kind != QLatin1String("declared")) {
                           return QStringLiteral("kind filter not applied");
                       }
                   }
                   return ensure(!f.incidents.isEmpty() && f.incidents.size() <= 3, "limit not applied");
               })
        << QByteArray("GET") << QByteArray("/v1/mobile/incidents")
        << QByteArray("status=active&kind=declared&limit=3") << QByteArray() << 0;
    // The kind and id become two path segments. The check relies on the summary's key() joining
    // them with a colon, giving alert:al_1042 for this call.
    QTest::newRow("getIncidentDetail")
        << expect(
               [](Client& c) {
                   return c.getIncidentDetail(QStringLiteral("alert"), QStringLiteral("al_1042"));
               },
               [](const IncidentDetail& d) {
                   return ensure(d.incident.key() == QLatin1String("alert:al_1042") &&
                                     !d.timeline.isEmpty() && !d.links.logsUrl.isEmpty(),
                                 "detail incomplete");
               })
        << QByteArray("GET") << QByteArray("/v1/mobile/incidents/alert/al_1042") << QByteArray()
        << QByteArray() << 0;
    // Without a note the body is an empty JSON object, not an absent body; rows whose body column
    // is empty expect no body at all.
    QTest::newRow("acknowledgeIncident without note") << done([](Client& c) {
        return c.acknowledgeIncident(QStringLiteral("alert"), QStringLiteral("al_1042"));
    }) << QByteArray("POST") << QByteArray("/v1/mobile/incidents/alert/al_1042/acknowledge")
                                                      << QByteArray() << QByteArray("{}") << 0;
    // A given note is the only key in the body. The kind and id again form the path.
    QTest::newRow("acknowledgeIncident with note") << done([](Client& c) {
        return c.acknowledgeIncident(QStringLiteral("uptime"), QStringLiteral("up_2201"),
                                     QStringLiteral("Looking"));
    }) << QByteArray("POST") << QByteArray("/v1/mobile/incidents/uptime/up_2201/acknowledge")
                                                   << QByteArray() << QByteArray(R"({"note":"Looking"})")
                                                   << 0;
    // The snooze length travels as a JSON number under minutes, not as text.
    QTest::newRow("snoozeIncident") << done([](Client& c) {
        return c.snoozeIncident(QStringLiteral("alert"), QStringLiteral("al_1041"), 60);
    }) << QByteArray("POST") << QByteArray("/v1/mobile/incidents/alert/al_1041/snooze")
                                    << QByteArray() << QByteArray(R"({"minutes":60})") << 0;
    // The JSON object argument is sent as the body as it stands. Left out, as in the next row, it
    // becomes {} rather than no body.
    QTest::newRow("escalateIncident with reason") << done([](Client& c) {
        return c.escalateIncident(QStringLiteral("alert"), QStringLiteral("al_1040"),
                                  QJsonObject{{"reason", "Need DB help"}});
    }) << QByteArray("POST") << QByteArray("/v1/mobile/incidents/alert/al_1040/escalate")
                                                  << QByteArray()
                                                  << QByteArray(R"({"reason":"Need DB help"})") << 0;
    QTest::newRow("escalateIncident without body") << done([](Client& c) {
        return c.escalateIncident(QStringLiteral("alert"), QStringLiteral("al_1040"));
    }) << QByteArray("POST") << QByteArray("/v1/mobile/incidents/alert/al_1040/escalate")
                                                   << QByteArray() << QByteArray("{}") << 0;
    // Only title and environment are set, yet the body carries a severity of P2, an incident type
    // and an incident mode: the client fills those defaults. It leaves summary, service,
    // commander, conference URL and auto-bridge out. The check requires the answer to name the new
    // incident with this title.
    QTest::newRow("declareIncident with only a title: the new incident named")
        << expect(
               [](Client& c) {
                   DeclareIncidentInput input;
                   input.title = QStringLiteral("Checkout latency");
                   input.environment = QStringLiteral("production");
                   return c.declareIncident(input);
               },
               [](const std::optional<IncidentSummary>& created) {
                   return ensure(created && !created->id.isEmpty() &&
                                     created->title == QLatin1String("Checkout latency"),
                                 "no new incident in the answer");
               })
        << QByteArray("POST") << QByteArray("/v1/declared-incidents") << QByteArray()
        << QByteArray(R"({"title":"Checkout latency","severity":"P2","environment":"production",
                          "incidentType":"infrastructure","incidentMode":"standard"})")
        << 0;
    // With every field set, autoBridge goes out as a JSON boolean and each text field keeps its
    // own key.
    QTest::newRow("declareIncident with every field")
        << done([](Client& c) {
               DeclareIncidentInput input;
               input.title = QStringLiteral("Card declines");
               input.summary = QStringLiteral("EU cards");
               input.severity = QStringLiteral("P1");
               input.service = QStringLiteral("payments-gateway");
               input.environment = QStringLiteral("production");
               input.commander = QStringLiteral("priya.shah@acme.example");
               input.conferenceUrl = QStringLiteral("https://meet.example/x");
               input.incidentType = QStringLiteral("customer_impact");
               input.incidentMode = QStringLiteral("drill");
               input.autoBridge = true;
               return c.declareIncident(input);
           })
        << QByteArray("POST") << QByteArray("/v1/declared-incidents") << QByteArray()
        << QByteArray(
               R"({"title":"Card declines","summary":"EU cards","severity":"P1","service":"payments-gateway",
                          "environment":"production","commander":"priya.shah@acme.example",
                          "conferenceUrl":"https://meet.example/x","incidentType":"customer_impact",
                          "incidentMode":"drill","autoBridge":true})")
        << 0;
    // Only the fields set on the patch are sent, so a patch with one field yields a one-key body
    // sent with PATCH.
    QTest::newRow("patchDeclaredIncident severity") << done([](Client& c) {
        DeclaredIncidentPatch patch;
        patch.severity = QStringLiteral("P1");
        return c.patchDeclaredIncident(QStringLiteral("inc_3011"), patch);
    }) << QByteArray("PATCH") << QByteArray("/v1/declared-incidents/inc_3011")
                                                    << QByteArray() << QByteArray(R"({"severity":"P1"})")
                                                    << 0;
    // Same path as the severity patch. Setting only status shows that the unset severity is not
    // carried over between rows.
    QTest::newRow("patchDeclaredIncident status") << done([](Client& c) {
        DeclaredIncidentPatch patch;
        patch.status = QStringLiteral("mitigated");
        return c.patchDeclaredIncident(QStringLiteral("inc_3011"), patch);
    }) << QByteArray("PATCH") << QByteArray("/v1/declared-incidents/inc_3011")
                                                  << QByteArray() << QByteArray(R"({"status":"mitigated"})")
                                                  << 0;
    // An empty summary is dropped, leaving the body {}.
    QTest::newRow("resolveDeclaredIncident with empty summary")
        << done([](Client& c) { return c.resolveDeclaredIncident(QStringLiteral("inc_3009"), QString()); })
        << QByteArray("POST") << QByteArray("/v1/declared-incidents/inc_3009/resolve") << QByteArray()
        << QByteArray("{}") << 0;
    QTest::newRow("resolveDeclaredIncident with summary")
        << done([](Client& c) {
               return c.resolveDeclaredIncident(QStringLiteral("inc_3009"), QStringLiteral("Queue drained"));
           })
        << QByteArray("POST") << QByteArray("/v1/declared-incidents/inc_3009/resolve") << QByteArray()
        << QByteArray(R"({"summary":"Queue drained"})") << 0;
    // The new commander travels under the commander key with POST to the reassign sub-path.
    QTest::newRow("reassignDeclaredIncident") << done([](Client& c) {
        return c.reassignDeclaredIncident(QStringLiteral("inc_3012"),
                                          QStringLiteral("dana.kim@acme.example"));
    }) << QByteArray("POST") << QByteArray("/v1/declared-incidents/inc_3012/reassign")
                                              << QByteArray()
                                              << QByteArray(R"({"commander":"dana.kim@acme.example"})") << 0;
    // The note text is sent under the body key, not under note as the acknowledge call uses.
    QTest::newRow("addDeclaredNote") << done([](Client& c) {
        return c.addDeclaredNote(QStringLiteral("inc_3012"), QStringLiteral("Failover done"));
    }) << QByteArray("POST") << QByteArray("/v1/declared-incidents/inc_3012/notes")
                                     << QByteArray() << QByteArray(R"({"body":"Failover done"})") << 0;
    // Channel and message are both sent as given, in that key order.
    QTest::newRow("postDeclaredComms")
        << done([](Client& c) {
               return c.postDeclaredComms(QStringLiteral("inc_3012"), QStringLiteral("status_page"),
                                          QStringLiteral("We are investigating"));
           })
        << QByteArray("POST") << QByteArray("/v1/declared-incidents/inc_3012/comms") << QByteArray()
        << QByteArray(R"({"channel":"status_page","message":"We are investigating"})") << 0;
    // The source ids go out as a JSON array, even for a single id.
    QTest::newRow("mergeDeclaredIncidents") << done([](Client& c) {
        return c.mergeDeclaredIncidents(QStringLiteral("inc_3012"), QStringList{QStringLiteral("inc_3009")});
    }) << QByteArray("POST") << QByteArray("/v1/declared-incidents/inc_3012/merge")
                                            << QByteArray()
                                            << QByteArray(R"({"sourceIncidentIds":["inc_3009"]})") << 0;
    // The check requires the first similar incident to have a title and a duration that is set.
    QTest::newRow("listSimilarIncidents")
        << expect([](Client& c) { return c.listSimilarIncidents(QStringLiteral("inc_3012")); },
                  [](const QList<SimilarIncident>& list) {
                      return ensure(!list.isEmpty() && !list.first().title.isEmpty() &&
                                        list.first().durationMinutes,
                                    "no similar incidents");
                  })
        << QByteArray("GET") << QByteArray("/v1/declared-incidents/inc_3012/similar") << QByteArray()
        << QByteArray() << 0;
    QTest::newRow("listIncidentTemplates")
        << expect([](Client& c) { return c.listIncidentTemplates(); },
                  [](const QList<IncidentTemplate>& list) {
                      return ensure(!list.isEmpty() && !list.first().defaultTasks.isEmpty(), "no templates");
                  })
        << QByteArray("GET") << QByteArray("/v1/incident-ops/templates") << QByteArray() << QByteArray() << 0;
    // The body adds publishStatusPage false although the call passes only the template id. The
    // decoded result is a single name, which must not be empty.
    QTest::newRow("applyIncidentTemplate")
        << expect(
               [](Client& c) {
                   return c.applyIncidentTemplate(QStringLiteral("inc_3011"), QStringLiteral("tpl_sev1"));
               },
               [](const QString& name) { return ensure(!name.isEmpty(), "no template name"); })
        << QByteArray("POST") << QByteArray("/v1/incident-ops/incidents/inc_3011/apply-template")
        << QByteArray() << QByteArray(R"({"templateId":"tpl_sev1","publishStatusPage":false})") << 0;
    // The check pins the first task's id and done flag. It depends on the sandbox's seeded extras
    // for this incident, not only on decoding.
    QTest::newRow("getIncidentExtras")
        << expect([](Client& c) { return c.getIncidentExtras(QStringLiteral("inc_3012")); },
                  [](const IncidentExtras& e) {
                      return ensure(!e.roles.isEmpty() && !e.tasks.isEmpty() &&
                                        e.tasks.first().id == "task_1" && e.tasks.first().done,
                                    "extras incomplete");
                  })
        << QByteArray("GET") << QByteArray("/v1/incident-ops/incidents/inc_3012/extras") << QByteArray()
        << QByteArray() << 0;
    // With no assignee the body has only the title. The check confirms the answer echoes the
    // title, carries a new id and starts not done.
    QTest::newRow("addIncidentTask without assignee")
        << expect(
               [](Client& c) {
                   return c.addIncidentTask(QStringLiteral("inc_3012"), QStringLiteral("Notify banks"));
               },
               [](const IncidentTask& t) {
                   return ensure(!t.id.isEmpty() && t.title == QLatin1String("Notify banks") && !t.done,
                                 "task not echoed");
               })
        << QByteArray("POST") << QByteArray("/v1/incident-ops/incidents/inc_3012/tasks") << QByteArray()
        << QByteArray(R"({"title":"Notify banks"})") << 0;
    // A given assignee is added as a second key after the title.
    QTest::newRow("addIncidentTask with assignee")
        << done([](Client& c) {
               return c.addIncidentTask(QStringLiteral("inc_3012"), QStringLiteral("Call acquirer"),
                                        QStringLiteral("sam.ortiz@acme.example"));
           })
        << QByteArray("POST") << QByteArray("/v1/incident-ops/incidents/inc_3012/tasks") << QByteArray()
        << QByteArray(R"({"title":"Call acquirer","assignee":"sam.ortiz@acme.example"})") << 0;
    // The task id becomes the last path segment, and the wanted state goes out as a JSON boolean
    // with PATCH.
    QTest::newRow("toggleIncidentTask") << done([](Client& c) {
        return c.toggleIncidentTask(QStringLiteral("inc_3012"), QStringLiteral("task_1"), false);
    }) << QByteArray("PATCH") << QByteArray("/v1/incident-ops/incidents/inc_3012/tasks/task_1")
                                        << QByteArray() << QByteArray(R"({"done":false})") << 0;
    // Role name and assignee go out under roleName and assigneeEmail. The check reads the assignee
    // back from the answer.
    QTest::newRow("assignIncidentRole")
        << expect(
               [](Client& c) {
                   return c.assignIncidentRole(QStringLiteral("inc_3012"),
                                               QStringLiteral("Communications lead"),
                                               QStringLiteral("sam.ortiz@acme.example"));
               },
               [](const IncidentRole& r) {
                   return ensure(r.assigneeEmail == QLatin1String("sam.ortiz@acme.example"),
                                 "role not echoed");
               })
        << QByteArray("POST") << QByteArray("/v1/incident-ops/incidents/inc_3012/roles") << QByteArray()
        << QByteArray(R"({"roleName":"Communications lead","assigneeEmail":"sam.ortiz@acme.example"})") << 0;
    // Provisioning takes no body. The check only requires a channel name in the answer.
    QTest::newRow("provisionIncidentWarRoom")
        << expect([](Client& c) { return c.provisionIncidentWarRoom(QStringLiteral("inc_3011")); },
                  [](const WarRoom& w) { return ensure(!w.channelName.isEmpty(), "no channel"); })
        << QByteArray("POST") << QByteArray("/v1/incident-ops/incidents/inc_3011/war-room") << QByteArray()
        << QByteArray() << 0;
    // The provider name is the only body key. The answer's conference URL must be present and
    // start with http.
    QTest::newRow("provisionConferenceBridge")
        << expect(
               [](Client& c) {
                   return c.provisionConferenceBridge(QStringLiteral("inc_3011"), QStringLiteral("jitsi"));
               },
               [](const ConferenceBridge& b) {
                   return ensure(b.conferenceUrl && b.conferenceUrl->startsWith("http"), "no bridge URL");
               })
        << QByteArray("POST") << QByteArray("/v1/incident-ops/incidents/inc_3011/conference-bridge")
        << QByteArray() << QByteArray(R"({"provider":"jitsi"})") << 0;
    // An empty list passes. Only the links that come back must each carry a relation and a peer
    // title.
    QTest::newRow("listIncidentLinks")
        << expect([](Client& c) { return c.listIncidentLinks(QStringLiteral("inc_3012")); },
                  [](const QList<IncidentLink>& links) {
                      for (const IncidentLink& l : links) {
                          if (l.relation.isEmpty() || l.peerTitle.isEmpty()) {
                              return QStringLiteral("link without relation or title");
                          }
                      }
                      return QString();
                  })
        << QByteArray("GET") << QByteArray("/v1/irm/incidents/inc_3012/links") << QByteArray() << QByteArray()
        << 0;
    // For a declared incident the path segment is incident, not declared. The check accepts an
    // absent postmortem as well as a present one.
    QTest::newRow("getAiPostmortem of a declared incident")
        << expect(
               [](Client& c) {
                   return c.getAiPostmortem(QStringLiteral("declared"), QStringLiteral("inc_3008"));
               },
               [](const std::optional<AiPostmortem>&) { return QString(); })
        << QByteArray("GET") << QByteArray("/v1/ai/postmortems/incident/inc_3008") << QByteArray()
        << QByteArray() << 0;
    // The alert kind maps to the alert_rule path segment. The empty notes string is dropped, so
    // only the template key is sent, under template rather than templateName.
    QTest::newRow("draftAiPostmortem of an alert, notes left out when empty")
        << expect(
               [](Client& c) {
                   PostmortemDraftOptions options;
                   options.templateName = QStringLiteral("customer_facing");
                   options.notes = QString();
                   return c.draftAiPostmortem(QStringLiteral("alert"), QStringLiteral("al_1042"), options);
               },
               [](const AiPostmortem& p) {
                   return ensure(p.status == QLatin1String("draft") && !p.content.title.isEmpty(),
                                 "no draft");
               })
        << QByteArray("POST") << QByteArray("/v1/ai/postmortems/alert_rule/al_1042/draft") << QByteArray()
        << QByteArray(R"({"template":"customer_facing"})") << 0;
    // Two requests are made: the draft at index 0, which this row's request columns describe, then
    // the update. The result check reads the update's answer and confirms that both the edited
    // summary and an extra raw key survive the round trip. The uptime kind maps to the synthetic
    // path segment.
    QTest::newRow("updateAiPostmortem sends the whole content back")
        << expect(
               [](Client& c) -> QCoro::Task<AiPostmortem> {
                   PostmortemDraftOptions options;
                   options.templateName = QStringLiteral("standard");
                   options.notes = QStringLiteral("Focus on detection");
                   // awaitTask blocks until the draft is answered, so the update acts on a
                   // postmortem the sandbox already holds.
                   const AiPostmortem draft = awaitTask(
                       c.draftAiPostmortem(QStringLiteral("uptime"), QStringLiteral("up_2201"), options));
                   PostmortemContent content = draft.content;
                   // A key the content type does not model is put into raw. This shows the update
                   // sends the whole raw content back, not just the named fields.
                   content.raw.insert("reviewer", "dana");
                   content.summary = QStringLiteral("Edited summary");
                   return c.updateAiPostmortem(QStringLiteral("uptime"), QStringLiteral("up_2201"), content);
               },
               [](const AiPostmortem& p) {
                   return ensure(p.content.summary == QLatin1String("Edited summary") &&
                                     p.content.raw.value("reviewer").toString() == QLatin1String("dana"),
                                 "edit not kept");
               })
        << QByteArray("POST") << QByteArray("/v1/ai/postmortems/synthetic/up_2201/draft") << QByteArray()
        << QByteArray(R"({"template":"standard","notes":"Focus on detection"})") << 0;
    // A draft must exist before it can be published. The row drafts first with default options, so
    // the publish request is log index 1, and it carries no body.
    QTest::newRow("publishAiPostmortem")
        << expect(
               [](Client& c) -> QCoro::Task<AiPostmortem> {
                   // The draft's result is discarded; only its side effect in the sandbox matters
                   // here.
                   awaitTask(c.draftAiPostmortem(QStringLiteral("slo"), QStringLiteral("slo_4101")));
                   return c.publishAiPostmortem(QStringLiteral("slo"), QStringLiteral("slo_4101"));
               },
               [](const AiPostmortem& p) {
                   return ensure(p.status == QLatin1String("published"), "not published");
               })
        << QByteArray("POST") << QByteArray("/v1/ai/postmortems/slo/slo_4101/publish") << QByteArray()
        << QByteArray() << 1;
    // An empty prompt is still sent as a key with an empty string, unlike the optional texts other
    // calls drop.
    QTest::newRow("investigateIncident with an empty prompt")
        << expect(
               [](Client& c) {
                   return c.investigateIncident(QStringLiteral("alert"), QStringLiteral("al_1042"),
                                                QString());
               },
               [](const AiInvestigation& i) {
                   return ensure(!i.headline.isEmpty() && !i.hypotheses.isEmpty() &&
                                     !i.recommendedActions.isEmpty(),
                                 "investigation incomplete");
               })
        << QByteArray("POST") << QByteArray("/v1/mobile/ai/investigate") << QByteArray()
        << QByteArray(R"({"kind":"alert","id":"al_1042","prompt":""})") << 0;
    // The client adds status=pending to the query on its own.
    QTest::newRow("listPendingAiApprovals")
        << expect([](Client& c) { return c.listPendingAiApprovals(); },
                  [](const QList<AiApprovalAction>& list) {
                      return ensure(!list.isEmpty() && !list.first().actionType.isEmpty(), "no approvals");
                  })
        << QByteArray("GET") << QByteArray("/v1/ai/approve-actions") << QByteArray("status=pending")
        << QByteArray() << 0;
    // The decision goes into the path and no body is sent.
    QTest::newRow("decideAiApproval reject") << done([](Client& c) {
        return c.decideAiApproval(QStringLiteral("apr_501"), QStringLiteral("reject"));
    }) << QByteArray("POST") << QByteArray("/v1/ai/approve-actions/apr_501/reject")
                                             << QByteArray() << QByteArray() << 0;
    // The decision is matched case-sensitively. Only the exact text reject takes the reject path,
    // so Reject, capitalised, is sent to the approve path.
    QTest::newRow("decideAiApproval Reject (capitalised) approves") << done([](Client& c) {
        return c.decideAiApproval(QStringLiteral("apr_502"), QStringLiteral("Reject"));
    }) << QByteArray("POST") << QByteArray("/v1/ai/approve-actions/apr_502/approve")
                                                                    << QByteArray() << QByteArray() << 0;
}

// ---------------------------------------------------------------------------------------------
// On-call and paging

void TestClientSandbox::onCallOperations_data() {
    addColumns();
    // Computed once while the table is built and captured by value into the call. The call and the
    // expected body therefore carry the identical millisecond timestamp, two hours ahead.
    const QString until = QDateTime::currentDateTimeUtc().addSecs(7200).toString(Qt::ISODateWithMs);
    // The check requires a timezone and a first slot with at least one email recipient.
    QTest::newRow("getOnCallSchedule")
        << expect([](Client& c) { return c.getOnCallSchedule(); },
                  [](const OnCallSchedule& s) {
                      return ensure(!s.timezone.isEmpty() && !s.slotList.isEmpty() &&
                                        !s.slotList.first().emailRecipients.isEmpty(),
                                    "schedule without slots");
                  })
        << QByteArray("GET") << QByteArray("/v1/on-call/schedule") << QByteArray() << QByteArray() << 0;
    // The body adds an empty channelIds array that the slot never set, and nests slots under
    // slots. The check confirms the sandbox stored the schedule and returned it with the same end
    // minute.
    QTest::newRow("updateOnCallSchedule")
        << expect(
               [](Client& c) {
                   OnCallSchedule schedule;
                   schedule.enabled = true;
                   schedule.timezone = QStringLiteral("Europe/Berlin");
                   ScheduleSlot slot;
                   slot.id = QStringLiteral("slot-1700000000000");
                   slot.name = QStringLiteral("Weekdays");
                   slot.days = {1, 2, 3, 4, 5};
                   slot.startMinute = 540;
                   slot.endMinute = 1020;
                   slot.emailRecipients = {QStringLiteral("responder@acme.example")};
                   schedule.slotList = {slot};
                   return c.updateOnCallSchedule(schedule);
               },
               [](const OnCallSchedule& s) {
                   return ensure(s.enabled && s.timezone == QLatin1String("Europe/Berlin") &&
                                     s.slotList.size() == 1 && s.slotList.first().endMinute == 1020,
                                 "schedule not stored");
               })
        << QByteArray("PUT") << QByteArray("/v1/on-call/schedule") << QByteArray()
        << QByteArray(R"({"enabled":true,"timezone":"Europe/Berlin","slots":[{"id":"slot-1700000000000",
                          "name":"Weekdays","days":[1,2,3,4,5],"startMinute":540,"endMinute":1020,
                          "emailRecipients":["responder@acme.example"],"channelIds":[]}]})")
        << 0;
    // At least two team schedules must come back, the first with at least one layer.
    QTest::newRow("listTeamOnCallSchedules")
        << expect([](Client& c) { return c.listTeamOnCallSchedules(); },
                  [](const QList<TeamSchedule>& list) {
                      return ensure(list.size() >= 2 && !list.first().layers.isEmpty(), "no team schedules");
                  })
        << QByteArray("GET") << QByteArray("/v1/on-call/schedules") << QByteArray() << QByteArray() << 0;
    QTest::newRow("listOnCallOverrides")
        << expect([](Client& c) { return c.listOnCallOverrides(); },
                  [](const QList<OnCallOverride>& list) {
                      return ensure(!list.isEmpty() && !list.first().email.isEmpty(), "no overrides");
                  })
        << QByteArray("GET") << QByteArray("/v1/on-call/overrides") << QByteArray() << QByteArray() << 0;
    // The override id is the last path segment. A DELETE carries no body.
    QTest::newRow("deleteOnCallOverride")
        << done([](Client& c) { return c.deleteOnCallOverride(QStringLiteral("ov_1")); })
        << QByteArray("DELETE") << QByteArray("/v1/on-call/overrides/ov_1") << QByteArray() << QByteArray()
        << 0;
    // No start is given, so the body has only email and untilIso. The expected text comes from
    // QJsonDocument's indented output, so layout differences are not failures.
    QTest::newRow("postOnCallOverride without a start")
        << expect(
               [until](Client& c) {
                   OnCallOverrideRequest request;
                   request.email = QStringLiteral("priya.shah@acme.example");
                   request.untilIso = until;
                   return c.postOnCallOverride(request);
               },
               [](const QString& message) { return ensure(!message.isEmpty(), "no message"); })
        << QByteArray("POST") << QByteArray("/v1/mobile/on-call/override") << QByteArray()
        << QJsonDocument(QJsonObject{{"email", "priya.shah@acme.example"}, {"untilIso", until}}).toJson()
        << 0;
    QTest::newRow("listOnCallHandoffs")
        << expect([](Client& c) { return c.listOnCallHandoffs(); },
                  [](const QList<ShiftHandoff>& list) {
                      return ensure(!list.isEmpty() && !list.first().toEmail.isEmpty(), "no handoffs");
                  })
        << QByteArray("GET") << QByteArray("/v1/on-call/handoffs") << QByteArray() << QByteArray() << 0;
    // A note of only spaces counts as blank and is left out, leaving toEmail as the only key.
    QTest::newRow("createOnCallHandoff with a blank note")
        << done([](Client& c) {
               ShiftHandoffRequest request;
               request.toEmail = QStringLiteral("priya.shah@acme.example");
               request.note = QStringLiteral("  ");
               return c.createOnCallHandoff(request);
           })
        << QByteArray("POST") << QByteArray("/v1/on-call/handoff") << QByteArray()
        << QByteArray(R"({"toEmail":"priya.shah@acme.example"})") << 0;
    // The digest must list both open incidents and pending shift swaps.
    QTest::newRow("getHandoffDigest")
        << expect([](Client& c) { return c.getHandoffDigest(); },
                  [](const HandoffDigest& d) {
                      return ensure(!d.openIncidents.isEmpty() && !d.pendingShiftSwaps.isEmpty(),
                                    "empty digest");
                  })
        << QByteArray("GET") << QByteArray("/v1/on-call/handoff-digest") << QByteArray() << QByteArray() << 0;
    // At least three swaps must come back, the first with a status.
    QTest::newRow("listShiftSwaps") << expect([](Client& c) { return c.listShiftSwaps(); },
                                              [](const QList<ShiftSwap>& list) {
                                                  return ensure(list.size() >= 3 &&
                                                                    !list.first().status.isEmpty(),
                                                                "no swaps");
                                              })
                                    << QByteArray("GET") << QByteArray("/v1/on-call/swaps") << QByteArray()
                                    << QByteArray() << 0;
    // Both times are sent exactly as the request holds them; the client does not reformat them.
    QTest::newRow("requestShiftSwap")
        << done([](Client& c) {
               ShiftSwapRequest request;
               request.scheduleId = QStringLiteral("ts_platform");
               request.targetEmail = QStringLiteral("dana.kim@acme.example");
               request.startsAt = QStringLiteral("2031-01-01T09:00:00.000Z");
               request.endsAt = QStringLiteral("2031-01-02T09:00:00.000Z");
               return c.requestShiftSwap(request);
           })
        << QByteArray("POST") << QByteArray("/v1/on-call/swaps") << QByteArray()
        << QByteArray(R"({"scheduleId":"ts_platform","targetEmail":"dana.kim@acme.example",
                          "startsAt":"2031-01-01T09:00:00.000Z","endsAt":"2031-01-02T09:00:00.000Z"})")
        << 0;
    // The swap id goes into the path, and the decision is the only body key.
    QTest::newRow("respondShiftSwap") << done([](Client& c) {
        return c.respondShiftSwap(QStringLiteral("sw_3"), QStringLiteral("declined"));
    }) << QByteArray("POST") << QByteArray("/v1/on-call/swaps/sw_3/respond")
                                      << QByteArray() << QByteArray(R"({"decision":"declined"})") << 0;
    // The first hotline's number must start with a plus sign.
    QTest::newRow("listCallRoutingHotlines")
        << expect([](Client& c) { return c.listCallRoutingHotlines(); },
                  [](const QList<CallRoutingNumber>& list) {
                      return ensure(!list.isEmpty() && list.first().phoneE164.startsWith('+'), "no hotlines");
                  })
        << QByteArray("GET") << QByteArray("/v1/on-call/call-routing") << QByteArray() << QByteArray() << 0;
    QTest::newRow("listEscalationPolicies")
        << expect([](Client& c) { return c.listEscalationPolicies(); },
                  [](const QList<EscalationPolicy>& list) {
                      return ensure(!list.isEmpty() && !list.first().steps.isEmpty(), "no policies");
                  })
        << QByteArray("GET") << QByteArray("/v1/escalation-policies") << QByteArray() << QByteArray() << 0;
    QTest::newRow("getPagingProfile")
        << expect([](Client& c) { return c.getPagingProfile(); },
                  [](const PagingProfile& p) {
                      return ensure(!p.contactMethods.isEmpty() && !p.notificationRules.isEmpty(),
                                    "empty profile");
                  })
        << QByteArray("GET") << QByteArray("/v1/me/paging-profile") << QByteArray() << QByteArray() << 0;
    // A label of one space is dropped, so the body has only kind and address. The check reads the
    // new id and the address from the answer.
    QTest::newRow("addContactMethod with a blank label")
        << expect(
               [](Client& c) {
                   ContactMethodRequest request;
                   request.kind = QStringLiteral("sms");
                   request.address = QStringLiteral("+15550100200");
                   request.label = QStringLiteral(" ");
                   return c.addContactMethod(request);
               },
               [](const ContactMethod& m) {
                   return ensure(!m.id.isEmpty() && m.address == QLatin1String("+15550100200"),
                                 "method not echoed");
               })
        << QByteArray("POST") << QByteArray("/v1/me/paging-profile/contact-methods") << QByteArray()
        << QByteArray(R"({"kind":"sms","address":"+15550100200"})") << 0;
    // The contact method id is the last path segment. A DELETE carries no body.
    QTest::newRow("deleteContactMethod")
        << done([](Client& c) { return c.deleteContactMethod(QStringLiteral("cm_2")); })
        << QByteArray("DELETE") << QByteArray("/v1/me/paging-profile/contact-methods/cm_2") << QByteArray()
        << QByteArray() << 0;
    // The first rule's id is not sent: the body lists rules without ids. A rule with no contact
    // method sends contactMethodId as null rather than leaving the key out. The check confirms two
    // rules come back and the second keeps its 15-minute delay.
    QTest::newRow("saveNotificationRules")
        << expect(
               [](Client& c) {
                   NotificationRule first;
                   first.id = QStringLiteral("nr_1");
                   first.urgency = QStringLiteral("high");
                   first.delayMinutes = 0;
                   first.channelKind = QStringLiteral("push");
                   NotificationRule second;
                   second.urgency = QStringLiteral("low");
                   second.delayMinutes = 15;
                   second.channelKind = QStringLiteral("push");
                   second.contactMethodId = QStringLiteral("cm_1");
                   return c.saveNotificationRules({first, second});
               },
               [](const QList<NotificationRule>& rules) {
                   return ensure(rules.size() == 2 && rules.at(1).delayMinutes == 15, "rules not stored");
               })
        << QByteArray("PUT") << QByteArray("/v1/me/paging-profile/rules") << QByteArray()
        << QByteArray(
               R"({"rules":[{"urgency":"high","delayMinutes":0,"channelKind":"push","contactMethodId":null},
                                   {"urgency":"low","delayMinutes":15,"channelKind":"push","contactMethodId":"cm_1"}]})")
        << 0;
    QTest::newRow("listDevices") << expect([](Client& c) { return c.listDevices(); },
                                           [](const QList<PagingDevice>& list) {
                                               return ensure(!list.isEmpty() &&
                                                                 !list.first().platform.isEmpty(),
                                                             "no devices");
                                           })
                                 << QByteArray("GET") << QByteArray("/v1/mobile/devices") << QByteArray()
                                 << QByteArray() << 0;
    // Only platform, push provider, token, name and version are set. The body also carries
    // critical alerts on, repeat alerts off, quiet hours, a UTC timezone and privacy off, which
    // the client fills in ahead of the given fields.
    QTest::newRow("registerDevice")
        << expect(
               [](Client& c) {
                   DeviceRegistration registration;
                   registration.platform = QStringLiteral("web");
                   registration.pushProvider = QStringLiteral("fcm");
                   registration.pushToken = QStringLiteral("push-token-1");
                   registration.deviceName = QStringLiteral("Desk");
                   registration.appVersion = QStringLiteral("1.1.1");
                   return c.registerDevice(registration);
               },
               [](const PagingDevice& d) { return ensure(!d.id.isEmpty(), "no device id"); })
        << QByteArray("POST") << QByteArray("/v1/mobile/devices") << QByteArray()
        << QByteArray(
               R"({"platform":"web","criticalAlerts":true,"repeatAlerts":false,"quietHoursStart":"22:00",
                          "quietHoursEnd":"07:00","timezone":"UTC","notificationPrivacy":false,"pushProvider":"fcm",
                          "pushToken":"push-token-1","deviceName":"Desk","appVersion":"1.1.1"})")
        << 0;
    // The device id is the last path segment, with no body.
    QTest::newRow("unregisterDevice")
        << done([](Client& c) { return c.unregisterDevice(QStringLiteral("dev_1")); }) << QByteArray("DELETE")
        << QByteArray("/v1/mobile/devices/dev_1") << QByteArray() << QByteArray() << 0;
    // No body is sent. The check only requires the device total to be at least the number of
    // pushes sent.
    QTest::newRow("sendTestPush without a body")
        << expect([](Client& c) { return c.sendTestPush(); },
                  [](const TestPushResult& r) { return ensure(r.totalDevices >= r.sent, "odd push counts"); })
        << QByteArray("POST") << QByteArray("/v1/mobile/push/test") << QByteArray() << QByteArray() << 0;
}

// ---------------------------------------------------------------------------------------------
// Account and authentication

void TestClientSandbox::accountOperations_data() {
    addColumns();
    // Requesting a code sends only the email.
    QTest::newRow("requestLoginCode")
        << done([](Client& c) { return c.requestLoginCode(QStringLiteral("responder@acme.example")); })
        << QByteArray("POST") << QByteArray("/v1/auth/mobile/code") << QByteArray()
        << QByteArray(R"({"email":"responder@acme.example"})") << 0;
    // The code is requested first, so verification is log index 1. It reuses the same path with
    // the code added to the body. The check requires a signed_in status, a session token and the
    // user for this email.
    QTest::newRow("verifyLoginCode")
        << expect(
               [](Client& c) {
                   awaitTask(c.requestLoginCode(QStringLiteral("responder@acme.example")));
                   return c.verifyLoginCode(QStringLiteral("responder@acme.example"),
                                            QStringLiteral("246810"));
               },
               [](const AuthOutcome& o) {
                   return ensure(o.status == QLatin1String("signed_in") && o.sessionToken && o.user &&
                                     o.user->email == QLatin1String("responder@acme.example"),
                                 "not signed in");
               })
        << QByteArray("POST") << QByteArray("/v1/auth/mobile/code") << QByteArray()
        << QByteArray(R"({"email":"responder@acme.example","code":"246810"})") << 1;
    // Email and password go out as given. The check requires a signed_in status and a session
    // token.
    QTest::newRow("signInWithPassword")
        << expect(
               [](Client& c) {
                   return c.signInWithPassword(QStringLiteral("responder@acme.example"),
                                               QStringLiteral("correct-horse-battery"));
               },
               [](const AuthOutcome& o) {
                   return ensure(o.status == QLatin1String("signed_in") && o.sessionToken, "not signed in");
               })
        << QByteArray("POST") << QByteArray("/v1/auth/login") << QByteArray()
        << QByteArray(R"({"email":"responder@acme.example","password":"correct-horse-battery"})") << 0;
    // The first sign-in here answers with an MFA token rather than a session. The row's request
    // columns describe that login at index 0, while the check reads the verify answer. value_or
    // passes an empty token on if none came back.
    QTest::newRow("verifyMfa after mfa_required")
        << expect(
               [](Client& c) {
                   const AuthOutcome first = awaitTask(c.signInWithPassword(
                       QStringLiteral("mfa@acme.example"), QStringLiteral("correct-horse-battery")));
                   return c.verifyMfa(first.mfaToken.value_or(QString()), QStringLiteral("123456"));
               },
               [](const MfaVerification& v) {
                   return ensure(!v.sessionToken.isEmpty() &&
                                     v.user.email == QLatin1String("mfa@acme.example"),
                                 "no session after MFA");
               })
        << QByteArray("POST") << QByteArray("/v1/auth/login") << QByteArray()
        << QByteArray(R"({"email":"mfa@acme.example","password":"correct-horse-battery"})") << 0;
    // Logout sends no body at all.
    QTest::newRow("logout without a body")
        << done([](Client& c) { return c.logout(); }) << QByteArray("POST") << QByteArray("/v1/auth/logout")
        << QByteArray() << QByteArray() << 0;
    // Surrounding spaces are trimmed and the address lower-cased before it is sent. The @ is
    // percent-encoded as %40 in the query. The check requires SSO to be required for the domain
    // with SAML enabled.
    QTest::newRow("discoverSsoRouting trims and lower-cases")
        << expect([](Client& c) { return c.discoverSsoRouting(QStringLiteral("  Jane.Doe@SSO.example ")); },
                  [](const SsoRouting& r) {
                      return ensure(r.ssoRequiredForDomain && r.saml && r.saml->enabled,
                                    "SSO routing not read");
                  })
        << QByteArray("GET") << QByteArray("/v1/auth/sso/routing")
        << QByteArray("email=jane.doe%40sso.example") << QByteArray() << 0;
    // Every field of the request is sent as given under its own key. The check requires a label
    // and an authorize URL containing the authorize path.
    QTest::newRow("startMobileSso")
        << expect(
               [](Client& c) {
                   SsoStartRequest request;
                   request.email = QStringLiteral("jane.doe@sso.example");
                   request.provider = QStringLiteral("saml");
                   request.codeChallenge = QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
                   request.state = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
                   request.redirectUri = QStringLiteral("vesperline://auth/sso");
                   return c.startMobileSso(request);
               },
               [](const SsoStartResult& r) {
                   return ensure(!r.label.isEmpty() &&
                                     r.authorizeUrl.contains(QLatin1String("/sso/authorize")),
                                 "no authorize URL");
               })
        << QByteArray("POST") << QByteArray("/v1/auth/mobile/sso/start") << QByteArray()
        << QByteArray(R"({"email":"jane.doe@sso.example","provider":"saml",
                          "codeChallenge":"E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
                          "state":"abcdefghijklmnopqrstuvwxyz012345","redirectUri":"vesperline://auth/sso"})")
        << 0;
    // Built as a plain OpCase because a refusal is the expected outcome. The call must throw
    // ServiceError with a status other than 401, so a refused ticket is not confused with a lost
    // session. The 64-character verifier appears in full in the expected body.
    QTest::newRow("exchangeMobileSsoTicket (unknown ticket is refused)")
        << OpCase{[](Client& c) -> QString {
               SsoExchangeRequest request;
               request.ticket = QStringLiteral("no-such-ticket");
               request.codeVerifier = QString(64, QLatin1Char('a'));
               request.state = QStringLiteral("abcdefghijklmnopqrstuvwxyz012345");
               try {
                   awaitTask(c.exchangeMobileSsoTicket(request));
               } catch (const ServiceError& e) {
                   return ensure(e.status() != 401 && !e.message().isEmpty(), "wrong failure");
               }
               // Reached only when the exchange returned without throwing, which this row treats
               // as a failure.
               return QStringLiteral("an unknown ticket was accepted");
           }}
        << QByteArray("POST") << QByteArray("/v1/auth/mobile/sso/exchange") << QByteArray()
        << QByteArray(
               R"({"ticket":"no-such-ticket","codeVerifier":"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                          "state":"abcdefghijklmnopqrstuvwxyz012345"})")
        << 0;
    // Searches the memberships for the production slug. The check fails if that membership is
    // missing, has no name or is not owner.
    QTest::newRow("getMe") << expect([](Client& c) { return c.getMe(); },
                                     [](const AccountRecord& a) {
                                         for (const WorkspaceMembership& m : a.orgs) {
                                             if (m.slug == QLatin1String("acme-prod")) {
                                                 return ensure(m.role == QLatin1String("owner") &&
                                                                   !m.name.isEmpty(),
                                                               "wrong membership");
                                             }
                                         }
                                         return QStringLiteral("acme-prod membership missing");
                                     })
                           << QByteArray("GET") << QByteArray("/v1/me") << QByteArray() << QByteArray() << 0;
    // Only the request is checked; any decoded status passes.
    QTest::newRow("getMfaStatus") << expect([](Client& c) { return c.getMfaStatus(); },
                                            [](const MfaStatus&) { return QString(); })
                                  << QByteArray("GET") << QByteArray("/v1/me/mfa") << QByteArray()
                                  << QByteArray() << 0;
    // Ids the service sends as numbers must decode into text. Every session needs an id and a
    // device, and at least one must be marked current.
    QTest::newRow("listSessions (numeric ids as text)")
        << expect([](Client& c) { return c.listSessions(); },
                  [](const QList<SessionEntry>& list) {
                      bool current = false;
                      for (const SessionEntry& s : list) {
                          current = current || s.current;
                          if (s.id.isEmpty() || s.device.isEmpty()) {
                              return QStringLiteral("session without id or device");
                          }
                      }
                      return ensure(current, "no current session");
                  })
        << QByteArray("GET") << QByteArray("/v1/me/sessions") << QByteArray() << QByteArray() << 0;
    // Revoking the other sessions is a POST with no body, while revoking all is a DELETE on the
    // collection.
    QTest::newRow("revokeOtherSessions without a body")
        << done([](Client& c) { return c.revokeOtherSessions(); }) << QByteArray("POST")
        << QByteArray("/v1/me/sessions/revoke-others") << QByteArray() << QByteArray() << 0;
    QTest::newRow("revokeAllSessions")
        << done([](Client& c) { return c.revokeAllSessions(); }) << QByteArray("DELETE")
        << QByteArray("/v1/me/sessions") << QByteArray() << QByteArray() << 0;
    // At least two workspaces must come back, the first with a name.
    QTest::newRow("getPortfolio (workspaces)")
        << expect([](Client& c) { return c.getPortfolio(); },
                  [](const QList<PortfolioWorkspace>& list) {
                      return ensure(list.size() >= 2 && !list.first().name.isEmpty(), "portfolio not read");
                  })
        << QByteArray("GET") << QByteArray("/v1/me/portfolio") << QByteArray() << QByteArray() << 0;
    // The org id is a path segment, and the check requires the team plan.
    QTest::newRow("getOrgBilling")
        << expect([](Client& c) { return c.getOrgBilling(QStringLiteral("org_acme_prod")); },
                  [](const OrgBilling& b) { return ensure(b.plan == QLatin1String("team"), "wrong plan"); })
        << QByteArray("GET") << QByteArray("/v1/orgs/org_acme_prod/billing") << QByteArray() << QByteArray()
        << 0;
    QTest::newRow("getMobileConfig") << expect([](Client& c) { return c.getMobileConfig(); },
                                               [](const MobileConfig& m) {
                                                   return ensure(m.consoleBaseUrl.has_value(),
                                                                 "no console URL");
                                               })
                                     << QByteArray("GET") << QByteArray("/v1/mobile/config") << QByteArray()
                                     << QByteArray() << 0;
    // The home must list incidents, report at least one firing and carry an on-call block.
    QTest::newRow("getMobileHome") << expect([](Client& c) { return c.getMobileHome(); },
                                             [](const MobileHome& h) {
                                                 return ensure(!h.incidents.isEmpty() &&
                                                                   h.counts.firing > 0 && h.onCallNow,
                                                               "home incomplete");
                                             })
                                   << QByteArray("GET") << QByteArray("/v1/mobile/home") << QByteArray()
                                   << QByteArray() << 0;
    // With no arguments getHome sends no query; the overview's request total must be positive.
    QTest::newRow("getHome without a query")
        << expect([](Client& c) { return c.getHome(); },
                  [](const HomeSnapshot& h) {
                      return ensure(h.overview && h.overview->totals.requests > 0, "no totals");
                  })
        << QByteArray("GET") << QByteArray("/v1/home") << QByteArray() << QByteArray() << 0;
    // The query keeps the order minutes, env, service.
    QTest::newRow("getHome with minutes, env and service")
        << expect(
               [](Client& c) {
                   return c.getHome(60, QStringLiteral("production"), QStringLiteral("checkout-api"));
               },
               [](const HomeSnapshot& h) { return ensure(h.overview.has_value(), "no overview"); })
        << QByteArray("GET") << QByteArray("/v1/home")
        << QByteArray("minutes=60&env=production&service=checkout-api") << QByteArray() << 0;
    // The first hub's path must start with a slash.
    QTest::newRow("listMobileHubs") << expect([](Client& c) { return c.listMobileHubs(); },
                                              [](const QList<MobileHub>& list) {
                                                  return ensure(!list.isEmpty() &&
                                                                    list.first().path.startsWith('/'),
                                                                "no hubs");
                                              })
                                    << QByteArray("GET") << QByteArray("/v1/mobile/hubs") << QByteArray()
                                    << QByteArray() << 0;
    // The raw JSON object is returned undecoded, so only the request is checked.
    QTest::newRow("getConsoleSession")
        << expect([](Client& c) { return c.getConsoleSession(); },
                  [](const QJsonObject&) { return QString(); })
        << QByteArray("GET") << QByteArray("/v1/mobile/console-session") << QByteArray() << QByteArray() << 0;
    // An absolute URL is split: its path goes under path and each query item becomes an entry in
    // params. The scheme and host are not sent.
    QTest::newRow("createShortLink of an absolute URL")
        << expect(
               [](Client& c) {
                   return c.createShortLink(QStringLiteral(
                       "https://console.vesperline.example/observability/logs?env=production&q=5xx"));
               },
               [](const QString& url) {
                   return ensure(url.startsWith(QLatin1String("http")), "no short URL");
               })
        << QByteArray("POST") << QByteArray("/v1/short-links") << QByteArray()
        << QByteArray(R"({"path":"/observability/logs","params":{"env":"production","q":"5xx"}})") << 0;
    // A bare word with no slash is sent as the path /observability/incidents with empty params, as
    // the expected body shows.
    QTest::newRow("createShortLink of a relative text")
        << expect([](Client& c) { return c.createShortLink(QStringLiteral("observability")); },
                  [](const QString& url) { return ensure(!url.isEmpty(), "no short URL"); })
        << QByteArray("POST") << QByteArray("/v1/short-links") << QByteArray()
        << QByteArray(R"({"path":"/observability/incidents","params":{}})") << 0;
}

// ---------------------------------------------------------------------------------------------
// Observability and operations

void TestClientSandbox::observabilityOperations_data() {
    addColumns();
    // The service accepts windows of at most 30 days: end two days from now, at noon UTC.
    const QDateTime windowEnd(QDate::currentDate().addDays(2), QTime(12, 0), Qt::UTC);
    // Returns a check that only requires a non-empty list. The inner lambda's auto parameter lets
    // one helper serve rows of any list type, and the captured pointer refers to a string literal,
    // so it outlives the table.
    auto nonEmpty = [](const char* what) {
        return [what](const auto& list) { return ensure(!list.isEmpty(), what); };
    };
    // The check requires range presets and a positive limit under maxWindowMinutes.any.
    QTest::newRow("getQueryLimits") << expect([](Client& c) { return c.getQueryLimits(); },
                                              [](const QueryLimits& q) {
                                                  return ensure(!q.rangePresetsMinutes.isEmpty() &&
                                                                    q.maxWindowMinutes.any > 0,
                                                                "no limits");
                                              })
                                    << QByteArray("GET") << QByteArray("/v1/query-limits") << QByteArray()
                                    << QByteArray() << 0;
    QTest::newRow("listEnvironments")
        << expect(
               [](Client& c) { return c.listEnvironments(); },
               [](const QStringList& envs) { return ensure(envs.contains("production"), "no production"); })
        << QByteArray("GET") << QByteArray("/v1/environments") << QByteArray() << QByteArray() << 0;
    // Minutes and env go into the query in that order; the answer must have positive request
    // totals and a series.
    QTest::newRow("getOverview")
        << expect([](Client& c) { return c.getOverview(60, QStringLiteral("production")); },
                  [](const OverviewSnapshot& o) {
                      return ensure(o.totals.requests > 0 && !o.series.isEmpty(), "no overview");
                  })
        << QByteArray("GET") << QByteArray("/v1/overview") << QByteArray("minutes=60&env=production")
        << QByteArray() << 0;
    // Minutes and env go into the query in that order. Here the env is staging, so the query does
    // not depend on a default.
    QTest::newRow("listExplorerMetrics")
        << expect([](Client& c) { return c.listExplorerMetrics(1440, QStringLiteral("staging")); },
                  nonEmpty("no metrics"))
        << QByteArray("GET") << QByteArray("/v1/explorer/metrics") << QByteArray("minutes=1440&env=staging")
        << QByteArray() << 0;
    // Telemetry searches POST their filters in the body. Without a service, the body has no
    // service key, and minutes and limit go out as numbers.
    QTest::newRow("searchLogs without service")
        << expect(
               [](Client& c) {
                   TelemetryQuery query;
                   query.minutes = 15;
                   query.env = QStringLiteral("production");
                   query.limit = 50;
                   return c.searchLogs(query);
               },
               [](const QList<LogLine>& lines) {
                   // Every returned line needs a timestamp and a severity, and at least one line
                   // must come back.
                   for (const LogLine& l : lines) {
                       if (l.ts.isEmpty() || l.severity.isEmpty()) {
                           return QStringLiteral("log line without time or severity");
                       }
                   }
                   return ensure(!lines.isEmpty(), "no log lines");
               })
        << QByteArray("POST") << QByteArray("/v1/search/logs") << QByteArray()
        << QByteArray(R"({"minutes":15,"env":"production","limit":50})") << 0;
    // A set service joins the body between env and limit. Every span needs a trace id and a
    // positive duration.
    QTest::newRow("searchSpans with service")
        << expect(
               [](Client& c) {
                   TelemetryQuery query;
                   query.minutes = 60;
                   query.env = QStringLiteral("production");
                   query.service = QStringLiteral("checkout-api");
                   query.limit = 20;
                   return c.searchSpans(query);
               },
               [](const QList<SpanSummary>& spans) {
                   for (const SpanSummary& s : spans) {
                       if (s.traceId.isEmpty() || s.durationMs <= 0) {
                           return QStringLiteral("span without trace or duration");
                       }
                   }
                   return ensure(!spans.isEmpty(), "no spans");
               })
        << QByteArray("POST") << QByteArray("/v1/search/spans") << QByteArray()
        << QByteArray(R"({"minutes":60,"env":"production","service":"checkout-api","limit":20})") << 0;
    // The colons of the time are percent-encoded as %3A in the query, while dots and hyphens stay
    // as they are. The window parameter carries the minutes argument.
    QTest::newRow("getLogsAround")
        << expect(
               [](Client& c) {
                   return c.getLogsAround(QStringLiteral("2024-11-20T10:00:00.000Z"), 15,
                                          QStringLiteral("checkout-api"));
               },
               [](const QList<LogLine>&) { return QString(); })
        << QByteArray("GET") << QByteArray("/v1/logs")
        << QByteArray("around=2024-11-20T10%3A00%3A00.000Z&window=15&service=checkout-api") << QByteArray()
        << 0;
    QTest::newRow("listUptimeChecks")
        << expect([](Client& c) { return c.listUptimeChecks(); }, nonEmpty("no checks")) << QByteArray("GET")
        << QByteArray("/v1/uptime/checks") << QByteArray() << QByteArray() << 0;
    // The check id is the last path segment; the detail must hold probe results.
    QTest::newRow("getUptimeCheckDetail")
        << expect([](Client& c) { return c.getUptimeCheckDetail(QStringLiteral("chk_checkout")); },
                  [](const UptimeCheckDetail& d) { return ensure(!d.results.isEmpty(), "no probe results"); })
        << QByteArray("GET") << QByteArray("/v1/uptime/checks/chk_checkout") << QByteArray() << QByteArray()
        << 0;
    QTest::newRow("listStatusPages") << expect([](Client& c) { return c.listStatusPages(); },
                                               nonEmpty("no pages"))
                                     << QByteArray("GET") << QByteArray("/v1/status-pages") << QByteArray()
                                     << QByteArray() << 0;
    QTest::newRow("listAlertRules") << expect([](Client& c) { return c.listAlertRules(); },
                                              nonEmpty("no rules"))
                                    << QByteArray("GET") << QByteArray("/v1/alerts") << QByteArray()
                                    << QByteArray() << 0;
    QTest::newRow("listSlos") << expect([](Client& c) { return c.listSlos(); }, nonEmpty("no SLOs"))
                              << QByteArray("GET") << QByteArray("/v1/slos") << QByteArray() << QByteArray()
                              << 0;
    QTest::newRow("listSecurityFindings")
        << expect([](Client& c) { return c.listSecurityFindings(); }, nonEmpty("no findings"))
        << QByteArray("GET") << QByteArray("/v1/findings") << QByteArray() << QByteArray() << 0;
    // hours=24 is added although the call takes no argument. The check requires every cascade to
    // have a title and a summary containing a middle dot with a space on each side.
    QTest::newRow("listAlertCascades")
        << expect([](Client& c) { return c.listAlertCascades(); },
                  [](const QList<AlertCascade>& list) {
                      for (const AlertCascade& a : list) {
                          if (a.title.isEmpty() || !a.summary.contains(QStringLiteral(" \u00b7 "))) {
                              return QStringLiteral("cascade not built");
                          }
                      }
                      return ensure(!list.isEmpty(), "no cascades");
                  })
        << QByteArray("GET") << QByteArray("/v1/insights/alert-cascades") << QByteArray("hours=24")
        << QByteArray() << 0;
    // With neither filter the query has only minutes=1440. Every event needs a positive time and a
    // title.
    QTest::newRow("listChangeEvents with neither service nor env")
        << expect([](Client& c) { return c.listChangeEvents(); },
                  [](const QList<ChangeEvent>& list) {
                      for (const ChangeEvent& e : list) {
                          if (e.atMs <= 0 || e.title.isEmpty()) {
                              return QStringLiteral("change event without time or title");
                          }
                      }
                      return ensure(!list.isEmpty(), "no change events");
                  })
        << QByteArray("GET") << QByteArray("/v1/change-events") << QByteArray("minutes=1440") << QByteArray()
        << 0;
    // Here the query order is minutes, service, env, which differs from getHome's env-then-service
    // order.
    QTest::newRow("listChangeEvents with service and env")
        << expect(
               [](Client& c) {
                   return c.listChangeEvents(60, QStringLiteral("checkout-api"),
                                             QStringLiteral("production"));
               },
               [](const QList<ChangeEvent>&) { return QString(); })
        << QByteArray("GET") << QByteArray("/v1/change-events")
        << QByteArray("minutes=60&service=checkout-api&env=production") << QByteArray() << 0;
    // An empty env is replaced with production in the query rather than dropped.
    QTest::newRow("listRecentChanges with an empty env")
        << expect([](Client& c) { return c.listRecentChanges(1440, QString()); },
                  [](const QList<IncidentTimelineEvent>&) { return QString(); })
        << QByteArray("GET") << QByteArray("/v1/insights/incident-timeline")
        << QByteArray("minutes=1440&env=production") << QByteArray() << 0;
    // minutes=60 and env=production are sent although the call takes no arguments. Every
    // application needs an id, a name and an environment.
    QTest::newRow("listApplications")
        << expect([](Client& c) { return c.listApplications(); },
                  [](const QList<ApplicationSummary>& list) {
                      for (const ApplicationSummary& a : list) {
                          if (a.id.isEmpty() || a.name.isEmpty() || a.environment.isEmpty()) {
                              return QStringLiteral("application not built");
                          }
                      }
                      return ensure(!list.isEmpty(), "no applications");
                  })
        << QByteArray("GET") << QByteArray("/v1/applications") << QByteArray("minutes=60&env=production")
        << QByteArray() << 0;
    // minutes=1440 is sent by default; the operational carbon value must be present.
    QTest::newRow("getCarbonOverview")
        << expect([](Client& c) { return c.getCarbonOverview(); },
                  [](const CarbonOverview& o) {
                      return ensure(o.operational.value.has_value(), "no carbon value");
                  })
        << QByteArray("GET") << QByteArray("/v1/carbon/overview") << QByteArray("minutes=1440")
        << QByteArray() << 0;
    QTest::newRow("listCarbonSleepSchedules")
        << expect([](Client& c) { return c.listCarbonSleepSchedules(); }, nonEmpty("no sleep schedules"))
        << QByteArray("GET") << QByteArray("/v1/carbon/sleep-schedules") << QByteArray() << QByteArray() << 0;
    // Without a reason the client sends a fixed default reason text.
    QTest::newRow("triggerCarbonEmergencyWake with the default reason")
        << done([](Client& c) { return c.triggerCarbonEmergencyWake(QStringLiteral("sl_dev_nights")); })
        << QByteArray("POST") << QByteArray("/v1/carbon/sleep-schedules/sl_dev_nights/wake") << QByteArray()
        << QByteArray(R"({"reason":"Emergency wake triggered from Tollvane mobile"})") << 0;
    // days=30 is sent by default. The analytics must report incidents and a daily trend.
    QTest::newRow("getIncidentAnalytics")
        << expect([](Client& c) { return c.getIncidentAnalytics(); },
                  [](const IncidentAnalytics& a) {
                      return ensure(a.totalIncidents > 0 && !a.dailyTrend.isEmpty(), "no analytics");
                  })
        << QByteArray("GET") << QByteArray("/v1/analytics/incidents") << QByteArray("days=30") << QByteArray()
        << 0;
    // The day count goes into the query as given.
    QTest::newRow("getResponderHealth")
        << expect([](Client& c) { return c.getResponderHealth(7); },
                  [](const ResponderHealth& h) { return ensure(!h.responders.isEmpty(), "no responders"); })
        << QByteArray("GET") << QByteArray("/v1/analytics/responder-health") << QByteArray("days=7")
        << QByteArray() << 0;
    // Every window needs an entity id and an end time, and at least one must come back.
    QTest::newRow("listMaintenanceWindows")
        << expect([](Client& c) { return c.listMaintenanceWindows(); },
                  [](const QList<MaintenanceWindow>& list) {
                      for (const MaintenanceWindow& w : list) {
                          if (w.entityId.isEmpty() || w.endsAt.isEmpty()) {
                              return QStringLiteral("window without entity or end");
                          }
                      }
                      return ensure(!list.isEmpty(), "no windows");
                  })
        << QByteArray("GET") << QByteArray("/v1/infrastructure/maintenance-windows") << QByteArray()
        << QByteArray() << 0;
    // windowEnd is captured by value. The expected endsAt is rebuilt from the same date with a
    // fixed 12:00:00.000Z time, so the client must send the time in UTC with milliseconds.
    QTest::newRow("createMaintenanceWindow")
        << done([windowEnd](Client& c) {
               MaintenanceWindowInput window;
               window.entityType = QStringLiteral("host");
               window.entityId = QStringLiteral("db-1");
               window.endsAt = windowEnd;
               window.reason = QStringLiteral("Kernel upgrade");
               return c.createMaintenanceWindow(window);
           })
        << QByteArray("POST") << QByteArray("/v1/infrastructure/maintenance-windows") << QByteArray()
        << QStringLiteral(R"({"entityType":"host","entityId":"db-1","endsAt":"%1T12:00:00.000Z",
                          "reason":"Kernel upgrade"})")
               .arg(windowEnd.date().toString(Qt::ISODate))
               .toUtf8()
        << 0;
    // The window id is the last path segment, with no body.
    QTest::newRow("deleteMaintenanceWindow")
        << done([](Client& c) { return c.deleteMaintenanceWindow(QStringLiteral("mw_1")); })
        << QByteArray("DELETE") << QByteArray("/v1/infrastructure/maintenance-windows/mw_1") << QByteArray()
        << QByteArray() << 0;
    QTest::newRow("listWorkflows") << expect([](Client& c) { return c.listWorkflows(); },
                                             nonEmpty("no workflows"))
                                   << QByteArray("GET") << QByteArray("/v1/workflows") << QByteArray()
                                   << QByteArray() << 0;
    // limit=20 is sent by default.
    QTest::newRow("listWorkflowRuns")
        << expect([](Client& c) { return c.listWorkflowRuns(); }, nonEmpty("no runs")) << QByteArray("GET")
        << QByteArray("/v1/workflows/runs") << QByteArray("limit=20") << QByteArray() << 0;
    // Running a workflow test sends no body at all.
    QTest::newRow("runWorkflowTest without a body")
        << done([](Client& c) { return c.runWorkflowTest(QStringLiteral("wf_triage")); })
        << QByteArray("POST") << QByteArray("/v1/workflows/wf_triage/test") << QByteArray() << QByteArray()
        << 0;
    QTest::newRow("listAutomationJobs")
        << expect([](Client& c) { return c.listAutomationJobs(); }, nonEmpty("no jobs")) << QByteArray("GET")
        << QByteArray("/v1/automation-jobs") << QByteArray() << QByteArray() << 0;
    // The limit goes into the query as given.
    QTest::newRow("listAutomationJobRuns")
        << expect([](Client& c) { return c.listAutomationJobRuns(5); }, nonEmpty("no job runs"))
        << QByteArray("GET") << QByteArray("/v1/automation-jobs/runs") << QByteArray("limit=5")
        << QByteArray() << 0;
    // With no params the body is {}. The answer must carry a run status.
    QTest::newRow("runAutomationJob with empty params")
        << expect([](Client& c) { return c.runAutomationJob(QStringLiteral("job_cache")); },
                  [](const AutomationJobRun& r) { return ensure(!r.status.isEmpty(), "no run status"); })
        << QByteArray("POST") << QByteArray("/v1/automation-jobs/job_cache/run") << QByteArray()
        << QByteArray("{}") << 0;
    // Approving a run sends no body, while rejecting without a reason in the next row sends {}.
    QTest::newRow("approveAutomationJobRun without a body")
        << done([](Client& c) { return c.approveAutomationJobRun(QStringLiteral("jr_2")); })
        << QByteArray("POST") << QByteArray("/v1/automation-jobs/runs/jr_2/approve") << QByteArray()
        << QByteArray() << 0;
    QTest::newRow("rejectAutomationJobRun without a reason")
        << done([](Client& c) { return c.rejectAutomationJobRun(QStringLiteral("jr_2")); })
        << QByteArray("POST") << QByteArray("/v1/automation-jobs/runs/jr_2/reject") << QByteArray()
        << QByteArray("{}") << 0;
    QTest::newRow("listFollowUps") << expect([](Client& c) { return c.listFollowUps(); },
                                             [](const FollowUpList& f) {
                                                 return ensure(!f.followUps.isEmpty(), "no follow-ups");
                                             })
                                   << QByteArray("GET") << QByteArray("/v1/follow-ups") << QByteArray()
                                   << QByteArray() << 0;
    // overdueOnly=true is added. An empty list passes, but any returned item must be overdue.
    QTest::newRow("listFollowUps overdue only")
        << expect([](Client& c) { return c.listFollowUps(true); },
                  [](const FollowUpList& f) {
                      for (const FollowUp& item : f.followUps) {
                          if (!item.overdue) {
                              return QStringLiteral("filter not applied");
                          }
                      }
                      return QString();
                  })
        << QByteArray("GET") << QByteArray("/v1/follow-ups") << QByteArray("overdueOnly=true") << QByteArray()
        << 0;
    // Without an owner the body has only title and priority.
    QTest::newRow("createFollowUp without owner")
        << done([](Client& c) {
               FollowUpInput item;
               item.title = QStringLiteral("Add circuit breaker");
               item.priority = QStringLiteral("P1");
               return c.createFollowUp(item);
           })
        << QByteArray("POST") << QByteArray("/v1/follow-ups") << QByteArray()
        << QByteArray(R"({"title":"Add circuit breaker","priority":"P1"})") << 0;
    // Only the set status is sent, with PATCH on the follow-up's own path.
    QTest::newRow("updateFollowUp") << done([](Client& c) {
        FollowUpPatch patch;
        patch.status = QStringLiteral("done");
        return c.updateFollowUp(QStringLiteral("fu_1"), patch);
    }) << QByteArray("PATCH") << QByteArray("/v1/follow-ups/fu_1")
                                    << QByteArray() << QByteArray(R"({"status":"done"})") << 0;
    QTest::newRow("listServiceCatalog")
        << expect([](Client& c) { return c.listServiceCatalog(); }, nonEmpty("no services"))
        << QByteArray("GET") << QByteArray("/v1/service-catalog") << QByteArray() << QByteArray() << 0;
    // The tier goes out as a JSON number between name and team.
    QTest::newRow("upsertServiceCatalogItem")
        << done([](Client& c) {
               ServiceCatalogInput item;
               item.name = QStringLiteral("payments-api");
               item.tier = 2;
               item.team = QStringLiteral("Payments SRE");
               return c.upsertServiceCatalogItem(item);
           })
        << QByteArray("POST") << QByteArray("/v1/service-catalog") << QByteArray()
        << QByteArray(R"({"name":"payments-api","tier":2,"team":"Payments SRE"})") << 0;
    // With no status the query is empty; the next row adds the given status as is.
    QTest::newRow("listChangeRequests without a status")
        << expect([](Client& c) { return c.listChangeRequests(); }, nonEmpty("no change requests"))
        << QByteArray("GET") << QByteArray("/v1/change-requests") << QByteArray() << QByteArray() << 0;
    QTest::newRow("listChangeRequests pending")
        << expect([](Client& c) { return c.listChangeRequests(QStringLiteral("pending_approval")); },
                  nonEmpty("no pending change requests"))
        << QByteArray("GET") << QByteArray("/v1/change-requests") << QByteArray("status=pending_approval")
        << QByteArray() << 0;
    // Approving sends {} rather than no body.
    QTest::newRow("approveChangeRequest with {}")
        << done([](Client& c) { return c.approveChangeRequest(QStringLiteral("cr_1")); })
        << QByteArray("POST") << QByteArray("/v1/change-requests/cr_1/approve") << QByteArray()
        << QByteArray("{}") << 0;
    // The reason is the only body key.
    QTest::newRow("rejectChangeRequest") << done([](Client& c) {
        return c.rejectChangeRequest(QStringLiteral("cr_2"), QStringLiteral("Too risky"));
    }) << QByteArray("POST") << QByteArray("/v1/change-requests/cr_2/reject")
                                         << QByteArray() << QByteArray(R"({"reason":"Too risky"})") << 0;
}

// ---------------------------------------------------------------------------------------------
// State, sessions and failures

void TestClientSandbox::actionsChangeServiceState() {
    Client& c = m_fx->client();
    // Reads an incident's status through a fresh detail request, so each comparison sees what the
    // sandbox stored after the last action.
    const auto statusOf = [&](const char* kind, const char* id) {
        return awaitTask(c.getIncidentDetail(QString::fromLatin1(kind), QString::fromLatin1(id)))
            .incident.status;
    };
    // The seeded alert starts firing. Acknowledging it must change the stored status, not just the
    // client's view.
    QCOMPARE(statusOf("alert", "al_1042"), QStringLiteral("firing"));
    awaitTask(c.acknowledgeIncident(QStringLiteral("alert"), QStringLiteral("al_1042")));
    QCOMPARE(statusOf("alert", "al_1042"), QStringLiteral("acknowledged"));

    // After a snooze the fetched detail must carry a snoozed-until time.
    awaitTask(c.snoozeIncident(QStringLiteral("alert"), QStringLiteral("al_1041"), 30));
    const IncidentDetail snoozed =
        awaitTask(c.getIncidentDetail(QStringLiteral("alert"), QStringLiteral("al_1041")));
    QVERIFY(snoozed.incident.snoozedUntil.has_value());

    // Flips the stored value, whatever it was, so the test holds for either starting state. The
    // update sends the rest of the schedule unchanged.
    const OnCallSchedule stored = awaitTask(c.getOnCallSchedule());
    OnCallSchedule changed = stored;
    changed.enabled = !stored.enabled;
    awaitTask(c.updateOnCallSchedule(changed));
    QCOMPARE(awaitTask(c.getOnCallSchedule()).enabled, !stored.enabled);
}

void TestClientSandbox::unauthorizedEndsInCallbackAndValidation() {
    Client& c = m_fx->client();
    int calls = 0;
    // Counts how often the client reports a lost session.
    c.onUnauthorized = [&] { ++calls; };
    // Confirms the session is valid first, so the later false comes from the revocation.
    QVERIFY(awaitTask(c.validateSession()));

    // The sandbox control request revokes the token on the service side while the client still
    // holds it.
    m_fx->control("POST", QStringLiteral("/__sandbox/revoke"), QJsonObject{{"token", m_fx->token()}});
    try {
        awaitTask(c.getMobileHome());
        QFAIL("a revoked token was accepted");
    } catch (const SessionUnauthorizedError& e) {
        QVERIFY(!e.message().isEmpty());
        // The error text must not echo the session token.
        QVERIFY(!e.message().contains(m_fx->token()));
    }
    // The failed call fires the callback exactly once.
    QCOMPARE(calls, 1);
    // validateSession reports false without firing the callback a second time, and afterwards its
    // suppression counter is back at zero.
    QCOMPARE(awaitTask(c.validateSession()), false);
    QCOMPARE(calls, 1);
    QCOMPARE(c.suppressUnauthorizedCount(), 0);
}

void TestClientSandbox::serviceFailuresCarryTheMessage_data() {
    // The fault object tells the sandbox which path to break and how; the message column holds the
    // exact text the ClientError must carry.
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<QString>("message"); // empty: success with an empty body
    // An HTML body gives no readable message, so the error text falls back to the HTTP status.
    QTest::newRow("500 with an HTML body") << QJsonObject{{"path", "/v1/mobile/home"},
                                                          {"status", 500},
                                                          {"body", "<html>oops</html>"},
                                                          {"times", 1}}
                                           << "HTTP 500";
    // A JSON body's message field becomes the error text verbatim.
    QTest::newRow("503 with a message") << QJsonObject{{"path", "/v1/mobile/home"},
                                                       {"status", 503},
                                                       {"body", QJsonObject{{"message", "Maintenance"}}}}
                                        << "Maintenance";
    // A cut-off answer is a failure, never an empty home (which would read as "nothing firing").
    QTest::newRow("malformed success body is a failure")
        << QJsonObject{{"path", "/v1/mobile/home"}, {"malformed", true}}
        << "The service sent an answer that could not be read (HTTP 200)";
}

void TestClientSandbox::serviceFailuresCarryTheMessage() {
    QFETCH(QJsonObject, fault);
    QFETCH(QString, message);
    // Installs the fault before the call, so the call hits the broken path.
    m_fx->control("POST", QStringLiteral("/__sandbox/faults"), fault);
    QString got;
    try {
        // If the call succeeds, the home must be empty and got stays empty. That matches only a
        // row whose message column is empty.
        const MobileHome home = awaitTask(m_fx->client().getMobileHome());
        QVERIFY(home.incidents.isEmpty());
        QCOMPARE(home.counts.firing, 0);
    } catch (const ClientError& e) {
        got = e.message();
    }
    // Faults are cleared before the comparison because a failing QCOMPARE returns from the
    // function at once.
    m_fx->control("DELETE", QStringLiteral("/__sandbox/faults"));
    QCOMPARE(got, message);
}

void TestClientSandbox::verifyMfaWithoutTokenFails() {
    // The fault answers HTTP 200 with a signed_in status but no session token. The client must
    // treat that as a failure with its fixed text.
    m_fx->control("POST", QStringLiteral("/__sandbox/faults"),
                  QJsonObject{{"path", "/v1/auth/mfa/verify"},
                              {"status", 200},
                              {"body", QJsonObject{{"status", "signed_in"}}}});
    try {
        awaitTask(m_fx->client().verifyMfa(QStringLiteral("mfa-token"), QStringLiteral("123456")));
        QFAIL("verification without a session token succeeded");
    } catch (const ClientError& e) {
        QCOMPARE(e.message(), QStringLiteral("MFA verification failed"));
    }
    m_fx->control("DELETE", QStringLiteral("/__sandbox/faults"));
}

void TestClientSandbox::revokeSessionAddressesOneSession() {
    Client& c = m_fx->client();
    m_fx->issueSession(kResponder); // a second session of the same account
    // Picks the id of a session other than the current one; with several, the last one in the list
    // wins.
    QString other;
    for (const SessionEntry& s : awaitTask(c.listSessions())) {
        if (!s.current) {
            other = s.id;
        }
    }
    QVERIFY(!other.isEmpty());
    // Revokes that one session by id.
    awaitTask(c.revokeSession(other));
    // Reads the log right after the revoke, before the next listing adds requests, so its last
    // entry is the DELETE. The session id goes into the path, with no query and no body.
    const QJsonArray log = m_fx->requestLog();
    const QString problem =
        compareRequest(log.last().toObject(), "DELETE", "/v1/me/sessions/" + other.toUtf8(), {}, {},
                       m_fx->token(), QString::fromLatin1(kProdOrg));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The revoked id must no longer be listed, so the removal is stored, not just sent.
    for (const SessionEntry& s : awaitTask(c.listSessions())) {
        QVERIFY(s.id != other);
    }
}

TOLLVANE_TEST_GUILESS_MAIN(TestClientSandbox)
#include "tst_client_sandbox.moc"
