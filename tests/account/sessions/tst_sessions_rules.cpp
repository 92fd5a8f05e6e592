// The sessions, passkeys and billing rules as tables of situations: method labels and row texts,
// what each revocation asks and where it ends, the two-step headline, and the billing plan, note
// and console page by role.

#include <test_main.h>

#include <sessions_rules.h>

#include <QTest>

using namespace tollvane;
using namespace tollvane::account::sessions;

// Table-driven tests of the sessions, passkeys and billing rules. Each *_data slot declares
// columns and adds rows, and QtTest runs the slot of the same name once per row. There QFETCH
// reads a column and QTEST compares a value with the column of that name.
class TestSessionsRules : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a sign-in method, an address and whether the session is the current one, with
    // the title, subtitle and action texts it should produce. The device name is fixed as Pixel in
    // the test body.
    void sessionRows_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("action");
        // Worked example: the current session gets " · This device" after the device name and the
        // action "Sign out here". The known method mobile_code becomes "Mobile login code", joined
        // to the address by " · ".
        QTest::newRow("this device, code sign-in with an address")
            << "mobile_code"
            << "10.0.0.7" << true << "Pixel · This device"
            << "Mobile login code · 10.0.0.7"
            << "Sign out here";
        // With no address the subtitle is the method label alone, with no trailing separator. A
        // session that is not current gets "Revoke".
        QTest::newRow("another device, magic link, no address") << "link"
                                                                << "" << false << "Pixel"
                                                                << "Magic link"
                                                                << "Revoke";
        // A method with no known label is shown as its raw text.
        QTest::newRow("an unknown method shows itself") << "sso"
                                                        << "" << false << "Pixel"
                                                        << "sso"
                                                        << "Revoke";
        // An empty method falls back to "Sign-in", unlike the unknown method in the row above,
        // which shows itself.
        QTest::newRow("no method: Sign-in") << ""
                                            << "" << false << "Pixel"
                                            << "Sign-in"
                                            << "Revoke";
        QTest::newRow("password") << "password"
                                  << "" << false << "Pixel"
                                  << "Password"
                                  << "Revoke";
        QTest::newRow("passkey") << "passkey"
                                 << "" << false << "Pixel"
                                 << "Passkey"
                                 << "Revoke";
    }
    // Builds one session entry per row. The id, device name and last-seen time stay fixed, so only
    // the row's columns change the texts.
    void sessionRows() {
        QFETCH(QString, method);
        QFETCH(QString, ip);
        QFETCH(bool, current);
        client::SessionEntry entry;
        entry.id = QStringLiteral("17");
        entry.device = QStringLiteral("Pixel");
        entry.method = method;
        // The address is set only when the row gives one, so the other rows leave the entry's
        // field as constructed.
        if (!ip.isEmpty())
            entry.ip = ip;
        entry.current = current;
        entry.lastSeenAt = QStringLiteral("2026-03-01T10:00:00Z");
        // The reference time is five minutes after lastSeenAt (10:00 to 10:05 UTC), which gives
        // "5m ago". The C locale keeps the month as "Mar".
        const SessionRowTexts texts =
            sessionRowTexts(entry, QDateTime::fromString("2026-03-01T10:05:00Z", Qt::ISODate), QLocale::c());
        QTEST(texts.title, "title");
        QTEST(texts.subtitle, "subtitle");
        QTEST(texts.actionLabel, "action");
        // The clock time is local: only its date part is fixed here.
        QVERIFY2(texts.lastActive.startsWith(QLatin1String("Last active 5m ago (Mar 1, ")),
                 qPrintable(texts.lastActive));
        // With the prefix check above, this pins both ends of the text and leaves the local clock
        // time between them free.
        QVERIFY2(texts.lastActive.endsWith(QLatin1Char(')')), qPrintable(texts.lastActive));
    }

    // Which revocations end in this program's sign-out, and their fallbacks.
    void revocationOutcomes_data() {
        // The kind is stored as the Revocation enum cast to int, and the test body casts it back
        // with Revocation(kind).
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("signOut");
        QTest::addColumn<QString>("failure");
        // Only Current and All end in sign-out, since both include this session. Other and
        // AllOthers leave it signed in, and their failure text is "Revoke failed".
        QTest::newRow("another session: reload") << int(Revocation::Other) << "Revoke Pixel?"
                                                 << "Revoke" << false << "Revoke failed";
        QTest::newRow("this session: sign out") << int(Revocation::Current) << "Sign out this device?"
                                                << "Sign out" << true << "Sign out failed";
        QTest::newRow("all others: reload, this one stays")
            << int(Revocation::AllOthers) << "Sign out other devices?"
            << "Revoke others" << false << "Revoke failed";
        QTest::newRow("all, this one included: sign out") << int(Revocation::All) << "Sign out everywhere?"
                                                          << "Sign out all" << true << "Sign out failed";
    }
    void revocationOutcomes() {
        QFETCH(int, kind);
        const RevocationPlan plan = revocationPlan(Revocation(kind), QStringLiteral("Pixel"));
        QTEST(plan.confirmation.title, "title");
        QTEST(plan.confirmation.confirmLabel, "confirm");
        // Every kind's confirmation is destructive, so this is checked outside the table.
        QVERIFY(plan.confirmation.destructive);
        QTEST(plan.endsInSignOut, "signOut");
        QTEST(plan.failureText, "failure");
    }

    // The first argument is a session count. By the test's name the second is an action in
    // progress. Only 2 with false passes here: one or zero sessions fail, and 3 fails while the
    // flag is true.
    void othersNeedMoreThanOneSessionAndNoAction() {
        QVERIFY(!canRevokeOthers(1, false));
        QVERIFY(!canRevokeOthers(0, false));
        QVERIFY(!canRevokeOthers(3, true));
        QVERIFY(canRevokeOthers(2, false));
    }

    // Recovery codes are fixed at 4 in the body, so every expected detail line ends with "Recovery
    // codes left: 4".
    void mfaHeadline_data() {
        QTest::addColumn<bool>("totp");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<int>("passkeys");
        QTest::addColumn<QStringList>("requiredBy");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("required");
        // Passkeys alone count as enabled even though TOTP reads Off in the detail.
        QTest::newRow("passkeys without TOTP: enabled") << false << false << 2 << QStringList() << "Enabled"
                                                        << "TOTP: Off · Passkeys: 2 · Recovery codes left: 4"
                                                        << "";
        // Pending TOTP with no passkeys reads as setup in progress. The required line joins the
        // workspace names with ", " after the policy prefix.
        QTest::newRow("no passkeys, TOTP pending: setup in progress")
            << false << true << 0 << QStringList{"Acme Production", "Acme Staging"} << "Setup in progress"
            << "TOTP: Off · Passkeys: 0 · Recovery codes left: 4"
            << "Required by workspace policy: Acme Production, Acme Staging";
        QTest::newRow("TOTP on") << true << false << 0 << QStringList() << "Enabled"
                                 << "TOTP: On · Passkeys: 0 · Recovery codes left: 4"
                                 << "";
        // No TOTP, no pending setup and zero passkeys give "Not enabled". An empty requiredBy list
        // gives an empty required line.
        QTest::newRow("nothing") << false << false << 0 << QStringList() << "Not enabled"
                                 << "TOTP: Off · Passkeys: 0 · Recovery codes left: 4"
                                 << "";
    }
    void mfaHeadline() {
        client::MfaStatus status;
        QFETCH(bool, totp);
        QFETCH(bool, pending);
        QFETCH(int, passkeys);
        QFETCH(QStringList, requiredBy);
        status.totpEnabled = totp;
        status.totpPending = pending;
        status.passkeys = passkeys;
        status.recoveryCodesRemaining = 4;
        status.requiredByOrgs = requiredBy;
        const MfaSummary summary = summarizeMfa(status);
        QTEST(summary.headline, "headline");
        QTEST(summary.detail, "detail");
        QTEST(summary.requiredBy, "required");
        // Compares two bools, so the tone must be "success" exactly when the headline is
        // "Enabled", in both directions.
        QCOMPARE(summary.tone == QLatin1String("success"), summary.headline == QLatin1String("Enabled"));
    }

    // Two sentinels drive the test body: an empty billingPlan becomes std::nullopt, and a role of
    // "-" means no membership is selected.
    void billing_data() {
        QTest::addColumn<QString>("billingPlan"); // empty: the read failed
        QTest::addColumn<QString>("role");        // "-": no workspace selected
        QTest::addColumn<QString>("plan");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("note");
        // The plan "team" is named "Business". An Owner gets the portal button, the billing path
        // and the manage note.
        QTest::newRow("team reads as Business; an Owner manages")
            << "team"
            << "Owner"
            << "Business"
            << "Open billing portal"
            << "/settings/billing"
            << "Invoices, seats, and upgrades can be managed from your workspace billing portal.";
        // With no plan read, the name comes from the membership's own plan, starter, shown as
        // Starter. The viewer role is quoted in the note and gets the plan page.
        QTest::newRow("the read failed: the membership's label; a viewer views")
            << ""
            << "viewer"
            << "Starter"
            << "View plan details"
            << "/settings/plan"
            << "Signed in as viewer. Ask a workspace owner to change plan or billing.";
        // The unknown plan "scale" is capitalised to "Scale". An empty role is named member in the
        // note.
        QTest::newRow("an unknown plan is capitalised; a role-less membership reads as member")
            << "scale"
            << ""
            << "Scale"
            << "View plan details"
            << "/settings/plan"
            << "Signed in as member. Ask a workspace owner to change plan or billing.";
        // With neither a plan read nor a membership, the plan name is "-", and the body checks
        // that canOpen is false.
        QTest::newRow("no workspace: no membership label, nothing to open")
            << ""
            << "-"
            << "-"
            << "View plan details"
            << "/settings/plan"
            << "Signed in as member. Ask a workspace owner to change plan or billing.";
    }
    // Every selected membership shares the id org_acme_staging and the plan starter; only the role
    // varies between rows.
    void billing() {
        QFETCH(QString, billingPlan);
        QFETCH(QString, role);
        std::optional<client::WorkspaceMembership> selected;
        if (role != QLatin1String("-")) {
            client::WorkspaceMembership m;
            m.id = QStringLiteral("org_acme_staging");
            m.role = role;
            m.plan = QStringLiteral("starter");
            selected = m;
        }
        const BillingView view =
            billingView(billingPlan.isEmpty() ? std::nullopt : std::optional<QString>(billingPlan), selected);
        QTEST(view.planName, "plan");
        QTEST(view.buttonLabel, "button");
        QTEST(view.consolePath, "path");
        QTEST(view.note, "note");
        // canOpen follows whether a workspace is selected, whatever the role or plan.
        QCOMPARE(view.canOpen, selected.has_value());
        // The console params carry the same title and back label for every row's view.
        const QVariantMap params = billingConsoleParams(view);
        QCOMPARE(params.value("title").toString(), QStringLiteral("Billing"));
        QCOMPARE(params.value("backLabel").toString(), QStringLiteral("Back"));
    }
};

TOLLVANE_TEST_APPLESS_MAIN(TestSessionsRules)
#include "tst_sessions_rules.moc"
