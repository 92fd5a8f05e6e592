// The real tollvane executable against the real sandbox executable while the sandbox's fault rules
// break what it answers: failed, unreadable and cut-off feeds, a connection dropped under an
// action, a single 401 and a revoked session, a workspace switch and a change of account while the
// feed fails, and an answer far larger than any feed. The program runs with a short heartbeat and
// request limit (development settings), so each refresh's outcome shows within a second or two.
#include <test_main.h>

#include "e2e_processes.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using e2e::App;
using e2e::Profile;
using e2e::Sandbox;

namespace {

constexpr int LONG_WAIT_MS = 20000;

// One control call to the sandbox; yields the decoded body (null when it did not answer).
QJsonValue control(const QString& baseUrl, const QByteArray& method, const QString& path,
                   const QJsonObject& body = {}) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(baseUrl + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray payload =
        method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson();
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, method, payload));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(10000))
        return QJsonValue();
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Resident memory of a process in KiB (0 when unknown).
qint64 residentKiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace

class TestFaultMatrix : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;

    QString base() const { return m_sandbox->baseUrl(); }
    void addFault(const QJsonObject& rule) {
        QVERIFY(control(base(), "POST", QStringLiteral("/__sandbox/faults"), rule).toObject().contains("id"));
    }
    void clearFaults() { control(base(), "DELETE", QStringLiteral("/__sandbox/faults")); }
    void clearLog() { control(base(), "DELETE", QStringLiteral("/__sandbox/requests")); }
    int countRequests(const QString& method, const QString& pathPattern) {
        const QRegularExpression pattern(pathPattern);
        int n = 0;
        for (const QJsonValue& entry :
             control(base(), "GET", QStringLiteral("/__sandbox/requests")).toArray()) {
            const QJsonObject e = entry.toObject();
            n += e.value("method").toString() == method &&
                 pattern.match(e.value("path").toString()).hasMatch();
        }
        return n;
    }

    // A profile whose program refreshes every second and gives every request three seconds.
    static Profile& fastProfile(Profile& profile) {
        profile.setVariable(QStringLiteral("TOLLVANE_DEV_REFRESH_INTERVAL_MS"), QStringLiteral("1000"));
        profile.setVariable(QStringLiteral("TOLLVANE_DEV_REQUEST_LIMIT_MS"), QStringLiteral("3000"));
        return profile;
    }

    void signInWithCode(App& app, const QString& email) {
        QVERIFY(app.waitShown("input-email", LONG_WAIT_MS));
        QVERIFY(app.set("input-email", "text", email));
        QVERIFY(app.key("Return"));
        QVERIFY(app.click("btn-send-code"));
        QVERIFY(app.waitShown("input-code", LONG_WAIT_MS));
        QVERIFY(app.set("input-code", "text", "246810"));
        QVERIFY(app.click("btn-verify-code"));
        QVERIFY(app.waitShown("tab-Incidents", LONG_WAIT_MS));
    }

    // Signed in as responder@ with the critical alert on the Incidents tab, the log cleared.
    void openInbox(App& app) {
        QVERIFY(app.connect());
        signInWithCode(app, QStringLiteral("responder@acme.example"));
        QVERIFY(app.click("tab-Incidents"));
        QVERIFY(app.waitShown("incident-row-al_1042", LONG_WAIT_MS));
        clearLog();
    }

    QString bannerMessage(App& app) { return app.read("home-error-banner", "message").toString(); }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<Sandbox>();
        QVERIFY2(m_sandbox->running(), "the sandbox did not start");
    }

    void init() {
        QVERIFY(control(base(), "POST", QStringLiteral("/__sandbox/reset"),
                        QJsonObject{{"seed", "demo"}, {"keepSessions", true}})
                    .isObject());
    }

    void cleanupTestCase() { m_sandbox.reset(); }

    // The feed fails: the banner says why, the rows stay, and only an answer that never came (or
    // could not be read) counts as offline. The first good refresh takes both away.
    void feedFailuresKeepTheRows_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("banner"); // a pattern the banner's text matches
        QTest::addColumn<bool>("offline");
        QTest::newRow("500 with an HTML page")
            << QJsonObject{{"status", 500}, {"body", "<html>Oops</html>"}} << "HTTP 500" << false;
        QTest::newRow("malformed body") << QJsonObject{{"malformed", true}} << "could not be read" << true;
        // Cut short, the answer either breaks the connection or cannot be read: never an empty feed.
        QTest::newRow("truncated body")
            << QJsonObject{{"truncate", true}} << "127\\.0\\.0\\.1|could not be read" << true;
    }
    void feedFailuresKeepTheRows() {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, banner);
        QFETCH(bool, offline);
        Profile profile;
        App app(fastProfile(profile), base());
        openInbox(app);

        fault.insert("path", "/v1/mobile/home");
        addFault(fault);
        QVERIFY(app.click("tab-Home"));
        QTRY_VERIFY_WITH_TIMEOUT(app.shown("home-error-banner"), LONG_WAIT_MS);
        QVERIFY2(bannerMessage(app).contains(QRegularExpression(banner)), qPrintable(bannerMessage(app)));
        QTest::qWait(2500); // more failed refreshes
        QCOMPARE(app.shown("offline-bar"), offline);
        if (offline) {
            const QString text = app.read("offline-bar-text", "text").toString();
            QVERIFY2(text.startsWith(QString::fromUtf8("Offline — showing incidents as of ")),
                     qPrintable(text));
        }
        QVERIFY(app.click("tab-Incidents"));
        QVERIFY(app.waitShown("incident-row-al_1042", LONG_WAIT_MS));
        QCOMPARE(app.shown("offline-bar"), offline); // on every screen, not only Home
        QCOMPARE(app.process().state(), QProcess::Running);

        clearFaults();
        QTRY_VERIFY_WITH_TIMEOUT(!app.shown("offline-bar"), LONG_WAIT_MS);
        QVERIFY(app.click("tab-Home"));
        QTRY_VERIFY_WITH_TIMEOUT(!app.shown("home-error-banner"), LONG_WAIT_MS);
    }

    // The connection drops under an acknowledgement: the detail says it failed, and the action
    // reached the service exactly once (it is never sent again by itself).
    void droppedAcknowledgeIsSentOnce() {
        Profile profile;
        App app(fastProfile(profile), base());
        openInbox(app);
        addFault(
            QJsonObject{{"method", "POST"}, {"path", "/v1/mobile/incidents/*/acknowledge"}, {"drop", true}});
        QVERIFY(app.click("incident-row-al_1042"));
        QVERIFY(app.click("btn-detail-acknowledge")); // the detail acknowledges without asking
        QTRY_VERIFY_WITH_TIMEOUT(app.shown("detail-error"), LONG_WAIT_MS);
        QTest::qWait(1500);
        QCOMPARE(countRequests("POST", "/acknowledge$"), 1);
        QCOMPARE(app.process().state(), QProcess::Running);
    }

    // A single 401 is confirmed with /v1/me and signs nobody out; a revoked session is confirmed
    // once and ends on the sign-in screen.
    void unauthorizedOnceVersusRevoked() {
        Profile profile;
        App app(fastProfile(profile), base());
        openInbox(app);
        addFault(QJsonObject{{"path", "/v1/mobile/home"}, {"status", 401}, {"times", 1}});
        QTRY_VERIFY_WITH_TIMEOUT(countRequests("GET", "^/v1/me$") == 1, LONG_WAIT_MS);
        QTest::qWait(2500); // refreshes go on
        QVERIFY(app.shown("tab-Incidents"));
        QVERIFY(!app.shown("signin-screen"));
        QCOMPARE(countRequests("GET", "^/v1/me$"), 1);
        QCOMPARE(countRequests("POST", "^/v1/auth/logout$"), 0);

        clearLog();
        QVERIFY(control(base(), "POST", QStringLiteral("/__sandbox/revoke"),
                        QJsonObject{{"email", "responder@acme.example"}})
                    .isObject());
        QVERIFY(app.waitShown("signin-screen", LONG_WAIT_MS));
        QTest::qWait(1500);
        QCOMPARE(countRequests("GET", "^/v1/me$"), 1);
        QVERIFY(!app.shown("tab-Incidents"));
    }

    // Another workspace while the feed fails: nothing of the first one stays on screen.
    void workspaceSwitchWhileTheFeedFails() {
        Profile profile;
        App app(fastProfile(profile), base());
        openInbox(app);
        addFault(QJsonObject{{"path", "/v1/mobile/home"}, {"status", 503}});
        QVERIFY(app.click("workspace-switcher"));
        QVERIFY(app.click("org-option-acme-staging"));
        QTRY_COMPARE_WITH_TIMEOUT(app.read("workspace-name", "text").toString(),
                                  QStringLiteral("Acme Staging"), LONG_WAIT_MS);
        QTest::qWait(2500);
        QVERIFY(!app.shown("incident-row-al_1042"));
        QCOMPARE(app.read("incident-list", "count").toInt(), 0);
        QVERIFY(app.click("tab-Home"));
        QTRY_VERIFY_WITH_TIMEOUT(bannerMessage(app).contains("HTTP 503") ||
                                     bannerMessage(app).contains("Injected fault (HTTP 503)"),
                                 LONG_WAIT_MS);
    }

    // One account signs out and another signs in while the feed fails: none of the first account's
    // rows (nor its offline copy) shows for the second.
    void nextAccountSeesNothingOfTheFirst() {
        Profile profile;
        App app(fastProfile(profile), base());
        openInbox(app);
        QTest::qWait(1500); // the offline copy of the first account is written
        QVERIFY(app.click("tab-You"));
        QVERIFY(app.click("you-tool-settings"));
        QVERIFY(app.click("btn-sign-out"));
        QVERIFY(app.click("btn-confirm-accept"));
        QVERIFY(app.waitShown("signin-screen", LONG_WAIT_MS));

        addFault(QJsonObject{{"path", "/v1/mobile/home"}, {"status", 500}});
        signInWithCode(app, QStringLiteral("viewer@acme.example"));
        QVERIFY(app.click("tab-Incidents"));
        QVERIFY(app.waitShown("incident-inbox-screen", LONG_WAIT_MS));
        QTest::qWait(2500);
        QVERIFY(!app.shown("incident-row-al_1042"));
        QCOMPARE(app.read("incident-list", "count").toInt(), 0);
    }

    // An answer far above the size cap fails as an error and is never read into memory.
    void oversizedAnswerIsRefused() {
        Profile profile;
        App app(fastProfile(profile), base());
        openInbox(app);
        QTest::qWait(1500);
        const qint64 before = residentKiB(app.process().processId());
        QVERIFY(before > 0);
        addFault(QJsonObject{{"path", "/v1/mobile/home"}, {"oversizeBytes", 48 * 1024 * 1024}});
        QVERIFY(app.click("tab-Home"));
        QTRY_VERIFY_WITH_TIMEOUT(bannerMessage(app).contains("is larger than 16 MB and was not read"),
                                 LONG_WAIT_MS);
        QTest::qWait(3000); // several more refused answers
        const qint64 after = residentKiB(app.process().processId());
        // Far less than one such answer (48 MiB), let alone several. Not under the sanitizers: their
        // quarantine keeps freed memory resident, so the figure says nothing there.
#ifndef TOLLVANE_SANITIZED_BUILD
        QVERIFY2(after - before < 24 * 1024,
                 qPrintable(QStringLiteral("%1 KiB -> %2 KiB").arg(before).arg(after)));
#else
        Q_UNUSED(after)
#endif
        QVERIFY(app.click("tab-Incidents"));
        QVERIFY(app.waitShown("incident-row-al_1042", LONG_WAIT_MS));
        QCOMPARE(app.process().state(), QProcess::Running);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestFaultMatrix)
#include "tst_fault_matrix.moc"
