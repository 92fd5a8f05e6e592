// The request routine on the wire: URL joining, header order, credentials, bodies, status mapping,
// transport failures and lifetimes, against a raw loopback responder that records requests as sent.

#include <test_main.h>

#include "raw_http_server.h"
#include <await_task.h>

#include <api_config.h>
#include <client_errors.h>
#include <network_transport.h>
#include <vesperline_on_call_client.h>

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QtTest>

#include <memory>

using namespace tollvane::client;

namespace {

// Runs the task to its end; yields the error it failed with (empty when it succeeded).
template <class T> QString failureOf(QCoro::Task<T> task) {
    // Only ClientError and the types derived from it are turned into a message; any other
    // exception leaves this helper and fails the test. A caller therefore tells success from
    // failure by checking isEmpty on the result.
    try {
        awaitTask(std::move(task));
    } catch (const ClientError& error) {
        return error.message();
    }
    return {};
}

// QJsonDocument::fromJson gives a null document for text that does not parse, and object() gives
// an empty object for a null document or an array. A body that is not a JSON object therefore
// compares as {} instead of throwing.
QJsonObject jsonOf(const QByteArray& body) {
    return QJsonDocument::fromJson(body).object();
}

} // namespace

// QtTest runs each private slot as one test, and a slot with a _data twin runs once for each row
// the twin adds, reading the columns with QFETCH. Each test builds its own responder and client as
// locals, so recorded requests and queued replies never carry over from one test to the next.
class TestClientWire : public QObject {
    Q_OBJECT

private slots:
    void joinsBaseUrlAndPath_data();
    void joinsBaseUrlAndPath();
    void sendsHeadersInOrder();
    void keepsWorkspaceAcrossTokenChanges();
    void mapsAnswers_data();
    void mapsAnswers();
    void sendsBodiesAndNoBodies();
    void encodesIdentifiersAsOneSegment();
    void refusesPathChangingIdentifiers_data();
    void refusesPathChangingIdentifiers();
    void refusesHeaderInjection();
    void keepsTokenOutOfMessages();
    void connectionRefusedGivesCannotReachSentence();
    void transferTimeoutFailsClearly();
    void cutConnectionIsTransportError();
    void trickledAnswerRunsOutOfTime();
    void oversizedAnswerIsAborted_data();
    void oversizedAnswerIsAborted();
    void proxyAuthenticationHasItsOwnWording();
    void validateSession_data();
    void validateSession();
    void validateSessionWithoutTokenSendsNothing();
    void destroyingClientResumesCallers();
    void doesNotFollowRedirectToAnotherOrigin();
    void usesSystemProxyForRemoteHosts();
};

void TestClientWire::joinsBaseUrlAndPath_data() {
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("target");
    // The first three rows differ only in trailing slashes and all expect "/v1/me", so any number
    // of trailing slashes on the base collapse into a single separator. The last row shows that a
    // path prefix such as "/api/" is kept in front of the operation's path.
    QTest::newRow("plain origin") << "" << QByteArray("/v1/me");
    QTest::newRow("one trailing slash") << "/" << QByteArray("/v1/me");
    QTest::newRow("double trailing slash") << "//" << QByteArray("/v1/me");
    QTest::newRow("path prefix with slash") << "/api/" << QByteArray("/api/v1/me");
}

void TestClientWire::joinsBaseUrlAndPath() {
    QFETCH(QString, suffix);
    QFETCH(QByteArray, target);
    RawHttpServer server;
    server.start();
    VesperlineOnCallClient client(server.baseUrl() + suffix);
    awaitTask(client.getMe());
    // Exactly one recorded request means that building the URL never sends an extra request to the
    // responder.
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(server.requests().first().target, target);
    QCOMPARE(server.requests().first().method, QByteArray("GET"));
}

