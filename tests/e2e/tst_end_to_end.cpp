// The real tollvane executable against the real sandbox executable, driven through the automation
// socket of a development build: start, e-mail code sign-in, and single sign-on completed by a
// second start that carries the identity provider's redirect link.
#include <test_main.h>

#include "e2e_processes.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using e2e::App;
using e2e::Profile;
using e2e::Sandbox;

namespace {

constexpr int LONG_WAIT_MS = 20000;

// What the browser would get from the identity provider's page: its redirect target.
QString followAuthorize(const QUrl& url) {
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!finished.wait(10000))
        return {};
    return QString::fromUtf8(reply->rawHeader("Location"));
}

// Restores the sandbox's demo records (earlier tests may have changed them).
bool resetSandbox(const QString& baseUrl) {
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(baseUrl + QStringLiteral("/__sandbox/reset")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    std::unique_ptr<QNetworkReply> reply(
        manager.post(request, QByteArray("{\"seed\":\"demo\",\"keepSessions\":true}")));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    return finished.wait(10000) && reply->error() == QNetworkReply::NoError;
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<Sandbox> m_sandbox;

    void signInWithCode(App& app, const QString& email) {
        QVERIFY(app.waitShown("input-email", LONG_WAIT_MS));
        QVERIFY(app.set("input-email", "text", email));
        QVERIFY(app.key("Return")); // Enter submits the focused form
        QVERIFY(app.click("btn-send-code"));
        QVERIFY(app.waitShown("input-code", LONG_WAIT_MS));
        QVERIFY(app.set("input-code", "text", "246810"));
        QVERIFY(app.click("btn-verify-code"));
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<Sandbox>();
        QVERIFY2(m_sandbox->running(), "the sandbox did not start");
    }

    void cleanupTestCase() { m_sandbox.reset(); }

    void startsOnTheSignInScreen() {
        Profile profile;
        App app(profile, m_sandbox->baseUrl());
        QVERIFY(app.connect());
        QVERIFY(app.waitShown("signin-screen", LONG_WAIT_MS));
        QTRY_VERIFY_WITH_TIMEOUT(app.read("input-email", "activeFocus").toBool(), LONG_WAIT_MS);
        QVERIFY(!app.shown("tab-Incidents"));
        // A hidden or unknown item is reported as not shown, and commands on it fail.
        QCOMPARE(app.find("no-such-item").value("exists").toBool(), false);
        QVERIFY(!app.set("no-such-item", "text", "x"));
    }

    void codeSignInEndsOnTheTabs() {
        Profile profile;
        App app(profile, m_sandbox->baseUrl());
        QVERIFY(app.connect());
        signInWithCode(app, "responder@acme.example");
        QVERIFY(app.waitShown("tab-Incidents", LONG_WAIT_MS));
        QTRY_COMPARE_WITH_TIMEOUT(app.read("workspace-name", "text").toString(),
                                  QStringLiteral("Acme Production"), LONG_WAIT_MS);
        QVERIFY(!app.shown("signin-screen"));
    }

    void singleSignOnCompletesThroughASecondStart() {
        Profile profile;
        App first(profile, m_sandbox->baseUrl());
        QVERIFY(first.connect());
        QVERIFY(first.waitShown("input-email", LONG_WAIT_MS));
        QVERIFY(first.set("input-email", "text", "lee@oidc.example"));
        QVERIFY(first.click("btn-continue-email"));
        QVERIFY(first.click("btn-sso-signin"));

        // The program handed the identity provider's page to the system browser.
        QTRY_COMPARE_WITH_TIMEOUT(profile.openedUrls().size(), 1, LONG_WAIT_MS);
        const QUrl authorize(profile.openedUrls().first());
        QVERIFY2(authorize.toString().startsWith(m_sandbox->baseUrl() + QStringLiteral("/sso/authorize")),
                 qPrintable(authorize.toString()));
        const QString link = followAuthorize(authorize);
        QVERIFY2(link.startsWith(QStringLiteral("vesperline://")), qPrintable(link));
        QVERIFY(QUrlQuery(QUrl(link)).hasQueryItem(QStringLiteral("sso_ticket")));

        // The operating system starts the program again with the link; that start hands it over.
        App second(profile, m_sandbox->baseUrl(), {link});
        QVERIFY(second.process().waitForFinished(LONG_WAIT_MS));
        QCOMPARE(second.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process().exitCode(), 0);

        QVERIFY(first.waitShown("tab-Home", LONG_WAIT_MS));
        QTRY_VERIFY_WITH_TIMEOUT(!first.read("workspace-name", "text").toString().isEmpty(), LONG_WAIT_MS);
        QCOMPARE(first.process().state(), QProcess::Running);
    }

    void acknowledgingByKeyboardLowersTheFiringCount() {
        QVERIFY(resetSandbox(m_sandbox->baseUrl()));
        Profile profile;
        App app(profile, m_sandbox->baseUrl());
        QVERIFY(app.connect());
        signInWithCode(app, "responder@acme.example");
        QVERIFY(app.click("tab-Incidents"));
        QVERIFY(app.waitShown("incident-inbox-screen", LONG_WAIT_MS));
        int firing = 0;
        QTRY_VERIFY_WITH_TIMEOUT((firing = app.read("inbox-stat-firing", "value").toInt()) > 0, LONG_WAIT_MS);
        const int acknowledged = app.read("inbox-stat-acked", "value").toInt();

        // Down selects the top incident (the critical alert of the demo records), A acknowledges it
        // once the confirmation is accepted.
        QVERIFY(app.key("Down"));
        QVERIFY(app.key("A"));
        QVERIFY(app.click("btn-confirm-accept"));
        QTRY_COMPARE_WITH_TIMEOUT(app.read("inbox-stat-firing", "value").toInt(), firing - 1, LONG_WAIT_MS);
        QCOMPARE(app.read("inbox-stat-acked", "value").toInt(), acknowledged + 1);
        QVERIFY(!app.shown("btn-confirm-accept"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_end_to_end.moc"
