// The sign-in and two-factor controllers against the in-process sandbox, through the real root.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <app_context.h>
#include <auth_services.h>
#include <external_url.h>
#include <key_value_store.h>
#include <mfa_controller.h>
#include <secure_store.h>
#include <sign_in_controller.h>
#include <stored_session.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QtTest>

using namespace tollvane;
using namespace tollvane::auth;
using sandbox_fixture::SandboxFixture;

// Drives SignInController and MfaController directly, with no QML, against a root built for each
// test on in-memory stores and a test clock. Results are read from controller state, the gate
// view, the session and the sandbox's request log.
class TestSignInFlow : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // Recreated in each init, so PENDING_SIGN_IN_KEY and the other records never carry over
    // between tests.
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<core::AppContext> m_root;
    // Test clock in milliseconds, given to both the root and the auth services. Tests move it
    // forward by hand, for example by 601000 (601 s) in lateTicketIsRefused.
    qint64 m_clock = 1'700'000'000'000;
    QList<QUrl> m_opened;

    // The provider's page answers with a redirect to the program's link.
    QString followAuthorize(const QUrl& url) {
        QNetworkAccessManager manager;
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = manager.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        finished.wait(10000);
        reply->deleteLater();
        return QString::fromUtf8(reply->rawHeader("Location"));
    }

    // Requests the program sent to the service since the log was last cleared, by path suffix.
    int countRequests(const QString& pathSuffix) {
        int n = 0;
        for (const QJsonValue& entry : m_sandbox->requestLog())
            n += entry.toObject().value("path").toString().endsWith(pathSuffix) ? 1 : 0;
        return n;
    }

    // Asks the sandbox to delay the next request to path by ms, for one request only. This keeps
    // an action in flight long enough to act during it.
    void delayNext(const QString& path, int ms = 400) {
        m_sandbox->control("POST", "/__sandbox/faults",
                           QJsonObject{{"path", path}, {"delayMs", ms}, {"times", 1}});
    }

    // Returns a default-constructed link when the text does not parse as an SSO ticket link.
    // completeSsoTask then receives an empty ticket.
    static core::SsoTicketDeepLink ticketLink(const QString& text) {
        const auto parsed = core::parseVesperlineDeepLink(text);
        if (!parsed || !std::holds_alternative<core::SsoTicketDeepLink>(*parsed))
            return {};
        return std::get<core::SsoTicketDeepLink>(*parsed);
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        // Records each URL and reports success, so SSO starts are counted without opening a
        // browser.
        core::setSystemUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return true;
        });
    }

    // Session memory is cleared and the sandbox reset first. A root is then built on new stores
    // and the test clock, and its start is awaited in full. The auth services share the same
    // clock, and any pending second factor is dropped.
    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        options.clock = [this] { return m_clock; };
        m_root = std::make_unique<core::AppContext>(options);
        awaitTask(m_root->start());
        setAuthServices(AuthServices{m_root.get(), m_secure.get(), [this] { return m_clock; }});
        setPendingSecondFactor(std::nullopt);
        m_opened.clear();
    }

    void cleanup() {
        // Waits up to 15 s for the root to be idle, so tasks still running from late answers
        // finish before the services are cleared and the root is destroyed.
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000);
        setAuthServices({});
        m_root.reset();
    }

    // The address is trimmed before use, as the info text shows it without spaces. A 5-digit code
    // leaves the primary button disabled, and a 7-character entry is cut to its first six. After
    // verification the gate reaches the shell and the workspace name loads.
    void codeSignInReachesTheShell() {
        SignInController c;
        c.setEmail(QStringLiteral("  responder@acme.example "));
        awaitTask(c.continueWithEmailTask());
        QCOMPARE(c.step(), QStringLiteral("auth"));
        QCOMPARE(c.policyMode(), QStringLiteral("standard"));
        awaitTask(c.sendCodeTask());
        QCOMPARE(c.info(), QStringLiteral("We sent a 6-digit code to responder@acme.example."));
        QVERIFY(c.codeSent());
        c.setCode(QStringLiteral("24681"));
        QVERIFY(!c.primaryEnabled());
        c.setCode(QStringLiteral("2468109")); // the field keeps six characters
        QCOMPARE(c.code(), QStringLiteral("246810"));
        awaitTask(c.verifyCodeTask());
        QVERIFY(!c.busy());
        QTRY_COMPARE_WITH_TIMEOUT(m_root->gates()->view(), QStringLiteral("shell"), 10000);
        QCOMPARE(m_root->session()->userEmail(), QStringLiteral("responder@acme.example"));
        QTRY_COMPARE(m_root->session()->selectedOrgName(), QStringLiteral("Acme Production"));
        // A direct sign-in deletes the record of the requested code.
        QTRY_VERIFY(!awaitTask(m_secure->getItem(PENDING_SIGN_IN_KEY)).has_value());
    }

    // In the first row the code is sent and refused at verification. In the second the enforced
    // domain may refuse the send itself, in which case codeSent stays false and verification is
    // skipped.
    void failuresShowTheServiceMessageAndClearBusy_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong code") << "responder@acme.example"
                                    << "000000";
        QTest::newRow("enforced domain refuses codes") << "someone@sso.example"
                                                       << "246810";
    }
    void failuresShowTheServiceMessageAndClearBusy() {
        QFETCH(QString, email);
        QFETCH(QString, code);
        SignInController c;
        c.setEmail(email);
        awaitTask(c.continueWithEmailTask());
        // Forces the code mode so that both rows take the code path, including the enforced
        // domain.
        c.setAuthMode(QStringLiteral("code"));
        awaitTask(c.sendCodeTask());
        if (c.codeSent()) {
            c.setCode(code);
            awaitTask(c.verifyCodeTask());
        }
        QVERIFY(!c.error().isEmpty());
        QVERIFY(!c.busy());
        QCOMPARE(m_root->gates()->view(), QStringLiteral("signIn"));
    }

    // The screen runs one action at a time: whatever is pressed while the code is being sent
    // (another send, Enter, the address step's button, single sign-on) sends nothing.
    void pressesWhileSendingAreIgnored_data() {
        QTest::addColumn<QString>("press");
        QTest::newRow("send code again") << "sendCode";
        QTest::newRow("Enter in the field") << "submit";
        QTest::newRow("continue with e-mail") << "continueWithEmail";
        QTest::newRow("single sign-on") << "startSso";
    }
    // Sending the code is held by the delay. primaryEnabledChanged fires once as the screen turns
    // busy, and the second press comes during that busy time. Afterwards the log must show one
    // code request, no routing or SSO start, and no URL opened.
    void pressesWhileSendingAreIgnored() {
        QFETCH(QString, press);
        SignInController c;
        c.setEmail(QStringLiteral("responder@acme.example"));
        awaitTask(c.continueWithEmailTask());
        delayNext("/v1/auth/mobile/code");
        m_sandbox->control("DELETE", "/__sandbox/requests");
        QSignalSpy primary(&c, &SignInController::primaryEnabledChanged);
        c.sendCode();
        QVERIFY(c.busy());
        QVERIFY(!c.primaryEnabled());
        QCOMPARE(primary.size(), 1);
        if (press == QLatin1String("sendCode"))
            c.sendCode();
        else if (press == QLatin1String("submit"))
            c.submit();
        else if (press == QLatin1String("continueWithEmail"))
            c.continueWithEmail();
        else
            c.startSso(QStringLiteral("saml"));
        QTRY_VERIFY_WITH_TIMEOUT(!c.busy(), 10000);
        QCOMPARE(c.info(), QStringLiteral("We sent a 6-digit code to responder@acme.example."));
        QCOMPARE(c.step(), QStringLiteral("auth"));
        // Gives any request the ignored press might have queued time to reach the sandbox before
        // counting.
        QTest::qWait(50);
        QCOMPARE(countRequests("/v1/auth/mobile/code"), 1);
        QCOMPARE(countRequests("/routing"), 0);
        QCOMPARE(countRequests("/sso/start"), 0);
        QVERIFY(m_opened.isEmpty());
    }

    // A sign-in the service granted is taken even when its screen has gone meanwhile (the code or
    // the MFA token is spent), once; but never over a session that began meanwhile.
    void answerAfterTheScreenHasGone_data() {
        QTest::addColumn<bool>("secondFactor");
        QTest::addColumn<bool>("signedInMeanwhile");
        QTest::newRow("code: signs in") << false << false;
        QTest::newRow("code: the newer session stays") << false << true;
        QTest::newRow("second factor: signs in") << true << false;
        QTest::newRow("second factor: the newer session stays") << true << true;
    }
    // The controller is destroyed while its delayed verification is still out, and the answer must
    // still be applied. With signedInMeanwhile, another account signs in through the root before
    // that answer arrives. The spy then expects one signedInChanged in total, and the newer token
    // must stay.
    void answerAfterTheScreenHasGone() {
        QFETCH(bool, secondFactor);
        QFETCH(bool, signedInMeanwhile);
        const QString email =
            secondFactor ? QStringLiteral("mfa@acme.example") : QStringLiteral("responder@acme.example");
        auto c = std::make_unique<SignInController>();
        c->setEmail(email);
        awaitTask(c->continueWithEmailTask());
        if (secondFactor) {
            c->setAuthMode(QStringLiteral("password"));
            c->setPassword(QStringLiteral("correct-horse-battery"));
            awaitTask(c->passwordSignInTask());
            // For the mfa account, password sign-in leaves a pending second factor instead of a
            // session.
            QVERIFY(pendingSecondFactor().has_value());
            c.reset();
            auto mfa = std::make_unique<MfaController>();
            mfa->setCode(QStringLiteral("123456"));
            delayNext("/v1/auth/mfa/verify");
            mfa->verify();
            QVERIFY(mfa->busy());
            mfa.reset();
        } else {
            awaitTask(c->sendCodeTask());
            c->setCode(QStringLiteral("246810"));
            delayNext("/v1/auth/mobile/code");
            c->verifyCode();
            QVERIFY(c->busy());
            c.reset();
        }
        // Created after the controllers are gone but before any sign-in meanwhile, so it counts
        // both the newer sign-in and any taken from the late answer.
        QSignalSpy signedIn(m_root->session(), &core::SessionState::signedInChanged);
        std::optional<QString> newer;
        if (signedInMeanwhile) {
            awaitTask(m_root->completeSignIn(m_sandbox->issueSession("viewer@acme.example"),
                                             QStringLiteral("viewer@acme.example")));
            newer = m_root->session()->token();
        }
        // The answer has been handled once the spent record is gone.
        if (secondFactor)
            QTRY_VERIFY_WITH_TIMEOUT(!pendingSecondFactor().has_value(), 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(!awaitTask(m_secure->getItem(PENDING_SIGN_IN_KEY)).has_value(), 10000);
        QCOMPARE(signedIn.size(), 1);
        if (signedInMeanwhile) {
            QCOMPARE(m_root->session()->token(), newer);
            QCOMPARE(m_root->session()->userEmail(), QStringLiteral("viewer@acme.example"));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(m_root->gates()->view(), QStringLiteral("shell"), 10000);
            QCOMPARE(m_root->session()->userEmail(), email);
        }
    }

    // A 500 from routing falls back to the standard code mode. It leaves no error and clears busy.
    void routingFailureFallsBackSilently() {
        m_sandbox->control("POST", "/__sandbox/faults",
                           QJsonObject{{"path", "/v1/auth/sso/routing"}, {"status", 500}});
        SignInController c;
        c.setEmail(QStringLiteral("someone@sso.example"));
        awaitTask(c.continueWithEmailTask());
        QCOMPARE(c.step(), QStringLiteral("auth"));
        QCOMPARE(c.policyMode(), QStringLiteral("standard"));
        QCOMPARE(c.authMode(), QStringLiteral("code"));
        QVERIFY(c.error().isEmpty());
        QVERIFY(!c.busy());
    }

    // On an enforced domain, credentials stay hidden until toggleBreakGlass. The mode tabs stay
    // hidden even then. Password sign-in works without setting the password mode first.
    void enforcedPolicyAndBreakGlass() {
        SignInController c;
        c.setEmail(QStringLiteral("breakglass@sso.example"));
        awaitTask(c.continueWithEmailTask());
        QCOMPARE(c.policyMode(), QStringLiteral("sso_enforced"));
        QCOMPARE(c.primarySsoLabel(), QStringLiteral("Acme Okta"));
        QCOMPARE(c.enforcedText(), QStringLiteral("sso.example requires SSO via your identity provider."));
        QVERIFY(!c.showCredentials());
        c.toggleBreakGlass();
        QVERIFY(c.showCredentials());
        QVERIFY(!c.showTabs());
        c.setPassword(QStringLiteral("correct-horse-battery"));
        awaitTask(c.passwordSignInTask());
        QTRY_COMPARE_WITH_TIMEOUT(m_root->gates()->view(), QStringLiteral("shell"), 10000);
    }

    // The gate switches to mfa with the address kept for the prompt. A blank code cannot be
    // verified, and a wrong one sets an error and clears busy. Switching to recovery mode clears
    // both code and error, and the padded recovery code is still accepted.
    void passwordSignInWithSecondFactor() {
        SignInController c;
        c.setEmail(QStringLiteral("mfa@acme.example"));
        awaitTask(c.continueWithEmailTask());
        c.setAuthMode(QStringLiteral("password"));
        c.setPassword(QStringLiteral("correct-horse-battery"));
        awaitTask(c.passwordSignInTask());
        QCOMPARE(m_root->gates()->view(), QStringLiteral("mfa"));
        QCOMPARE(m_root->gates()->pendingMfaEmail(), QStringLiteral("mfa@acme.example"));

        MfaController mfa;
        QCOMPARE(mfa.prompt(),
                 QStringLiteral("Enter the 6-digit code from your authenticator app for mfa@acme.example."));
        mfa.setCode(QStringLiteral("   "));
        QVERIFY(!mfa.canVerify());
        mfa.setCode(QStringLiteral("999999"));
        awaitTask(mfa.verifyTask());
        QVERIFY(!mfa.error().isEmpty());
        QVERIFY(!mfa.busy());
        mfa.toggleRecoveryMode();
        QVERIFY(mfa.code().isEmpty());
        QVERIFY(mfa.error().isEmpty());
        mfa.setCode(QStringLiteral(" ABCD-EFGH "));
        awaitTask(mfa.verifyTask());
        QTRY_COMPARE_WITH_TIMEOUT(m_root->gates()->view(), QStringLiteral("shell"), 10000);
        QCOMPARE(m_root->session()->userEmail(), QStringLiteral("mfa@acme.example"));
    }

    // Cancelling from a pending second factor returns the gate to sign-in.
    void cancellingTheSecondFactorReturnsToSignIn() {
        m_root->gates()->setPendingMfa(QStringLiteral("mfa@acme.example"));
        MfaController mfa;
        mfa.cancel();
        QCOMPARE(m_root->gates()->view(), QStringLiteral("signIn"));
    }

    // The mixed-case address ends up lower-cased in the session. The info text uses the primary
    // provider's label. A second controller given the same link finds no pending record and gets
    // the expired text with ssoBusy cleared.
    void singleSignOnCompletesOnceFromTheTicketLink() {
        SignInController c;
        c.setEmail(QStringLiteral("Pat@sso.example"));
        awaitTask(c.continueWithEmailTask());
        awaitTask(c.startSsoTask(c.primarySsoProvider()));
        QVERIFY2(c.error().isEmpty(), qPrintable(c.error()));
        QCOMPARE(c.info(), QStringLiteral("Opening Acme Okta..."));
        QCOMPARE(m_opened.size(), 1);
        const QString link = followAuthorize(m_opened.first());
        QVERIFY2(link.startsWith(QStringLiteral("vesperline://auth/sso?")), qPrintable(link));

        // Validation runs on the program's clock: the same ticket 601 s late would be refused.
        c.handleLink(link);
        QTRY_COMPARE_WITH_TIMEOUT(m_root->gates()->view(), QStringLiteral("shell"), 10000);
        QCOMPARE(m_root->session()->userEmail(), QStringLiteral("pat@sso.example"));

        // The pending record is gone: the same link again is refused with the one text.
        SignInController again;
        awaitTask(again.completeSsoTask(ticketLink(link)));
        QCOMPARE(again.error(),
                 QStringLiteral("Sign-in session expired or did not match this device. Please start "
                                "SSO sign-in again."));
        QVERIFY(!again.ssoBusy());
    }

    void secondTicketWhileExchangingIsDropped() {
        SignInController c;
        c.setEmail(QStringLiteral("pat@sso.example"));
        awaitTask(c.continueWithEmailTask());
        awaitTask(c.startSsoTask(c.primarySsoProvider()));
        // The sandbox's redirect carries the ticket; m_opened.value(0) gives an empty URL rather
        // than asserting if nothing was opened.
        const QString link = followAuthorize(m_opened.value(0));
        m_sandbox->control(
            "POST", "/__sandbox/faults",
            QJsonObject{{"path", "/v1/auth/mobile/sso/exchange"}, {"delayMs", 300}, {"times", 1}});
        m_sandbox->control("DELETE", "/__sandbox/requests");
        // The exchange is delayed 300 ms, so the second handleLink arrives while the first is in
        // flight. It must add no exchange and no error.
        c.handleLink(link);
        c.handleLink(link); // arrives while the first is being exchanged
        QTRY_COMPARE_WITH_TIMEOUT(m_root->gates()->view(), QStringLiteral("shell"), 10000);
        QVERIFY(c.error().isEmpty());
        int exchanges = 0;
        for (const QJsonValue& entry : m_sandbox->requestLog())
            exchanges += entry.toObject().value("path").toString().endsWith("/exchange") ? 1 : 0;
        QCOMPARE(exchanges, 1);
    }

    // A ticket that arrives while another action runs is not lost: it is completed after it.
    void ticketWhileAnotherActionRunsIsCompletedAfterIt() {
        SignInController c;
        c.setEmail(QStringLiteral("pat@sso.example"));
        awaitTask(c.continueWithEmailTask());
        awaitTask(c.startSsoTask(c.primarySsoProvider()));
        const QString link = followAuthorize(m_opened.value(0));
        delayNext("/v1/auth/mobile/code");
        m_sandbox->control("DELETE", "/__sandbox/requests");
        c.sendCode(); // the enforced domain refuses it, late
        QVERIFY(c.busy());
        c.handleLink(link);
        QVERIFY(!c.ssoBusy()); // held
        QTRY_COMPARE_WITH_TIMEOUT(m_root->gates()->view(), QStringLiteral("shell"), 10000);
        QCOMPARE(m_root->session()->userEmail(), QStringLiteral("pat@sso.example"));
        QStringList order;
        for (const QJsonValue& entry : m_sandbox->requestLog()) {
            const QString path = entry.toObject().value("path").toString();
            if (path.endsWith("/v1/auth/mobile/code") || path.endsWith("/exchange"))
                order.append(path.section('/', -1));
        }
        QCOMPARE(order, QStringList({"code", "exchange"}));
    }

    void lateTicketIsRefused() {
        SignInController c;
        c.setEmail(QStringLiteral("pat@sso.example"));
        awaitTask(c.continueWithEmailTask());
        awaitTask(c.startSsoTask(c.primarySsoProvider()));
        const QString link = followAuthorize(m_opened.value(0));
        // Moves the clock 601 s past the ticket, the lateness the note in
        // singleSignOnCompletesOnceFromTheTicketLink calls refused. The refusal happens before any
        // exchange request.
        m_clock += 601000;
        awaitTask(c.completeSsoTask(ticketLink(link)));
        QVERIFY(c.error().startsWith(QStringLiteral("Sign-in session expired")));
        QCOMPARE(m_root->gates()->view(), QStringLiteral("signIn"));
        // Nothing was exchanged.
        for (const QJsonValue& entry : m_sandbox->requestLog())
            QVERIFY(!entry.toObject().value("path").toString().contains("exchange"));
    }

    // A new controller takes the link from the stored record of the requested code. At 14 minutes
    // the upper-case address still matches, and the code is filled with codeSent set but not
    // submitted. At 16 minutes in total the link is refused and the step stays at email.
    void authCodeLinkFillsTheFormOnlyForTheRequester() {
        SignInController c;
        c.setEmail(QStringLiteral("responder@acme.example"));
        awaitTask(c.continueWithEmailTask());
        awaitTask(c.sendCodeTask());

        SignInController fresh;
        m_clock += 14 * 60000;
        awaitTask(fresh.acceptAuthCodeTask(core::AuthCodeDeepLink{"RESPONDER@acme.example", "246810"}));
        QCOMPARE(fresh.step(), QStringLiteral("auth"));
        QCOMPARE(fresh.code(), QStringLiteral("246810"));
        QVERIFY(fresh.codeSent());
        QCOMPARE(m_root->gates()->view(), QStringLiteral("signIn")); // nothing submitted

        SignInController late;
        m_clock += 2 * 60000;
        awaitTask(late.acceptAuthCodeTask(core::AuthCodeDeepLink{"responder@acme.example", "246810"}));
        QCOMPARE(late.step(), QStringLiteral("email"));
    }

    // The fault makes code verification answer 200 with status signed_in but no session. The
    // controller reports that a second factor is required, and the gate stays on sign-in.
    void signedInWithoutTokenAsksForSecondFactor() {
        SignInController c;
        c.setEmail(QStringLiteral("responder@acme.example"));
        awaitTask(c.continueWithEmailTask());
        awaitTask(c.sendCodeTask());
        m_sandbox->control("POST", "/__sandbox/faults",
                           QJsonObject{{"path", "/v1/auth/mobile/code"},
                                       {"status", 200},
                                       {"times", 1},
                                       {"body", QJsonObject{{"status", "signed_in"}}}});
        c.setCode(QStringLiteral("246810"));
        awaitTask(c.verifyCodeTask());
        QCOMPARE(c.error(), QStringLiteral("Two-factor verification required."));
        QCOMPARE(m_root->gates()->view(), QStringLiteral("signIn"));
    }
};

TOLLVANE_TEST_MAIN(TestSignInFlow)
#include "tst_sign_in_flow.moc"