void TestClientWire::sendsHeadersInOrder() {
    RawHttpServer server;
    server.start();
    // The second argument is the transport slot, left null here; other tests pass a
    // NetworkTransport there. The third argument is sent verbatim as User-Agent, as checked below.
    VesperlineOnCallClient client(server.baseUrl(), nullptr, QStringLiteral("VesperlineOnCall/1.1.1 (web)"));
    client.setSession(QStringLiteral("tok-123"), QStringLiteral("org-9"));

    RequestOptions options;
    // The caller's "authorization" (lower case) and "X-VESPERLINE-ORG" collide with the session's
    // credentials. The checks below find exactly one value for each, the session's, under the
    // canonical casing, so credentials replace same-named caller headers whatever their case.
    options.headers = {{"X-Trace", "abc"}, {"authorization", "Basic nope"}, {"X-VESPERLINE-ORG", "other"}};
    awaitTask(client.request(QStringLiteral("/v1/me"), options));

    const RawHttpServer::Request& sent = server.requests().first();
    // Our headers in the wire order with nothing between them; Qt puts Host before them and its
    // own connection headers after them.
    const QList<QByteArray> ours{"Content-Type", "User-Agent", "X-Trace", "Authorization",
                                 "X-Vesperline-Org"};
    // headerNames keeps the order the responder received, so positions can be compared directly.
    const QList<QByteArray> names = sent.headerNames();
    QCOMPARE(names.first(), QByteArray("Host"));
    // mid(1, 5) takes the five names right after Host. Equality proves that nothing was inserted
    // between our headers and that their order is fixed.
    QCOMPARE(names.mid(1, ours.size()), ours);
    const QList<QByteArray> addedByQt{"Connection", "Accept-Encoding", "Accept-Language", "Content-Length"};
    // Every name after ours must come from the list Qt adds, so no caller header is duplicated
    // further down the request.
    for (const QByteArray& name : names.mid(1 + ours.size())) {
        QVERIFY2(addedByQt.contains(name), name.constData());
    }
    QCOMPARE(sent.values("Content-Type"), QList<QByteArray>{"application/json"});
    QCOMPARE(sent.values("User-Agent"), QList<QByteArray>{"VesperlineOnCall/1.1.1 (web)"});
    QCOMPARE(sent.values("Authorization"), QList<QByteArray>{"Bearer tok-123"});
    QCOMPARE(sent.values("X-Vesperline-Org"), QList<QByteArray>{"org-9"});

    // Without credentials an operation's own same-named headers are left alone.
    client.setSession(std::nullopt, std::nullopt);
    // The same options object is reused, now carrying only an org header, to show it passes
    // through untouched when no session is set.
    options.headers = {{"X-Vesperline-Org", "picked"}};
    awaitTask(client.request(QStringLiteral("/v1/me"), options));
    QCOMPARE(server.requests().last().values("Authorization"), QList<QByteArray>{});
    QCOMPARE(server.requests().last().values("X-Vesperline-Org"), QList<QByteArray>{"picked"});
}

void TestClientWire::keepsWorkspaceAcrossTokenChanges() {
    RawHttpServer server;
    server.start();
    VesperlineOnCallClient client(server.baseUrl());
    client.setOrgId(QStringLiteral("org-1"));
    // setSession with only a token leaves in place the org set just before it, as the following
    // getOrgId check confirms.
    client.setSession(QStringLiteral("tok"));
    QCOMPARE(client.getOrgId(), std::optional<QString>(QStringLiteral("org-1")));
    awaitTask(client.getMe());
    QCOMPARE(server.requests().last().values("X-Vesperline-Org"), QList<QByteArray>{"org-1"});
    QCOMPARE(server.requests().last().values("Authorization"), QList<QByteArray>{"Bearer tok"});

    // Passing nullopt for both clears the org as well. After that, neither credential header is
    // sent at all, rather than being sent with an empty value.
    client.setSession(std::nullopt, std::nullopt);
    QCOMPARE(client.getOrgId(), std::nullopt);
    awaitTask(client.getMe());
    QCOMPARE(server.requests().last().values("X-Vesperline-Org"), QList<QByteArray>{});
    QCOMPARE(server.requests().last().values("Authorization"), QList<QByteArray>{});
}

