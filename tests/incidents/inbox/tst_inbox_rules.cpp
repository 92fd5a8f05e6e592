// The inbox's rules without a screen: visible rows, bulk eligibility and texts, split layout.

#include <test_main.h>

#include <inbox_rules.h>

#include <QtTest>

using namespace tollvane;
using namespace tollvane::incidents;
using client::IncidentSummary;

namespace {

// Builds a summary that is high, firing and acknowledgeable unless told otherwise; every row gets
// the same service and summary, so searching for either matches every row.
IncidentSummary incident(const char* kind, const char* id, const char* severity = "high",
                         const char* status = "firing", bool canAcknowledge = true,
                         const char* title = "Title") {
    IncidentSummary i;
    i.kind = kind;
    i.id = id;
    i.severity = severity;
    i.status = status;
    i.canAcknowledge = canAcknowledge;
    i.title = title;
    i.service = "checkout";
    i.summary = "Error rate above 5%";
    return i;
}

// Turns rows into their "kind:id" keys, so a case can state its expected rows and their order as
// plain strings.
QStringList keys(const QList<IncidentSummary>& rows) {
    QStringList out;
    for (const auto& row : rows)
        out << row.key();
    return out;
}

} // namespace

class TestInboxRules : public QObject {
    Q_OBJECT

private slots:
    // Each case gives a feed, a kind filter and a search text, along with the keys expected to
    // stay visible.
    void visibleRows_data() {
        QTest::addColumn<QList<IncidentSummary>>("feed");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");

        const auto a = incident("alert", "1", "critical");
        // Same kind and id as a, but a different severity, so the expected output shows which of
        // the two duplicates is kept.
        auto aAgain = incident("alert", "1", "low");
        const auto u = incident("uptime", "1", "high", "firing", true, "Checkout down");
        const auto d = incident("declared", "7", "P1", "investigating", true, "Payments degraded");
        QTest::newRow("same kind and id twice: the first wins") << QList{a, aAgain, u} << ""
                                                                << "" << QStringList{"alert:1", "uptime:1"};
        QTest::newRow("kind filter applied again") << QList{a, u, d} << "uptime"
                                                   << "" << QStringList{"uptime:1"};
        // The search ignores case and also looks at severity: "CRIT" finds only the critical row.
        QTest::newRow("CRIT finds critical severity") << QList{a, u, d} << ""
                                                      << "CRIT" << QStringList{"alert:1"};
        // A search of spaces alone is trimmed to nothing and hides no rows.
        QTest::newRow("only spaces filter nothing")
            << QList{a, u, d} << ""
            << "   " << QStringList{"alert:1", "uptime:1", "declared:7"};
        QTest::newRow("title, trimmed") << QList{a, u, d} << ""
                                        << "  payments " << QStringList{"declared:7"};
        QTest::newRow("service matches every row")
            << QList{a, u, d} << ""
            << "CHECKOUT" << QStringList{"alert:1", "uptime:1", "declared:7"};
        // A kind that no row has leaves an empty list.
        QTest::newRow("nothing matches") << QList{a, u, d} << "slo"
                                         << "" << QStringList{};
        QTest::newRow("feed order kept") << QList{d, a, u} << ""
                                         << "" << QStringList{"declared:7", "alert:1", "uptime:1"};
    }
    void visibleRows() {
        QFETCH(QList<IncidentSummary>, feed);
        QFETCH(QString, kind);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        QCOMPARE(keys(visibleIncidents(feed, kind, search)), expected);
    }

    // Eligible means firing and acknowledgeable; the button appears only when two or more rows
    // qualify and the role can act, while its text always states the count.
    void bulk_data() {
        QTest::addColumn<QList<IncidentSummary>>("rows");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        const auto firing = incident("alert", "1");
        const auto firing2 = incident("alert", "2");
        const auto acked = incident("alert", "3", "high", "acknowledged", true);
        const auto resolved = incident("alert", "4", "high", "resolved", true);
        const auto locked = incident("alert", "5", "high", "firing", false);
        QTest::newRow("one eligible row: no button")
            << QList{firing, acked} << false << false << "Ack all (1)";
        QTest::newRow("two eligible rows") << QList{firing, firing2} << false << true << "Ack all (2)";
        QTest::newRow("acknowledged, resolved and unacknowledgeable not counted")
            << QList{firing, acked, resolved, locked} << false << false << "Ack all (1)";
        QTest::newRow("read-only role") << QList{firing, firing2} << true << false << "Ack all (2)";
    }
    void bulk() {
        QFETCH(QList<IncidentSummary>, rows);
        QFETCH(bool, readOnly);
        int eligible = 0;
        for (const auto& row : rows)
            eligible += isBulkEligible(row);
        QTEST(showBulkButton(eligible, readOnly), "shown");
        QTEST(bulkButtonText(eligible, false), "text");
        // While a bulk run is in progress the text no longer depends on the count.
        QCOMPARE(bulkButtonText(eligible, true), QStringLiteral("Acknowledging…"));
    }

    void layoutAndTexts() {
        // The split layout begins at exactly 768 wide; 767 still gets a single pane.
        QVERIFY(!useSplitPaneLayout(767));
        QVERIFY(useSplitPaneLayout(768));
        QCOMPARE(masterPaneMaxWidth(920), 386);
        QCOMPARE(masterPaneMaxWidth(1120), 440);
        QCOMPARE(emptyStateText(false).title, QStringLiteral("No incidents match filters"));
        QCOMPARE(emptyStateText(true).title, QStringLiteral("All systems operational"));
        // An empty list falls back to a generic line, and names are otherwise joined with ", " in
        // the order given.
        QCOMPARE(onCallRespondersText({}), QStringLiteral("Scheduled shift active"));
        QCOMPARE(onCallRespondersText({"Priya", "Marco"}), QStringLiteral("Priya, Marco"));
    }

    void autoSelection() {
        // An empty feed selects nothing.
        QCOMPARE(incidentToAutoSelect({}), std::nullopt);
        const auto acked = incident("alert", "1", "high", "acknowledged");
        const auto firing = incident("uptime", "2");
        // A firing row wins over an earlier acknowledged one; when nothing is firing, the first
        // row is chosen.
        QCOMPARE(incidentToAutoSelect({acked, firing}), QStringLiteral("uptime:2"));
        QCOMPARE(incidentToAutoSelect({acked}), QStringLiteral("alert:1"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestInboxRules)
#include "tst_inbox_rules.moc"
