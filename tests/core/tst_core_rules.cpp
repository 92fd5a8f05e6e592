/*
 * Checks the core rules that need no network or UI: choosing an organisation and role from a
 * user's workspace memberships, comparing dotted version strings, and building the upgrade prompt
 * from a mobile config. Each check is data-driven: a _data method fills the table and its partner
 * fetches each row and compares. Optional values cannot sit in the string columns, so the text "-"
 * stands for "absent". It is turned into std::nullopt on the way in, or produced by value_or on
 * the way out.
 */
#include <test_main.h>

#include "app_version.h"
#include "membership_role.h"

#include <QTest>

using namespace tollvane::core;
using tollvane::client::MobileConfig;
using tollvane::client::WorkspaceMembership;

namespace {

// The name just copies the id, so a row needs only an id and a role string; the rows below check
// only orgId and role.
WorkspaceMembership membership(const char* id, const char* role) {
    WorkspaceMembership m;
    m.id = QString::fromUtf8(id);
    m.name = m.id;
    m.role = QString::fromUtf8(role);
    return m;
}

} // namespace

class TestCoreRules : public QObject {
    Q_OBJECT

private slots:
    // Taken together the rows set the rules: a matching preferred id picks that membership; an
    // unknown or missing preference falls back to the first in the list; a role that is blank
    // after trimming becomes "read"; trimming keeps the case; an empty list gives no orgId and
    // "read".
    void resolvesMembershipRole_data() {
        QTest::addColumn<QList<WorkspaceMembership>>("memberships");
        QTest::addColumn<QString>("preferred"); // "-" for none
        QTest::addColumn<QString>("orgId");     // "-" for none
        QTest::addColumn<QString>("role");

        // B's role is only spaces, so it is empty once trimmed and the "read" default applies.
        const QList<WorkspaceMembership> two{membership("A", "owner"), membership("B", "  ")};
        QTest::newRow("preferred B with a blank role reads") << two << "B"
                                                             << "B"
                                                             << "read";
        QTest::newRow("unknown id falls back to the first") << two << "C"
                                                            << "A"
                                                            << "owner";
        QTest::newRow("no preference takes the first") << two << "-"
                                                       << "A"
                                                       << "owner";
        QTest::newRow("role trimmed, case kept") << QList{membership("A", " Responder ")} << "A"
                                                 << "A"
                                                 << "Responder";
        QTest::newRow("no memberships") << QList<WorkspaceMembership>() << "A"
                                        << "-"
                                        << "read";
    }
    void resolvesMembershipRole() {
        QFETCH(QList<WorkspaceMembership>, memberships);
        QFETCH(QString, preferred);
        QFETCH(QString, orgId);
        QFETCH(QString, role);
        // A "-" in the preferred column becomes std::nullopt, which checks the no-preference path
        // rather than a lookup of the literal id "-".
        const auto resolved = resolveMembershipRole(
            memberships, preferred == "-" ? std::nullopt : std::optional<QString>(preferred));
        // An absent orgId becomes "-" so it can be compared against the table's placeholder.
        QCOMPARE(resolved.orgId.value_or("-"), orgId);
        QCOMPARE(resolved.role, role);
    }

    // Pieces are compared as numbers and only the first three count, while a missing or unreadable
    // piece counts as 0. For example, "1.10.0" against "1.9.9" compares 10 with 9 in the second
    // piece and is positive, though a text comparison would rank it lower.
    void comparesVersions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("lower minor") << "1.1.1"
                                     << "1.2" << -1;
        QTest::newRow("fourth piece ignored") << "1.1.1"
                                              << "1.1.1.9" << 0;
        QTest::newRow("missing piece counts 0") << "1.1.1"
                                                << "1.1" << 1;
        QTest::newRow("numeric, not text") << "1.10.0"
                                           << "1.9.9" << 1;
        QTest::newRow("unreadable piece counts 0") << "1.x.5"
                                                   << "1.0.5" << 0;
        QTest::newRow("empty against zero") << ""
                                            << "0.0.0" << 0;
        QTest::newRow("major decides") << "2.0.0"
                                       << "1.99.99" << 1;
    }
    void comparesVersions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int result = compareVersions(a, b);
        // Only the sign of the result is fixed, so any positive or negative magnitude is reduced
        // to 1, 0 or -1 before comparing.
        QCOMPARE((result > 0) - (result < 0), sign);
        // Swapping the arguments must flip the sign, which also checks that equal pairs such as
        // "1.x.5" and "1.0.5" are equal in both orders.
        QCOMPARE((compareVersions(b, a) > 0) - (compareVersions(b, a) < 0), -sign);
    }

    // An upgrade message is expected only when the minimum version is above the running 1.1.1. A
    // message from the service replaces the generated text, and with no minimum no message is
    // produced even when one is supplied.
    void upgradeMessage_data() {
        QTest::addColumn<QString>("minVersion"); // "-" for none
        QTest::addColumn<QString>("message");    // "-" for none
        QTest::addColumn<QString>("expected");   // "-" for no upgrade
        QTest::newRow("1.2.0 names the version") << "1.2.0"
                                                 << "-"
                                                 << "Please update to version 1.2.0 or later.";
        QTest::newRow("1.2 as written") << "1.2"
                                        << "-"
                                        << "Please update to version 1.2 or later.";
        QTest::newRow("service message wins") << "2"
                                              << "Upgrade now"
                                              << "Upgrade now";
        QTest::newRow("same version passes") << "1.1.1"
                                             << "-"
                                             << "-";
        QTest::newRow("fourth piece does not count") << "1.1.1.5"
                                                     << "-"
                                                     << "-";
        QTest::newRow("no minimum") << "-"
                                    << "Upgrade now"
                                    << "-";
    }
    void upgradeMessage() {
        QFETCH(QString, minVersion);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        // A default config has neither field set, so each "-" row leaves its field absent.
        MobileConfig config;
        if (minVersion != "-")
            config.minVersion = minVersion;
        if (message != "-")
            config.message = message;
        QCOMPARE(upgradeMessageFor(config, QStringLiteral("1.1.1")).value_or("-"), expected);
    }

    // Pins the version this build reports to the same 1.1.1 used as the running version in the
    // rows above.
    void runningVersionIsTheBuilds() { QCOMPARE(runningAppVersion(), QStringLiteral("1.1.1")); }
};

TOLLVANE_TEST_GUILESS_MAIN(TestCoreRules)
#include "tst_core_rules.moc"