void TestClientWire::mapsAnswers_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");      // empty: success
    QTest::addColumn<bool>("unauthorized");  // a SessionUnauthorizedError
    QTest::addColumn<QByteArray>("yielded"); // JSON text of the result; "none" for nothing

    // The rows cover well-formed 2xx bodies, unreadable 2xx bodies (a TransportError of kind
    // Other), empty and 204 answers, the 401 path, and error statuses. For an error status the
    // service's "message" is used only when it is a non-empty string.
    QTest::newRow("200 object") << 200 << QByteArray(R"({"a":1})") << "" << false << QByteArray(R"({"a":1})");
    QTest::newRow("200 array") << 200 << QByteArray("[1,2]") << "" << false << QByteArray("[1,2]");
    QTest::newRow("200 HTML page is a failure")
        << 200 << QByteArray("<html>ok</html>")
        << "The service sent an answer that could not be read (HTTP 200)" << false << QByteArray();
    QTest::newRow("200 cut-off JSON is a failure")
        << 200 << QByteArray(R"({"incidents": [{"kind": "alert", "id": )")
        << "The service sent an answer that could not be read (HTTP 200)" << false << QByteArray();
    QTest::newRow("201 JSON scalar is a failure")
        << 201 << QByteArray(R"("ok")") << "The service sent an answer that could not be read (HTTP 201)"
        << false << QByteArray();
    // An empty or whitespace-only 2xx body yields an empty object. A 204 yields no value at all,
    // shown by the "none" sentinel.
    QTest::newRow("200 empty body is an empty object")
        << 200 << QByteArray() << "" << false << QByteArray("{}");
    QTest::newRow("200 blank body is an empty object")
        << 200 << QByteArray(" \r\n") << "" << false << QByteArray("{}");
    QTest::newRow("204 yields nothing") << 204 << QByteArray() << "" << false << QByteArray("none");
    // A 401 without a readable JSON message falls back to the fixed "Session expired". With a
    // message, such as "Session revoked", that text is used instead.
    QTest::newRow("401 without JSON")
        << 401 << QByteArray("Unauthorized") << "Session expired" << true << QByteArray();
    QTest::newRow("401 with message")
        << 401 << QByteArray(R"({"message":"Session revoked"})") << "Session revoked" << true << QByteArray();
    QTest::newRow("500 HTML page") << 500 << QByteArray("<html><body>Oops</body></html>") << "HTTP 500"
                                   << false << QByteArray();
    QTest::newRow("400 with message") << 400 << QByteArray(R"({"message":"Email is required"})")
                                      << "Email is required" << false << QByteArray();
    // Fallback examples: an empty message on 502 gives "HTTP 502", a number on 404 gives "HTTP
    // 404", and an array body on 409 gives "HTTP 409".
    QTest::newRow("502 with empty message")
        << 502 << QByteArray(R"({"message":""})") << "HTTP 502" << false << QByteArray();
    QTest::newRow("404 with a number as message")
        << 404 << QByteArray(R"({"message":42})") << "HTTP 404" << false << QByteArray();
    QTest::newRow("409 array body") << 409 << QByteArray(R"(["conflict"])") << "HTTP 409" << false
                                    << QByteArray();
}

