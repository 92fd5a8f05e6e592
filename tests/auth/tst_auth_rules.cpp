// Tables for the pure rules of sign-in and single sign-on.

#include <test_main.h>

#include <link_trust.h>
#include <sign_in_rules.h>
#include <single_sign_on.h>

#include <QRegularExpression>
#include <QtTest>

using namespace tollvane;
using namespace tollvane::auth;

// Registers the optional routing, the policy and the button inputs as metatypes, so QTest data
// columns can carry them.
Q_DECLARE_METATYPE(std::optional<client::SsoRouting>)
Q_DECLARE_METATYPE(SignInPolicy)
Q_DECLARE_METATYPE(PrimaryButtonInputs)

namespace {

// Builds one provider entry for a routing row; orgRouted is false unless given.
client::SsoProviderRouting provider(bool enabled, std::optional<QString> label, bool orgRouted = false) {
    client::SsoProviderRouting routing;
    routing.enabled = enabled;
    routing.label = std::move(label);
    routing.orgRouted = orgRouted;
    return routing;
}

// Inputs for the authentication step with a fixed valid address. Mode, code, password and codeSent
// vary per row.
PrimaryButtonInputs authStep(AuthMode mode, QString code = {}, QString password = {}, bool codeSent = false) {
    PrimaryButtonInputs in;
    in.step = SignInStep::Auth;
    in.mode = mode;
    in.email = QStringLiteral("ops@acme.example");
    in.code = std::move(code);
    in.password = std::move(password);
    in.codeSent = codeSent;
    return in;
}

// kState is 32 characters, the length pkceSessionShape expects of a generated state; ssoCallback
// derives its changed and shortened states from it.
const char kState[] = "abcdefghijklmnopqrstuvwxyz012345";
// kTicket is 33 characters, so cutting it to 31 in ssoCallback is enough to change the outcome to
// malformed.
const char kTicket[] = "TICKET_abcdefghijklmnopqrstuvwxyz";

} // namespace

