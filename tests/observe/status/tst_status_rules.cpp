// The availability screens' rules as tables of situations: timing phases, the availability badge,
// status counts and filters, status page rows, probe and cascade filters.

#include <test_main.h>

#include <status_rules.h>

#include <QTest>

#include <limits>

using namespace tollvane::observe::status;
using namespace tollvane::client;

namespace {
// Builds an UptimeCheck from Latin-1 literals. Name and URL default to empty strings.
UptimeCheck check(const char* id, const char* status, const char* name = "", const char* url = "") {
    UptimeCheck c;
    c.id = QString::fromLatin1(id);
    c.status = QString::fromLatin1(status);
    c.name = QString::fromLatin1(name);
    c.url = QString::fromLatin1(url);
    return c;
}
} // namespace

// Each situation calls the status rules directly on hand-built values, with no network involved.
class TestStatusRules : public QObject {
    Q_OBJECT

private slots:
    void waterfall_data() {
        // An invalid QVariant leaves that phase's optional empty. A valid one sets it to the value
        // as a double.
        QTest::addColumn<QVariantList>("phases"); // dns, tcp, tls, ttfb; invalid: absent
        QTest::addColumn<double>("latency");
        QTest::addColumn<QString>("text");
        QTest::newRow("three phases")
            << QVariantList{12, 30, QVariant(), 210} << 480.0 << "DNS 12ms · TCP 30ms · TTFB 210ms";
        QTest::newRow("no phase: the total")
            << QVariantList{QVariant(), QVariant(), QVariant(), QVariant()} << 480.0 << "480ms total";
        // Only presence decides whether a phase is shown, so a present value of 0 still appears.
        QTest::newRow("a zero phase is shown")
            << QVariantList{0, QVariant(), QVariant(), QVariant()} << 9.0 << "DNS 0ms";
        QTest::newRow("fractions in shortest form")
            << QVariantList{1.5, 2, 3.25, 40} << 1.0 << "DNS 1.5ms · TCP 2ms · TLS 3.25ms · TTFB 40ms";
    }
    void waterfall() {
        QFETCH(QVariantList, phases);
        QFETCH(double, latency);
        QFETCH(QString, text);
        ProbeResult result;
        // The pointer array follows the column's dns, tcp, tls, ttfb order, so the loop fills each
        // phase by index.
        std::optional<double>* fields[] = {&result.dnsMs, &result.tcpMs, &result.tlsMs, &result.ttfbMs};
        for (int i = 0; i < 4; ++i) {
            if (phases.at(i).isValid())
                *fields[i] = phases.at(i).toDouble();
        }
        result.latencyMs = latency;
        QCOMPARE(formatTimingWaterfall(result), text);
    }

    void availability() {
        // Always two decimals and a percent sign. A missing, NaN or infinite value shows an en
        // dash instead.
        QCOMPARE(formatAvailabilityBadge(99.9), QStringLiteral("99.90%"));
        QCOMPARE(formatAvailabilityBadge(100), QStringLiteral("100.00%"));
        QCOMPARE(formatAvailabilityBadge(std::nullopt), QStringLiteral("–"));
        QCOMPARE(formatAvailabilityBadge(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("–"));
        QCOMPARE(formatAvailabilityBadge(std::numeric_limits<double>::infinity()), QStringLiteral("–"));
    }

    void statusCountsAndFilter() {
        const QList<UptimeCheck> checks = {check("a", "up", "Checkout", "https://shop.example/pay"),
                                           check("b", "down", "API", "https://api.example/health"),
                                           check("c", "paused", "Docs", "https://docs.example")};
        const Counts counts = checkCounts(checks);
        // The fields are compared in the order up, down, total, so the paused check counts toward
        // the total only.
        QCOMPARE(counts, (Counts{1, 1, 3}));
        // With one check down, the title counts the degraded checks. With none down, it reads "All
        // monitors healthy", as the next check shows.
        QCOMPARE(statusTitle(counts), QStringLiteral("1 degraded"));
        QCOMPARE(statusLine(counts), QStringLiteral("1 of 3 synthetic checks reporting up."));
        QCOMPARE(statusTitle(checkCounts({checks.at(0)})), QStringLiteral("All monitors healthy"));
        QCOMPARE(filterChecks(checks, "all", ""), (QList<int>{0, 1, 2}));
        QCOMPARE(filterChecks(checks, "down", ""), (QList<int>{1}));
        // The search text is trimmed and compared without regard to case.
        QCOMPARE(filterChecks(checks, "all", " SHOP "), (QList<int>{0})); // the URL is searched
        // The status filter and the search must both match: "api" finds only the check that is
        // down, so the "up" filter leaves nothing.
        QCOMPARE(filterChecks(checks, "up", "api"), (QList<int>{}));
    }

    void statusPages_data() {
        QTest::addColumn<QVariant>("isMaster");
        QTest::addColumn<QVariant>("visibility");
        QTest::addColumn<QString>("badge");
        // A master page is badged MASTER whatever its visibility. Otherwise the visibility is
        // shown in upper case, and an unset visibility reads PUBLIC.
        QTest::newRow("master wins over private") << QVariant(true) << QVariant("private") << "MASTER";
        QTest::newRow("neither is public") << QVariant() << QVariant() << "PUBLIC";
        QTest::newRow("internal") << QVariant(false) << QVariant("internal") << "INTERNAL";
    }
    void statusPages() {
        QFETCH(QVariant, isMaster);
        QFETCH(QVariant, visibility);
        QFETCH(QString, badge);
        StatusPage page;
        page.slug = QStringLiteral("acme");
        if (isMaster.isValid())
            page.isMaster = isMaster.toBool();
        if (visibility.isValid())
            page.visibility = visibility.toString();
        QCOMPARE(statusPageBadge(page), badge);
        // Without a custom domain the address is /status/ followed by the slug. Once set, the
        // domain replaces it entirely.
        QCOMPARE(statusPageAddress(page), QStringLiteral("/status/acme"));
        page.customDomain = QStringLiteral("status.acme.example");
        QCOMPARE(statusPageAddress(page), QStringLiteral("status.acme.example"));
    }

    void probes() {
        QList<ProbeResult> results(55);
        for (int i = 0; i < 55; ++i)
            results[i].ok = i % 5 != 0;
        const Counts counts = probeCounts(results);
        QCOMPARE(counts, (Counts{44, 11, 55}));
        QCOMPARE(filterProbes(results, "all").size(), 55);
        QCOMPARE(filterProbes(results, "up").size(), 44);
        // filterProbes returns indices, and index 0 is the first failing result.
        QCOMPARE(filterProbes(results, "down").first(), 0);
    }

    void cascades() {
        const QList<AlertCascade> list = {{"c1", "Checkout down", "payments\nfailing", "firing"},
                                          {"c2", "Queue backlog", "workers slow", "resolved"}};
        // Each filter returns the positions of the matching cascades in the input list.
        QCOMPARE(filterCascades(list, "all", ""), (QList<int>{0, 1}));
        QCOMPARE(filterCascades(list, "firing", ""), (QList<int>{0}));
        // The summary "payments\nfailing" matches across its line break, and the comparison
        // ignores case.
        QCOMPARE(filterCascades(list, "all", "FAILING"), (QList<int>{0})); // the summary is searched
        // The state filter and the search combine, so "checkout" finds nothing among resolved
        // cascades.
        QCOMPARE(filterCascades(list, "resolved", "checkout"), (QList<int>{}));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestStatusRules)
#include "tst_status_rules.moc"