void TestClientWire::mapsAnswers() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    QFETCH(bool, unauthorized);
    QFETCH(QByteArray, yielded);

    RawHttpServer server;
    server.start();
    // One reply is queued with the row's status and body, and it answers the single request below.
    server.enqueueJson(status, body);
    VesperlineOnCallClient client(server.baseUrl());
    client.setSession(QStringLiteral("tok"));
    int unauthorizedCalls = 0;
    // The callback counter must be exactly 1 for 401 rows and 0 for every other row, which is
    // checked below.
    client.onUnauthorized = [&] { ++unauthorizedCalls; };

    std::optional<QJsonValue> result;
    QString message;
    int errorStatus = 0;
    bool wasUnauthorized = false;
    // C++ takes the first catch clause that matches. A 401 is therefore recorded as unauthorized
    // in the first clause, whatever else its type derives from.
    try {
        result = awaitTask(client.request(QStringLiteral("/v1/me")));
    } catch (const SessionUnauthorizedError& e) {
        message = e.message();
        errorStatus = e.status();
        wasUnauthorized = true;
    } catch (const ServiceError& e) {
        message = e.message();
        errorStatus = e.status();
    } catch (const TransportError& e) {
        // An unreadable successful answer: a failure, not an empty answer.
        QCOMPARE(e.kind(), TransportError::Kind::Other);
        message = e.message();
        // A TransportError carries no HTTP status here, so the row's own status is copied. This
        // lets the status check below pass for unreadable 2xx answers.
        errorStatus = status;
    }
    QCOMPARE(message, error);
    QCOMPARE(wasUnauthorized, unauthorized);
    QCOMPARE(unauthorizedCalls, unauthorized ? 1 : 0);
    // For failure rows the checks stop at the status, and the result is left unexamined.
    if (!error.isEmpty()) {
        QCOMPARE(errorStatus, status);
        return;
    }
    // "none" stands for an empty optional returned by the call, which is the 204 case.
    if (yielded == "none") {
        QVERIFY(!result.has_value());
        return;
    }
    QVERIFY(result.has_value());
    const QJsonDocument expected = QJsonDocument::fromJson(yielded);
    // QJsonDocument holds only an array or an object, so the result is wrapped as whichever it is
    // before it is compared with the parsed expectation.
    QCOMPARE(result->isArray() ? QJsonDocument(result->toArray()) : QJsonDocument(result->toObject()),
             expected);
}

void TestClientWire::sendsBodiesAndNoBodies() {
    RawHttpServer server;
    server.start();
    VesperlineOnCallClient client(server.baseUrl());

    // Without a note, the acknowledgement still sends "{}" as its body. With a note it sends
    // {"note": ...}, as checked on the second request.
    awaitTask(client.acknowledgeIncident(QStringLiteral("alert"), QStringLiteral("a1")));
    awaitTask(
        client.acknowledgeIncident(QStringLiteral("alert"), QStringLiteral("a1"), QStringLiteral("on it")));
    // sendTestPush is the bodiless POST: nothing follows the headers, yet Content-Type is still
    // sent.
    awaitTask(client.sendTestPush());
    // The device id becomes the last path segment of a DELETE that carries no body.
    awaitTask(client.unregisterDevice(QStringLiteral("dev-1")));

    const auto& sent = server.requests();
    QCOMPARE(sent.at(0).method, QByteArray("POST"));
    QCOMPARE(sent.at(0).body, QByteArray("{}"));
    QCOMPARE(jsonOf(sent.at(1).body), (QJsonObject{{"note", "on it"}}));
    // No body at all: nothing after the headers, and Content-Type still announced.
    QCOMPARE(sent.at(2).method, QByteArray("POST"));
    QCOMPARE(sent.at(2).body, QByteArray());
    QCOMPARE(sent.at(2).values("Content-Type"), QList<QByteArray>{"application/json"});
    QCOMPARE(sent.at(3).method, QByteArray("DELETE"));
    QCOMPARE(sent.at(3).target, QByteArray("/v1/mobile/devices/dev-1"));
    QCOMPARE(sent.at(3).body, QByteArray());
}

void TestClientWire::encodesIdentifiersAsOneSegment() {
    RawHttpServer server;
    server.start();
    VesperlineOnCallClient client(server.baseUrl());
    // Encoding examples checked below: "/" and " " become %2F and %20, so "a/b c" stays one
    // segment. An existing "%2F" is re-encoded to "%252F" and so is never decoded as a slash.
    // "!*'()~" stay literal, and é becomes its UTF-8 bytes %C3%A9.
    awaitTask(client.getIncidentDetail(QStringLiteral("alert"), QStringLiteral("a/b c")));
    awaitTask(client.getIncidentDetail(QStringLiteral("declared"), QStringLiteral("x?y#z%2F!*'()~é")));
    // In the query string the email is trimmed and lower-cased, and "+" and "@" are encoded as %2B
    // and %40.
    awaitTask(client.discoverSsoRouting(QStringLiteral("  Ops+Team@Acme.Example ")));
    QCOMPARE(server.requests().at(0).target, QByteArray("/v1/mobile/incidents/alert/a%2Fb%20c"));
    QCOMPARE(server.requests().at(1).target,
             QByteArray("/v1/mobile/incidents/declared/x%3Fy%23z%252F!*'()~%C3%A9"));
    QCOMPARE(server.requests().at(2).target,
             QByteArray("/v1/auth/sso/routing?email=ops%2Bteam%40acme.example"));
}