class TestAuthRules : public QObject {
    Q_OBJECT

private slots:
    void emailCheck_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "ops@acme.example" << true;
        // Outer blanks (a tab included) and capitals are accepted, while a blank inside the
        // address is not, so only the ends are trimmed.
        QTest::newRow("blanks and capitals around") << "  Ops@ACME.example \t" << true;
        QTest::newRow("no dot after the at sign") << "ops@localhost" << false;
        QTest::newRow("two at signs") << "a@b@c.d" << false;
        QTest::newRow("blank inside") << "o ps@acme.example" << false;
        QTest::newRow("nothing before the at sign") << "@acme.example" << false;
        QTest::newRow("empty last part") << "ops@acme." << false;
        QTest::newRow("empty") << "" << false;
    }
    void emailCheck() {
        QFETCH(QString, email);
        QFETCH(bool, valid);
        QCOMPARE(isValidEmail(email), valid);
    }

    // The first four rows keep default inputs apart from the email and busy flag, so they test the
    // address step. The rest go through authStep.
    void primaryButton_data() {
        QTest::addColumn<PrimaryButtonInputs>("inputs");
        QTest::addColumn<bool>("enabled");
        PrimaryButtonInputs email;
        email.email = QStringLiteral(" ops@acme.example ");
        QTest::newRow("address step, valid") << email << true;
        PrimaryButtonInputs busy = email;
        busy.busy = true;
        QTest::newRow("address step, busy") << busy << false;
        PrimaryButtonInputs ssoBusy = authStep(AuthMode::Code);
        ssoBusy.ssoBusy = true;
        // A running single sign-on disables the button even at the auth step with no code sent.
        QTest::newRow("sso running") << ssoBusy << false;
        PrimaryButtonInputs invalid = email;
        invalid.email = QStringLiteral("ops@acme");
        QTest::newRow("address step, invalid") << invalid << false;
        // With codeSent false the code is not checked, so an empty code still leaves the button
        // enabled.
        QTest::newRow("code not sent yet") << authStep(AuthMode::Code) << true;
        QTest::newRow("five characters") << authStep(AuthMode::Code, "12345", {}, true) << false;
        // Any six characters pass, a hyphen and an inner blank included, so digits are not
        // required; " 123456" shows that outer blanks are trimmed before counting.
        QTest::newRow("any six characters") << authStep(AuthMode::Code, "ab-d e", {}, true) << true;
        QTest::newRow("six after trimming") << authStep(AuthMode::Code, " 123456", {}, true) << true;
        QTest::newRow("empty password") << authStep(AuthMode::Password) << false;
        // A password of one blank enables the button, so passwords are not trimmed, unlike codes
        // and addresses.
        QTest::newRow("password of one space") << authStep(AuthMode::Password, {}, " ") << true;
    }
    void primaryButton() {
        QFETCH(PrimaryButtonInputs, inputs);
        QFETCH(bool, enabled);
        QCOMPARE(primaryButtonEnabled(inputs), enabled);
    }

    void initials_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("initials");
        // The local part is split at runs of separators. Two pieces give the first letter of each,
        // and one piece gives its first two letters, upper-cased.
        QTest::newRow("two pieces") << "john.doe@acme.example"
                                    << "JD";
        QTest::newRow("one piece") << "john@acme.example"
                                   << "JO";
        QTest::newRow("runs of separators") << "__ana--maria@x.y"
                                            << "AM";
        // An empty or blank local part gives "?". A one-letter local part gives that single
        // letter.
        QTest::newRow("no local part") << "@acme.example"
                                       << "?";
        QTest::newRow("blank local part") << "  @acme.example"
                                          << "?";
        QTest::newRow("one letter") << "q@acme.example"
                                    << "Q";
    }
    void initials() {
        QFETCH(QString, email);
        QFETCH(QString, initials);
        QCOMPARE(userInitials(email), initials);
    }

    // A blank name falls back to "W"; otherwise the first non-blank character is upper-cased.
    void workspaceInitials() {
        QCOMPARE(workspaceInitial(QStringLiteral("   ")), QStringLiteral("W"));
        QCOMPARE(workspaceInitial(QStringLiteral(" acme Production")), QStringLiteral("A"));
    }

    void planLabel_data() {
        QTest::addColumn<std::optional<QString>>("effective");
        QTest::addColumn<std::optional<QString>>("plan");
        QTest::addColumn<QString>("label");
        using S = std::optional<QString>;
        // "team" maps to Business, and the effective plan is used over plan. Other values keep
        // their words with only the first letter upper-case: "ENTERPRISE" becomes "Enterprise" and
        // "growth plus" becomes "Growth plus".
        QTest::newRow("team is Business") << S() << S("team") << "Business";
        QTest::newRow("effective plan wins") << S("ENTERPRISE") << S("free") << "Enterprise";
        QTest::newRow("neither") << S() << S() << "Free";
        QTest::newRow("starter") << S("Starter") << S() << "Starter";
        QTest::newRow("other value") << S("growth plus") << S() << "Growth plus";
    }
    void planLabel() {
        QFETCH(std::optional<QString>, effective);
        QFETCH(std::optional<QString>, plan);
        QFETCH(QString, label);
        QCOMPARE(formatPlanLabel(effective, plan), label);
    }

    // With no membership at all the label is "-", not "Free".
    void planLabelWithoutMembership() { QCOMPARE(formatPlanLabel(std::nullopt), QStringLiteral("-")); }

    void profileBadge() {
        // Counts above 9 are capped as "9+", and zero gives no badge.
        QCOMPARE(profileBadgeText(12), std::optional<QString>(QStringLiteral("9+")));
        QCOMPARE(profileBadgeText(9), std::optional<QString>(QStringLiteral("9")));
        QCOMPARE(profileBadgeText(1), std::optional<QString>(QStringLiteral("1")));
        QCOMPARE(profileBadgeText(0), std::nullopt);
    }

    void authCodeLink_data() {
        QTest::addColumn<QString>("linkEmail");
        QTest::addColumn<bool>("hasPending");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<bool>("accepted");
        // Ages are in milliseconds, and the 15-minute window is inclusive: 15 minutes is accepted,
        // 16 is not.
        const qint64 minute = 60000;
        QTest::newRow("other letter case, 14 minutes") << "  OPS@Acme.Example" << true << 14 * minute << true;
        QTest::newRow("exactly 15 minutes") << "ops@acme.example" << true << 15 * minute << true;
        QTest::newRow("16 minutes") << "ops@acme.example" << true << 16 * minute << false;
        QTest::newRow("no code requested here") << "ops@acme.example" << false << qint64(0) << false;
        // A request dated one millisecond after now is rejected, so a negative age never counts as
        // fresh.
        QTest::newRow("requested in the future") << "ops@acme.example" << true << qint64(-1) << false;
        QTest::newRow("other address") << "dev@acme.example" << true << minute << false;
    }
    void authCodeLink() {
        QFETCH(QString, linkEmail);
        QFETCH(bool, hasPending);
        QFETCH(qint64, age);
        QFETCH(bool, accepted);
        // A fixed request time keeps age as the only thing that varies between rows.
        const qint64 requestedAt = 1'700'000'000'000;
        std::optional<PendingSignIn> pending;
        if (hasPending)
            pending = PendingSignIn{QStringLiteral("Ops@acme.example"), requestedAt};
        QCOMPARE(acceptAuthCodeLink(core::AuthCodeDeepLink{linkEmail, QStringLiteral("246810")}, pending,
                                    requestedAt + age),
                 accepted);
    }

    void pendingSignInRecord_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::newRow("as written") << PendingSignIn{"Ops@acme.example", 42}.toJsonText() << true;
        // A time written as text is rejected rather than converted.
        QTest::newRow("time as text") << R"({"email":"a@b.c","requestedAt":"42"})" << false;
        QTest::newRow("email missing") << R"({"requestedAt":42})" << false;
        QTest::newRow("not JSON") << "garbage" << false;
    }
    void pendingSignInRecord() {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        const auto record = PendingSignIn::fromJsonText(text);
        QCOMPARE(record.has_value(), readable);
        if (record) {
            // Only the "as written" row reads back, so its fields are checked against what
            // toJsonText was given.
            QCOMPARE(record->email, QStringLiteral("Ops@acme.example"));
            QCOMPARE(record->requestedAt, 42);
        }
    }

    void policy_data() {
        QTest::addColumn<std::optional<client::SsoRouting>>("routing");
        QTest::addColumn<SignInPolicy>("expected");
        // Without a routing answer the policy is the default one, with no domain and no SSO
        // options.
        QTest::newRow("no answer") << std::optional<client::SsoRouting>() << SignInPolicy{};

        client::SsoRouting both;
        both.domain = QStringLiteral("acme.example");
        both.domainRouted = true;
        // A blank SAML label is replaced by "SAML SSO", and the OIDC label is trimmed. With both
        // enabled and the domain routed, SAML is primary and OIDC secondary under sso_optional.
        both.saml = provider(true, QStringLiteral("  "));
        both.oidc = provider(true, QStringLiteral(" Google Workspace "));
        SignInPolicy bothPolicy;
        bothPolicy.mode = QStringLiteral("sso_optional");
        bothPolicy.domain = QStringLiteral("acme.example");
        bothPolicy.primarySso = SsoOption{QStringLiteral("saml"), QStringLiteral("SAML SSO")};
        bothPolicy.secondarySso = SsoOption{QStringLiteral("oidc"), QStringLiteral("Google Workspace")};
        QTest::newRow("both providers, blank SAML label") << std::optional(both) << bothPolicy;

        client::SsoRouting requiredNoProvider;
        requiredNoProvider.domain = QStringLiteral("sso.example");
        requiredNoProvider.ssoRequiredForDomain = true;
        // Required for the domain but with its only provider disabled, the result is the default
        // mode, keeping only the domain.
        requiredNoProvider.saml = provider(false, QStringLiteral("Okta"));
        SignInPolicy standardWithDomain;
        standardWithDomain.domain = QStringLiteral("sso.example");
        QTest::newRow("required but nothing enabled")
            << std::optional(requiredNoProvider) << standardWithDomain;

        client::SsoRouting orgRouted;
        // An unlabelled OIDC provider routed by organization becomes "Company SSO" under
        // sso_optional, with no domain.
        orgRouted.oidc = provider(true, std::nullopt, true);
        SignInPolicy orgRoutedPolicy;
        orgRoutedPolicy.mode = QStringLiteral("sso_optional");
        orgRoutedPolicy.primarySso = SsoOption{QStringLiteral("oidc"), QStringLiteral("Company SSO")};
        QTest::newRow("oidc routed by workspace") << std::optional(orgRouted) << orgRoutedPolicy;

        client::SsoRouting enforced;
        enforced.domain = QStringLiteral("sso.example");
        enforced.ssoRequiredForDomain = true;
        // Required and enabled gives sso_enforced, which also allows the break-glass password.
        enforced.saml = provider(true, QStringLiteral("Acme Okta"));
        SignInPolicy enforcedPolicy;
        enforcedPolicy.mode = QStringLiteral("sso_enforced");
        enforcedPolicy.domain = QStringLiteral("sso.example");
        enforcedPolicy.primarySso = SsoOption{QStringLiteral("saml"), QStringLiteral("Acme Okta")};
        enforcedPolicy.allowBreakGlassPassword = true;
        QTest::newRow("enforced") << std::optional(enforced) << enforcedPolicy;

        client::SsoRouting unrouted;
        unrouted.domain = QStringLiteral("acme.example");
        // Enabled but neither required nor routed by domain or organization gives the default mode
        // with the domain only.
        unrouted.saml = provider(true, QStringLiteral("Okta"));
        SignInPolicy unroutedPolicy;
        unroutedPolicy.domain = QStringLiteral("acme.example");
        QTest::newRow("enabled but neither required nor routed") << std::optional(unrouted) << unroutedPolicy;
    }
    void policy() {
        QFETCH(std::optional<client::SsoRouting>, routing);
        QFETCH(SignInPolicy, expected);
        // Fields are compared one by one; the SSO options are compared with == inside QVERIFY.
        const SignInPolicy policy = resolveSignInPolicy(routing);
        QCOMPARE(policy.mode, expected.mode);
        QCOMPARE(policy.domain, expected.domain);
        QVERIFY(policy.primarySso == expected.primarySso);
        QVERIFY(policy.secondarySso == expected.secondarySso);
        QCOMPARE(policy.allowBreakGlassPassword, expected.allowBreakGlassPassword);
    }

    void redirectUri_data() {
        QTest::addColumn<std::optional<QString>>("configured");
        QTest::addColumn<QString>("expected");
        using S = std::optional<QString>;
        const QString web = QStringLiteral("https://") + core::AUTH_APP_LINK_HOSTS.value(0) + "/app/auth";
        QTest::newRow("none") << S() << "vesperline://auth/sso";
        QTest::newRow("allowed web address, padded") << S(" " + web + " ") << web;
        QTest::newRow("unknown host") << S("https://evil.example/app/auth") << "vesperline://auth/sso";
        QTest::newRow("allowed host, other path") << S(web + "/x") << "vesperline://auth/sso";
    }
    void redirectUri() {
        QFETCH(std::optional<QString>, configured);
        QFETCH(QString, expected);
        QCOMPARE(resolveMobileSsoRedirectUri(configured), expected);
    }

    void pkceKnownPair() {
        // RFC 7636, appendix B.
        const unsigned char octets[] = {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                        125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                        191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
        // sizeof on the array gives all 32 bytes, and reinterpret_cast only relabels them as char
        // for QByteArray.
        const QString verifier =
            base64UrlEncode(QByteArray(reinterpret_cast<const char*>(octets), sizeof octets));
        QCOMPARE(verifier, QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"));
        QCOMPARE(computePkceS256Challenge(verifier),
                 QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        // Two bytes encode to "-_8" and one byte to "YQ": '-' and '_' stand in for '+' and '/',
        // and no '=' padding is added.
        QCOMPARE(base64UrlEncode(QByteArray("\xfb\xff", 2)), QStringLiteral("-_8"));
        QCOMPARE(base64UrlEncode(QByteArray("a")), QStringLiteral("YQ"));
        QCOMPARE(sha256Bytes("abc").toHex(),
                 QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    }

    void pkceSessionShape() {
        // The unpadded base64url alphabet that every generated field must stay within.
        static const QRegularExpression alphabet(QStringLiteral("^[A-Za-z0-9_-]+$"));
        QSet<QString> verifiers;
        for (int i = 0; i < 50; ++i) {
            // The email is trimmed and lower-cased, and with no provider given the session records
            // "auto".
            const PkceSession s = createPkceSession(QStringLiteral(" Ops@Acme.example "), std::nullopt, 7);
            QCOMPARE(s.codeVerifier.size(), 64);
            // A 43-character challenge is the unpadded base64url form of a 32-byte SHA-256 digest.
            QCOMPARE(s.codeChallenge.size(), 43);
            QCOMPARE(s.state.size(), 32);
            QVERIFY(alphabet.match(s.codeVerifier).hasMatch());
            QVERIFY(alphabet.match(s.codeChallenge).hasMatch());
            QVERIFY(alphabet.match(s.state).hasMatch());
            QCOMPARE(s.codeChallenge, computePkceS256Challenge(s.codeVerifier));
            QCOMPARE(s.email, QStringLiteral("ops@acme.example"));
            QCOMPARE(s.provider, QStringLiteral("auto"));
            verifiers.insert(s.codeVerifier);
        }
        // No two of the 50 verifiers repeat.
        QCOMPARE(verifiers.size(), 50);
    }

    void constantTime() {
        QVERIFY(constantTimeEqual(QStringLiteral("abc"), QStringLiteral("abc")));
        QVERIFY(!constantTimeEqual(QStringLiteral("abc"), QStringLiteral("abd")));
        QVERIFY(!constantTimeEqual(QStringLiteral("abc"), QStringLiteral("abcd")));
        // U+0161 and 'a' share the low byte 0x61, so a comparison of low bytes alone would call
        // them equal.
        QVERIFY(!constantTimeEqual(QStringLiteral("\u0161"), QStringLiteral("a"))); // differs above bit 8
    }

    void pendingSsoRecord_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        // The verifier holds a double quote, so reading back proves the written JSON escapes it.
        const PendingMobileSso record{"verifier\"quoted", kState, "ops@acme.example", "saml", 1234};
        QTest::newRow("as written") << record.toJsonText() << true;
        // A provider outside the known set, here "ldap", makes the whole record unreadable.
        QTest::newRow("unknown provider")
            << R"({"codeVerifier":"v","state":"s","email":"e","provider":"ldap","createdAt":1})" << false;
        QTest::newRow("time as text")
            << R"({"codeVerifier":"v","state":"s","email":"e","provider":"auto","createdAt":"1"})" << false;
        QTest::newRow("not JSON") << "{" << false;
    }
    void pendingSsoRecord() {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        const auto record = PendingMobileSso::fromJsonText(text);
        QCOMPARE(record.has_value(), readable);
        if (record) {
            QCOMPARE(record->codeVerifier, QStringLiteral("verifier\"quoted"));
            QCOMPARE(record->createdAt, 1234);
            // Only the "as written" row reaches here. Its text must list codeVerifier before state
            // and provider before createdAt.
            QVERIFY(text.indexOf("codeVerifier") < text.indexOf("\"state\""));
            QVERIFY(text.indexOf("provider") < text.indexOf("createdAt"));
        }
    }

    void ssoCallback_data() {
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("hasPending");
        QTest::addColumn<qint64>("age");
        QTest::addColumn<QString>("result"); // reason code, or "ok"
        const QString state = kState;
        QString lastDiffers = state;
        // Changes only the last character, so a comparison that stopped early would still see the
        // states as equal.
        lastDiffers.back() = QLatin1Char('6');
        // The SSO window is 600 seconds inclusive: 600000 ms passes and 601000 ms is expired. A
        // negative age also counts as expired.
        QTest::newRow("matching, 10 minutes") << kTicket << state << true << qint64(600000) << "ok";
        QTest::newRow("601 seconds") << kTicket << state << true << qint64(601000) << "expired";
        QTest::newRow("created in the future") << kTicket << state << true << qint64(-1) << "expired";
        QTest::newRow("last character of state differs")
            << kTicket << lastDiffers << true << qint64(1) << "state_mismatch";
        QTest::newRow("31-character ticket")
            << QString(kTicket).left(31) << state << true << qint64(1) << "malformed_callback";
        // Replacing the first character with a dot keeps the length but makes the ticket
        // malformed, so characters are checked as well as length.
        QTest::newRow("ticket with a dot")
            << QString(kTicket).replace(0, 1, ".") << state << true << qint64(1) << "malformed_callback";
        // A 15-character state is reported as malformed, not as a mismatch, so shape is checked
        // before the states are compared.
        QTest::newRow("short state") << kTicket << state.left(15) << true << qint64(1)
                                     << "malformed_callback";
        // With nothing pending a well-formed link still fails, as no_pending_sso.
        QTest::newRow("nothing pending") << kTicket << state << false << qint64(1) << "no_pending_sso";
    }
    void ssoCallback() {
        QFETCH(QString, ticket);
        QFETCH(QString, state);
        QFETCH(bool, hasPending);
        QFETCH(qint64, age);
        QFETCH(QString, result);
        const qint64 createdAt = 1'700'000'000'000;
        std::optional<PendingMobileSso> pending;
        if (hasPending)
            pending = PendingMobileSso{"v", kState, "ops@acme.example", "saml", createdAt};
        const auto validation =
            validatePendingSsoCallback(core::SsoTicketDeepLink{ticket, state}, pending, createdAt + age);
        // The result is a variant: a failure is mapped to its reason code and compared, and
        // success must match a row expecting "ok".
        if (const auto* failure = std::get_if<SsoCallbackFailure>(&validation))
            QCOMPARE(ssoCallbackFailureCode(*failure), result);
        else
            QCOMPARE(QStringLiteral("ok"), result);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestAuthRules)
#include "tst_auth_rules.moc"