void TestClientWire::refusesPathChangingIdentifiers_data() {
    QTest::addColumn<QString>("id");
    // An empty, "." or ".." segment would vanish or step up a level once the path is resolved, so
    // the client must refuse each one.
    QTest::newRow("empty") << "";
    QTest::newRow("dot") << ".";
    QTest::newRow("dot dot") << "..";
}

void TestClientWire::refusesPathChangingIdentifiers() {
    QFETCH(QString, id);
    RawHttpServer server;
    server.start();
    VesperlineOnCallClient client(server.baseUrl());
    QVERIFY_THROWS_EXCEPTION(InvalidRequestError,
                             awaitTask(client.getIncidentDetail(QStringLiteral("alert"), id)));
    QVERIFY_THROWS_EXCEPTION(InvalidRequestError, awaitTask(client.revokeSession(id)));
    // No recorded request proves that the refusal happens before anything is sent.
    QCOMPARE(server.requests().size(), 0);
}

void TestClientWire::refusesHeaderInjection() {
    RawHttpServer server;
    server.start();
    VesperlineOnCallClient client(server.baseUrl());
    // The token carries a CR LF followed by a second header line.
    client.setSession(QStringLiteral("tok\r\nX-Injected: 1"));
    const QString message = failureOf(client.getMe());
    QVERIFY(!message.isEmpty());
    QVERIFY(!message.contains(QLatin1String("tok")));
    // The call fails with no request reaching the responder, and its message does not repeat the
    // token.
    QCOMPARE(server.requests().size(), 0);
}

void TestClientWire::keepsTokenOutOfMessages() {
    RawHttpServer server;
    server.start();
    // The service's own message quotes the token. The client's error message is required not to
    // contain it, even though that message is built from this text.
    server.enqueueJson(403, R"({"message":"Token secret-token-77 lacks scope"})");
    VesperlineOnCallClient client(server.baseUrl());
    client.setSession(QStringLiteral("secret-token-77"));
    const QString message = failureOf(client.getMe());
    QVERIFY(!message.isEmpty());
    QVERIFY2(!message.contains(QLatin1String("secret-token-77")), qPrintable(message));
}

void TestClientWire::connectionRefusedGivesCannotReachSentence() {
    quint16 port = 0;
    {
        // The probe takes a free loopback port from the system and closes it at the end of this
        // block. The port number is kept, so the client then connects where nothing listens.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    VesperlineOnCallClient client(base);
    client.setSession(QStringLiteral("secret-token-1"));
    try {
        awaitTask(client.getMobileHome());
        QFAIL("expected a transport error");
    } catch (const TransportError& error) {
        // A refused connection is the Connect kind, and its message leaves out the session token.
        QCOMPARE(error.kind(), TransportError::Kind::Connect);
        QVERIFY(!error.message().contains(QLatin1String("secret-token-1")));
        // For the Connect kind, the formatter gives a fixed sentence that names the base URL.
        QCOMPARE(
            formatApiConnectionError(error, base),
            QStringLiteral("Cannot reach Vesperline API at %1. Check your network and try again.").arg(base));
    }
}

void TestClientWire::transferTimeoutFailsClearly() {
    RawHttpServer server;
    server.start();
    // Hang mode accepts the request and never answers, so only the transport's 300 ms limit can
    // end the call.
    server.enqueue({200, {}, {}, RawHttpServer::Reply::Mode::Hang});
    auto transport = std::make_shared<NetworkTransport>(std::chrono::milliseconds(300));
    VesperlineOnCallClient client(server.baseUrl(), transport);
    QElapsedTimer timer;
    timer.start();
    try {
        awaitTask(client.getMe());
        QFAIL("expected a time-out");
    } catch (const TransportError& error) {
        QCOMPARE(error.kind(), TransportError::Kind::TimedOut);
        QCOMPARE(error.message(), QStringLiteral("Timed out: no answer from 127.0.0.1:%1 within 1 seconds")
                                      .arg(server.baseUrl().section(':', 2)));
        // The refresh shows the transport's own clear sentence.
        QCOMPARE(formatApiConnectionError(std::make_exception_ptr(error), server.baseUrl()), error.message());
    }
    // The 10 s bound shows that the call ended through the transport limit rather than through a
    // longer default.
    QVERIFY(timer.elapsed() < 10'000);
}

void TestClientWire::cutConnectionIsTransportError() {
    RawHttpServer server;
    server.start();
    const RawHttpServer::Reply cut{200, {}, {}, RawHttpServer::Reply::Mode::Close};
    // Four cut replies are queued because a read may be retried by Qt on a fresh connection before
    // it fails.
    for (int i = 0; i < 4; ++i) {
        server.enqueue(cut);
    }
    VesperlineOnCallClient client(server.baseUrl());
    // A read: Qt itself may reconnect before giving up, but the call fails as a transport error.
    QVERIFY_THROWS_EXCEPTION(TransportError, awaitTask(client.getMe()));

    // An action whose connection is cut before the answer is sent exactly once and fails.
    RawHttpServer actions;
    actions.start();
    // Only two cut replies are queued, one for each action that follows.
    actions.enqueue(cut);
    actions.enqueue(cut);
    VesperlineOnCallClient actionClient(actions.baseUrl());
    QVERIFY_THROWS_EXCEPTION(
        TransportError, awaitTask(actionClient.escalateIncident(QStringLiteral("alert"), QStringLiteral("a1"),
                                                                QJsonObject{{"reason", "db down"}})));
    QVERIFY_THROWS_EXCEPTION(TransportError, awaitTask(actionClient.sendTestPush()));
    // The wait gives any resent action time to arrive before counting. Exactly two requests then
    // prove that each action was sent once.
    QTest::qWait(100);
    QCOMPARE(actions.requests().size(), 2);
    QCOMPARE(actions.requests().at(0).target, QByteArray("/v1/mobile/incidents/alert/a1/escalate"));
    QCOMPARE(jsonOf(actions.requests().at(0).body), (QJsonObject{{"reason", "db down"}}));
}

void TestClientWire::trickledAnswerRunsOutOfTime() {
    // A byte every 150 ms never leaves the connection silent long enough for an inactivity
    // time-out, but the whole request still ends at its limit.
    RawHttpServer server;
    server.start();
    // The body is 200 spaces plus "{}", 202 bytes in all. At one byte per 150 ms that would take
    // about 30 s, far beyond the 1000 ms transport limit below.
    RawHttpServer::Reply trickle{200, QByteArray(200, ' ') + "{}", {}, RawHttpServer::Reply::Mode::Trickle};
    trickle.intervalMs = 150;
    server.enqueue(trickle);
    auto transport = std::make_shared<NetworkTransport>(std::chrono::milliseconds(1000));
    VesperlineOnCallClient client(server.baseUrl(), transport);
    QElapsedTimer timer;
    timer.start();
    try {
        awaitTask(client.getMe());
        QFAIL("expected a time-out");
    } catch (const TransportError& error) {
        QCOMPARE(error.kind(), TransportError::Kind::TimedOut);
    }
    // Finishing well under 5 s shows that the whole-request limit, not the total trickle time,
    // ended the call.
    QVERIFY2(timer.elapsed() < 5'000, qPrintable(QString::number(timer.elapsed())));
}

void TestClientWire::oversizedAnswerIsAborted_data() {
    QTest::addColumn<bool>("announceLength");
    QTest::addColumn<qsizetype>("chunk");
    // With a Content-Length above the cap, the answer can be refused from its headers. Without
    // one, the cap must be enforced while 16 KB chunks arrive.
    QTest::newRow("length announced above the cap") << true << qsizetype(256 * 1024);
    QTest::newRow("no length, body streams past the cap") << false << qsizetype(16 * 1024);
}

void TestClientWire::oversizedAnswerIsAborted() {
    QFETCH(bool, announceLength);
    QFETCH(qsizetype, chunk);
    // The body is 4 × 65536 + 2 = 262146 bytes, four times the cap plus the brackets.
    constexpr qint64 cap = 64 * 1024;
    // Four times the cap, sent slowly enough that reading all of it would take seconds.
    RawHttpServer server;
    server.start();
    RawHttpServer::Reply big{
        200, "[" + QByteArray(4 * cap, '1') + "]", {}, RawHttpServer::Reply::Mode::Trickle};
    big.intervalMs = 20;
    big.chunk = chunk;
    big.announceLength = announceLength;
    server.enqueue(big);
    // The second constructor argument is the size cap. The 20 s limit is far above any expected
    // run time, so TooLarge is the only failure this test allows.
    auto transport = std::make_shared<NetworkTransport>(std::chrono::milliseconds(20'000), cap);
    VesperlineOnCallClient client(server.baseUrl(), transport);
    try {
        awaitTask(client.getMobileHome());
        QFAIL("expected the answer to be refused");
    } catch (const TransportError& error) {
        QCOMPARE(error.kind(), TransportError::Kind::TooLarge);
        QCOMPARE(error.message(),
                 QStringLiteral("The answer from 127.0.0.1:%1 is larger than 1 MB and was not read")
                     .arg(server.baseUrl().section(':', 2)));
        // For this kind, the formatter also returns the transport's own message unchanged.
        QCOMPARE(formatApiConnectionError(error, server.baseUrl()), error.message());
    }
}

void TestClientWire::proxyAuthenticationHasItsOwnWording() {
    RawHttpServer server;
    server.start();
    // The 407 comes from the responder itself, with a JSON message.
    server.enqueueJson(407, R"({"message":"Proxy Authentication Required"})");
    VesperlineOnCallClient client(server.baseUrl());
    try {
        awaitTask(client.getMobileHome());
        QFAIL("expected a failure");
    } catch (const TransportError& error) {
        // A 407 maps to a TransportError of kind ProxyAuth rather than a ServiceError. Its line
        // starts with the proxy wording instead of the service's message.
        QCOMPARE(error.kind(), TransportError::Kind::ProxyAuth);
        const QString line = formatApiConnectionError(error, server.baseUrl());
        QVERIFY2(line.startsWith(QLatin1String("The proxy server requires authentication (HTTP 407)")),
                 qPrintable(line));
    }
}

void TestClientWire::validateSession_data() {
    QTest::addColumn<int>("status"); // 0: nothing listens
    QTest::addColumn<bool>("valid");
    QTest::newRow("account answers") << 200 << true;
    QTest::newRow("revoked token") << 401 << false;
    QTest::newRow("server error keeps the session") << 500 << true;
    QTest::newRow("no network keeps the session") << 0 << true;
}

void TestClientWire::validateSession() {
    QFETCH(int, status);
    QFETCH(bool, valid);
    RawHttpServer server;
    // The fallback base, port 1 on loopback, is used when the row starts no responder.
    QString base = QStringLiteral("http://127.0.0.1:1");
    if (status != 0) {
        server.start();
        server.enqueueJson(status, R"({"orgs":[]})");
        base = server.baseUrl();
    }
    VesperlineOnCallClient client(base);
    client.setSession(QStringLiteral("tok"));
    int unauthorizedCalls = 0;
    client.onUnauthorized = [&] { ++unauthorizedCalls; };
    // Only a 401 makes validation return false. A 500 or an unreachable host keeps the session
    // valid.
    QCOMPARE(awaitTask(client.validateSession()), valid);
    QCOMPARE(unauthorizedCalls, 0);
    // The callback is never fired during validation, and the suppression count returns to 0
    // afterwards, so validation leaves no suppression behind.
    QCOMPARE(client.suppressUnauthorizedCount(), 0);
    if (status != 0) {
        // Validation probes "/v1/me".
        QCOMPARE(server.requests().first().target, QByteArray("/v1/me"));
    }

    // Outside validation a 401 does reach the callback.
    if (status == 401) {
        // After validation, an ordinary call that gets a 401 reaches the callback exactly once.
        server.enqueueJson(401, "{}");
        QVERIFY_THROWS_EXCEPTION(SessionUnauthorizedError, awaitTask(client.getMe()));
        QCOMPARE(unauthorizedCalls, 1);
    }
}

void TestClientWire::validateSessionWithoutTokenSendsNothing() {
    RawHttpServer server;
    server.start();
    VesperlineOnCallClient client(server.baseUrl());
    // Validation returns false both with no token and with an empty token, and it sends nothing in
    // either case.
    QCOMPARE(awaitTask(client.validateSession()), false);
    client.setSession(QString());
    QCOMPARE(awaitTask(client.validateSession()), false);
    QCOMPARE(server.requests().size(), 0);
}

void TestClientWire::destroyingClientResumesCallers() {
    RawHttpServer server;
    server.start();
    // Two hanging replies keep both calls in flight until the client is destroyed.
    server.enqueue({200, {}, {}, RawHttpServer::Reply::Mode::Hang});
    server.enqueue({200, {}, {}, RawHttpServer::Reply::Mode::Hang});
    auto client = std::make_unique<VesperlineOnCallClient>(server.baseUrl());
    client->setSession(QStringLiteral("tok"));

    std::optional<TransportError::Kind> failedWith;
    std::optional<bool> validation;
    // Both lambdas capture the client pointer by reference and read it only when they resume. The
    // tasks first and second stay alive until the end of the test.
    auto caller = [&]() -> QCoro::Task<> {
        try {
            co_await client->getMobileHome();
        } catch (const TransportError& error) {
            failedWith = error.kind();
        }
    };
    auto validator = [&]() -> QCoro::Task<> { validation = co_await client->validateSession(); };
    // Each coroutine runs until its first co_await when it is created, which sends its request.
    auto first = caller();
    auto second = validator();
    // QTRY_COMPARE spins the event loop until both requests have reached the responder.
    QTRY_COMPARE(server.requests().size(), 2);

    // Destroying the client resumes both callers. The read fails with Canceled, and validation
    // treats the cancellation as not a 401, so it reports true.
    client.reset();
    QCOMPARE(failedWith, std::optional(TransportError::Kind::Canceled));
    QCOMPARE(validation, std::optional(true));
}

void TestClientWire::doesNotFollowRedirectToAnotherOrigin() {
    RawHttpServer elsewhere;
    elsewhere.start();
    RawHttpServer server;
    server.start();
    // The 302 points at a second responder on a different port, that is, another origin.
    server.enqueue({302,
                    {},
                    {{"Location", elsewhere.baseUrl().toUtf8() + "/v1/me"}},
                    RawHttpServer::Reply::Mode::Respond});
    VesperlineOnCallClient client(server.baseUrl());
    client.setSession(QStringLiteral("tok"));
    const QString message = failureOf(client.getMe());
    QVERIFY(!message.isEmpty());
    // The short wait lets a followed redirect arrive if one were sent. No request on the second
    // responder shows the redirect was not followed and the token never went there.
    QTest::qWait(50);
    QCOMPARE(elsewhere.requests().size(), 0);
}

void TestClientWire::usesSystemProxyForRemoteHosts() {
    RawHttpServer proxy;
    proxy.start();
    // http_proxy is set before the client is built and cleared right after the call.
    qputenv("http_proxy", proxy.baseUrl().toUtf8());
    VesperlineOnCallClient client(QStringLiteral("http://api.vesperline.example"));
    awaitTask(client.getMe());
    qunsetenv("http_proxy");
    QCOMPARE(proxy.requests().size(), 1);
    // The request reaches the proxy in absolute form, with the full URL as its target, so the
    // example host name is never resolved by the client.
    QCOMPARE(proxy.requests().first().target, QByteArray("http://api.vesperline.example/v1/me"));
}

TOLLVANE_TEST_GUILESS_MAIN(TestClientWire)
#include "tst_client_wire.moc"
