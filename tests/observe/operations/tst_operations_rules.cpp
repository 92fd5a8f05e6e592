// The rules of the operations screens, by situation: the device score, the analytics figures, the
// maintenance-window times (offsets included), the gathering of services, the approval states and
// the texts of rows that are easy to get subtly wrong.

#include <test_main.h>

#include <operations_rules.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace tollvane;
using namespace tollvane::operations;

namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

template <class T> T record(const char* text) {
    return T::fromJson(json(text));
}

client::IncidentSummary incident(const QString& service, const QString& status, const QString& severity,
                                 const QString& environment = QStringLiteral("production")) {
    client::IncidentSummary summary;
    summary.kind = QStringLiteral("alert");
    summary.id = service + status + severity;
    summary.service = service;
    summary.status = status;
    summary.severity = severity;
    summary.environment = environment;
    return summary;
}

} // namespace

Q_DECLARE_METATYPE(PostureInput)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(QList<ServiceEntry>)

class TestOperationsRules : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the posture input, the expected score, the tone of that score and the ids of
    // the failing checks in check order. The rows fit 20 points per passing check: five passing
    // give 100, four give 80, three give 60, two give 40 and none gives 0. The tones show 80 and
    // 100 as success, 60 as warning, and 40 and 0 as danger.
    void postureScore_data() {
        QTest::addColumn<PostureInput>("input");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QStringList>("failing");
        const QString https = QStringLiteral("https://api.vesperline.example");
        QTest::newRow("release, privacy on, no biometrics (this desktop)")
            << PostureInput{false, true, https, true, false} << 80 << "success" << QStringList{"biometric"};
        QTest::newRow("release, both off") << PostureInput{false, false, https, true, false} << 60
                                           << "warning" << QStringList{"biometric", "notification-privacy"};
        QTest::newRow("everything on")
            << PostureInput{true, true, https, true, false} << 100 << "success" << QStringList{};
        // Every check fails in this row. Plain http fails tls, and each of the other flags is in
        // its failing position, so the score falls to 0.
        QTest::newRow("dev build on plain http without the host lock")
            << PostureInput{false, false, QStringLiteral("http://127.0.0.1:8787"), false, true} << 0
            << "danger" << QStringList{"tls", "biometric", "notification-privacy", "host-lock", "runtime"};
        // The scheme test ignores case and surrounding blanks, so this padded upper-case https
        // still passes tls. That leaves three failures and 40 points.
        QTest::newRow("upper-case padded https passes tls")
            << PostureInput{false, true, QStringLiteral("  HTTPS://API.example.com "), false, true} << 40
            << "danger" << QStringList{"biometric", "host-lock", "runtime"};
    }
    // Besides the score, this checks that all five checks come back in a fixed order and that each
    // has a non-empty detail. The failing ids must match the row's list in that same order.
    void postureScore() {
        QFETCH(PostureInput, input);
        const Posture posture = evaluateDeviceSecurityPosture(input);
        QTEST(posture.score, "score");
        QFETCH(QString, tone);
        QCOMPARE(postureScoreTone(posture.score), tone);
        QStringList ids;
        QStringList failing;
        for (const auto& check : posture.checks) {
            ids.append(check.id);
            if (!check.passed)
                failing.append(check.id);
            QVERIFY(!check.detail.isEmpty());
        }
        // Both this list and the failing column are compared as ordered lists, so reordering the
        // checks breaks every row.
        QCOMPARE(ids, (QStringList{"tls", "biometric", "notification-privacy", "host-lock", "runtime"}));
        QTEST(failing, "failing");
    }

    // Rows fix how minutes are rounded to whole minutes, with 0.4 going down and 0.5 going up.
    // They also fix the split into hours and minutes, and the "-" shown for an absent or infinite
    // value.
    void minutesFormat_data() {
        QTest::addColumn<std::optional<double>>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << std::optional<double>() << "-";
        QTest::newRow("not finite") << std::optional<double>(qInf()) << "-";
        QTest::newRow("under a minute rounds down") << std::optional<double>(0.4) << "0m";
        QTest::newRow("half a minute rounds up") << std::optional<double>(0.5) << "1m";
        // 59.6 rounds to 60 before the split into hours, so it shows as "1h" and not as "59m" or
        // "0h 60m".
        QTest::newRow("rounds up into the hour") << std::optional<double>(59.6) << "1h";
        QTest::newRow("hour and a minute") << std::optional<double>(61) << "1h 1m";
        // A zero minute part is left out: 120 gives "2h", while 61 gives "1h 1m".
        QTest::newRow("whole hours") << std::optional<double>(120) << "2h";
    }
    void minutesFormat() {
        QFETCH(std::optional<double>, minutes);
        QTEST(formatMinutes(minutes), "text");
    }

    // The SLA tone turns at 90, so 89.5 is danger and 90 is success. The analytics error text
    // rewrites only the missing-route message and passes any other message through as is.
    void analyticsFigures() {
        QCOMPARE(slaTone(89.5), QStringLiteral("danger"));
        QCOMPARE(slaTone(90), QStringLiteral("success"));
        // The match holds with an upper-case "V1" in the path. "HTTP 500" on the next line is not
        // matched and comes back unchanged.
        QCOMPARE(analyticsErrorText(QStringLiteral("cannot get /V1/analytics/incidents")),
                 QStringLiteral(
                     "Incident analytics requires the latest API release - check back shortly after your "
                     "workspace updates."));
        QCOMPARE(analyticsErrorText(QStringLiteral("HTTP 500")), QStringLiteral("HTTP 500"));
        QCOMPARE(incidentCountLabel(1), QStringLiteral("1 incident"));
        QCOMPARE(incidentCountLabel(2), QStringLiteral("2 incidents"));
        // The bar has a floor of 4 percent, so a negative score still draws a sliver. It is capped
        // at 100, and 42.5 rounds up to 43.
        QCOMPARE(burnoutBarPercent(-3), 4);
        QCOMPARE(burnoutBarPercent(140), 100);
        QCOMPARE(burnoutBarPercent(42.5), 43);
        // The line joins pages, off-hours pages and weekend pages with the effort, where 95
        // estimated minutes appear as 1h 35m. An "elevated" risk maps to the warning tone.
        const auto responder = record<client::ResponderLoad>(
            R"({"email":"a@x","burnoutRisk":"elevated","burnoutScore":55,"totalPages":12,"offHoursPages":4,"weekendPages":1,"estimatedResponseMinutes":95})");
        QCOMPARE(responderLine(responder),
                 QStringLiteral("12 pages · 4 off-hours · 1 weekend · 1h 35m effort"));
        QCOMPARE(burnoutTone(responder.burnoutRisk), QStringLiteral("warning"));
    }

    // There are twenty days, each with 5 incidents, except day 10 with 0 and day 20 with 10. Only
    // the last 14 days, 05-07 to 05-20, are kept, and their labels drop the year. Heights scale
    // against the peak of 10: 10 gives 56, 5 gives 28, and 0 gets the floor of 4 and is not
    // filled.
    void dailyTrendKeepsTheLastFourteenDays() {
        QList<client::DailyIncidentCount> days;
        for (int day = 1; day <= 20; ++day)
            days.append({QStringLiteral("2026-05-%1").arg(day, 2, 10, QLatin1Char('0')),
                         day == 20   ? 10.0
                         : day == 10 ? 0.0
                                     : 5.0,
                         {}});
        const Trend trend = dailyTrend(days);
        QCOMPARE(trend.bars.size(), 14);
        QCOMPARE(trend.firstLabel, QStringLiteral("05-07"));
        QCOMPARE(trend.lastLabel, QStringLiteral("05-20"));
        QCOMPARE(trend.bars.last().height, 56);  // the peak fills the row
        QCOMPARE(trend.bars.first().height, 28); // 5 of 10
        // Counting from 05-07, index 3 of the kept bars is 05-10, the one zero day.
        const TrendBar empty = trend.bars.at(3); // 2026-05-10
        QCOMPARE(empty.date, QStringLiteral("2026-05-10"));
        QCOMPARE(empty.height, 4);
        QVERIFY(!empty.filled);
        // All days at zero: the peak is still 1, every bar the minimum.
        const Trend quiet = dailyTrend({{QStringLiteral("2026-05-01"), 0, {}}});
        QCOMPARE(quiet.bars.first().height, 4);
        // An empty input gives no bars and does not fail on the empty range.
        QVERIFY(dailyTrend({}).bars.isEmpty());
    }

    // A timestamp in any offset is shown converted to UTC at minute precision, with milliseconds
    // dropped. Text with no zone is taken as UTC. Text that does not parse is put after the prefix
    // word for word, which is why the last row reads "until until".
    void maintenanceTimes_data() {
        QTest::addColumn<QString>("endsAt");
        QTest::addColumn<QString>("label");
        QTest::newRow("utc with milliseconds") << "2026-05-04T13:45:00.000Z"
                                               << "Suppresses alerts until 2026-05-04 13:45 UTC";
        QTest::newRow("positive offset is converted to utc")
            << "2026-05-04T15:45:00+02:00"
            << "Suppresses alerts until 2026-05-04 13:45 UTC";
        // 22:30 at -05:00 is 03:30 UTC on the next day, so the date in the label must come from
        // the converted time.
        QTest::newRow("negative offset crosses midnight") << "2026-05-04T22:30:00.000-05:00"
                                                          << "Suppresses alerts until 2026-05-05 03:30 UTC";
        QTest::newRow("no zone is taken as utc") << "2026-05-04T13:45:00"
                                                 << "Suppresses alerts until 2026-05-04 13:45 UTC";
        QTest::newRow("not a timestamp is shown whole, without a zone")
            << "until the migration is done"
            << "Suppresses alerts until until the migration is done";
    }
    void maintenanceTimes() {
        QFETCH(QString, endsAt);
        QTEST(maintenanceUntilLabel(endsAt), "label");
    }

    // 10:00 at +02:00 is 08:00 UTC. Adding 1440 minutes gives 08:00 UTC on the next day. The
    // result must carry the UTC spec for the ISO text to end in "Z".
    void maintenanceEndIsUtcPlusDuration() {
        const QDateTime now = QDateTime::fromString(QStringLiteral("2026-05-04T10:00:00+02:00"), Qt::ISODate);
        const QDateTime end = maintenanceEndsAt(now, 1440);
        QCOMPARE(end.timeSpec(), Qt::UTC);
        QCOMPARE(end.toString(Qt::ISODateWithMs), QStringLiteral("2026-05-05T08:00:00.000Z"));
    }

    // Each entry is three strings, the second being the name and the third the environment. In
    // these rows the first entry for a name is the one kept, with names matched after trimming and
    // without case. The kept name is trimmed, but the first field stays as given.
    void servicesGathering_data() {
        QTest::addColumn<QList<ServiceEntry>>("entries");
        QTest::addColumn<QList<ServiceEntry>>("merged");
        QTest::newRow("incident and check on one service, any case and blanks")
            << QList<ServiceEntry>{{"checkout ", "Checkout ", "staging"},
                                   {"checkout", "checkout", "production"}}
            << QList<ServiceEntry>{{"checkout ", "Checkout", "staging"}};
        // Blank names are dropped, and so is "workspace" in any case or padding. An entry with a
        // blank first field and a blank environment comes back as {"api","api","production"}, so
        // both gaps are filled.
        QTest::newRow("blank names and workspace never appear")
            << QList<ServiceEntry>{{"", "  ", "production"},
                                   {"workspace", "Workspace", "production"},
                                   {"ws", "WORKSPACE ", ""},
                                   {"", "api", ""}}
            << QList<ServiceEntry>{{"api", "api", "production"}};
        QTest::newRow("the application comes first across sources")
            << QList<ServiceEntry>{{"app_billing", "billing", "staging"},
                                   {"billing", "billing", "production"}}
            << QList<ServiceEntry>{{"app_billing", "billing", "staging"}};
        QTest::newRow("sorted by name")
            << QList<ServiceEntry>{{"z", "zeta", "p"}, {"a", "Alpha", "p"}, {"b", "beta", "p"}}
            << QList<ServiceEntry>{{"a", "Alpha", "p"}, {"b", "beta", "p"}, {"z", "zeta", "p"}};
    }
    // Whole lists are compared, so every field of every entry and the order of the entries must
    // match.
    void servicesGathering() {
        QFETCH(QList<ServiceEntry>, entries);
        QFETCH(QList<ServiceEntry>, merged);
        QCOMPARE(mergeServiceEntries(entries), merged);
    }

    // An incident on "Checkout " and a check on "checkout" merge into one entry. That entry keeps
    // the incident's trimmed name and its staging environment.
    void servicesSeedAndHealth() {
        client::UptimeCheck check;
        check.name = QStringLiteral("Checkout probe");
        check.serviceName = QStringLiteral("checkout");
        const QList<client::IncidentSummary> incidents{incident("Checkout ", "firing", "warning", "staging")};
        const auto merged = mergeServiceEntries(serviceSeed(incidents, {check}));
        QCOMPARE(merged.size(), 1);
        QCOMPARE(merged.first().name, QStringLiteral("Checkout"));
        QCOMPARE(merged.first().environment, QStringLiteral("staging"));

        // On api there are two active alerts (firing and acknowledged) and one resolved alert. A
        // fourth alert has a blank service.
        const QList<client::IncidentSummary> api{
            incident("api", "firing", "low"), incident("api", "acknowledged", "high"),
            incident("api", "resolved", "critical"), incident("", "firing", "critical")};
        // The name " API" matches "api" after trimming and without case. Only the two active
        // alerts are counted: the resolved one and the blank-service one are not.
        const ServiceHealth health = serviceHealth(api, QStringLiteral(" API"));
        QCOMPARE(serviceHealthLabel(health), QStringLiteral("2 ACTIVE"));
        QCOMPARE(serviceHealthTone(health), QStringLiteral("danger"));
        // A lone active alert of low severity gives warning, where the active alerts above, one of
        // them high, gave danger.
        const ServiceHealth mild = serviceHealth({incident("web", "firing", "low")}, QStringLiteral("web"));
        QCOMPARE(serviceHealthTone(mild), QStringLiteral("warning"));
        // A service with no matching alert reads HEALTHY and has the success tone.
        const ServiceHealth none = serviceHealth(api, QStringLiteral("db"));
        QCOMPARE(serviceHealthLabel(none), QStringLiteral("HEALTHY"));
        QCOMPARE(serviceHealthTone(none), QStringLiteral("success"));

        const QList<ServiceEntry> list{
            {"a", "api", "production"}, {"b", "billing", "staging"}, {"c", "cart", "production"}};
        // Each environment appears once even though production occurs twice.
        QCOMPARE(serviceEnvironments(list), (QStringList{"production", "staging"}));
        // With a blank second argument, " STAG " as the third argument still shows the staging
        // entry, so that text is trimmed and matched without case against part of the entry.
        // "production" as the second argument hides it.
        QVERIFY(serviceShown(list[1], QString(), QStringLiteral(" STAG ")));
        QVERIFY(!serviceShown(list[1], QStringLiteral("production"), QString()));
    }

    // Only draft and pending_approval count as still awaiting a decision. Approved and rejected do
    // not.
    void approvalStates_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("pending");
        QTest::newRow("pending approval") << "pending_approval" << true;
        QTest::newRow("draft") << "draft" << true;
        QTest::newRow("approved") << "approved" << false;
        QTest::newRow("rejected") << "rejected" << false;
    }
    void approvalStates() {
        QFETCH(QString, status);
        QTEST(changeRequestPending(status), "pending");
    }

    // With no approvers listed, the count reads 0/1, and the requester's email follows "by". With
    // no service set, the line reads "general".
    void approvalTexts() {
        const auto lone = record<client::ChangeRequest>(
            R"({"id":"cr","title":"t","environment":"prod","changeType":"normal","riskLevel":"high","status":"draft","approvedBy":[],"approvers":[],"requesterEmail":"dev@x"})");
        QCOMPARE(changeRequestApprovals(lone), QStringLiteral("Approvals 0/1 · by dev@x"));
        QCOMPARE(changeRequestLine(lone), QStringLiteral("general (prod) · normal · risk high · draft"));
        const auto halfway = record<client::ChangeRequest>(
            R"({"id":"cr","service":"api","approvedBy":["a"],"approvers":["a","b"],"requesterEmail":"dev@x"})");
        QCOMPARE(changeRequestApprovals(halfway), QStringLiteral("Approvals 1/2 · by dev@x"));
        // A count of 0 switches to a different sentence and does not read "0 change(s)".
        QCOMPARE(changeQueueTitle(2), QStringLiteral("2 change(s) awaiting CAB approval"));
        QCOMPARE(changeQueueTitle(0), QStringLiteral("CAB queue is clear"));

        // Only the awaiting_approval status counts as awaiting; queued does not. The trigger text
        // uses the same split to choose between the approval and run wording.
        QVERIFY(jobRunAwaitingApproval(
            record<client::AutomationJobRun>(R"({"id":"r","status":"awaiting_approval"})")));
        QVERIFY(!jobRunAwaitingApproval(record<client::AutomationJobRun>(R"({"id":"r","status":"queued"})")));
        QCOMPARE(jobTriggeredText(QStringLiteral("Restart"), QStringLiteral("awaiting_approval")),
                 QStringLiteral("Queued \u201CRestart\u201D for approval."));
        QCOMPARE(jobTriggeredText(QStringLiteral("Restart"), QStringLiteral("queued")),
                 QStringLiteral("Triggered runner job \u201CRestart\u201D (queued)."));
        QCOMPARE(jobRunTone(QStringLiteral("rejected")), QStringLiteral("danger"));
        QCOMPARE(workflowRunTone(QStringLiteral("completed")), QStringLiteral("success"));
        QCOMPARE(workflowRunTone(QStringLiteral("running")), QStringLiteral("warning"));
    }

    void rowTexts() {
        // A workflow with no trigger reads "manual", and one with no steps reads "0 step(s)".
        QCOMPARE(workflowLine(record<client::Workflow>(R"({"id":"w","name":"n"})")),
                 QStringLiteral("Trigger: manual · 0 step(s)"));
        // With an empty stdout, the output falls back to stderr, trimmed of blanks and the
        // newline.
        QCOMPARE(
            jobRunOutput(record<client::AutomationJobRun>(R"({"id":"r","stdout":"","stderr":"  boom \n"})")),
            QStringLiteral("boom"));
        // The line joins the target host, the runner group labelled as VPC, and a marker for the
        // approval requirement.
        QCOMPARE(automationJobLine(record<client::AutomationJob>(
                     R"({"id":"j","targetHost":"web-1","runnerGroup":"eu","requiresApproval":true})")),
                 QStringLiteral("web-1 · VPC: eu · Approval gate"));

        // A count of 0 gives an empty title, 1 gives the singular and 3 the plural.
        QCOMPARE(overdueTitle(0), QString());
        QCOMPARE(overdueTitle(1), QStringLiteral("1 overdue SLA follow-up"));
        QCOMPARE(overdueTitle(3), QStringLiteral("3 overdue SLA follow-ups"));
        const auto item = record<client::FollowUp>(
            R"({"id":"f","title":"t","priority":"P1","status":"open","overdue":true,"externalKey":"OPS-12"})");
        // An overdue flag adds the prefix, and a missing assignee reads "Unassigned". The external
        // key comes last.
        QCOMPARE(followUpLine(item), QStringLiteral("OVERDUE · open · Unassigned · OPS-12"));
        // Toggling moves blocked, which is not done, to done, and moves done back to open.
        QCOMPARE(followUpToggledStatus(QStringLiteral("blocked")), QStringLiteral("done"));
        QCOMPARE(followUpToggledStatus(QStringLiteral("done")), QStringLiteral("open"));

        // An item with no team and no owner shows both placeholders.
        QCOMPARE(catalogLine(record<client::ServiceCatalogItem>(R"({"id":"s","name":"n","tier":1})")),
                 QStringLiteral("No team · No owner"));
    }

    void catalogUpdateShowsWhatChanges() {
        const auto items = QList<client::ServiceCatalogItem>{record<client::ServiceCatalogItem>(
            R"({"id":"s1","name":"payments-api","tier":1,"team":"Payments","ownerEmail":"lead@x"})")};
        // The lookup trims and ignores case, so "  Payments-API " finds payments-api. "payments",
        // a part of the name, finds nothing, and neither does a blank name.
        const auto existing = catalogEntryNamed(items, QStringLiteral("  Payments-API "));
        QVERIFY(existing);
        // A tier move from 1 to 3 and a team move to Core each give one line. The blank owner adds
        // none.
        QCOMPARE(catalogChanges(*existing, 3, QStringLiteral("Core"), QString()),
                 (QStringList{"Tier 1 → Tier 3", "Team: Payments → Core"}));
        // Blank fields are not sent: they change nothing.
        QCOMPARE(catalogChanges(*existing, 1, QString(), QStringLiteral(" lead@x ")), QStringList());
        QVERIFY(!catalogEntryNamed(items, QStringLiteral("payments")));
        QVERIFY(!catalogEntryNamed(items, QStringLiteral("  ")));
    }

    void sloAndRuleStates() {
        // A status that holds a "firing" key, even one with an empty value, together with the slow
        // burn state counts as breaching.
        const auto slow = record<client::Slo>(R"({"id":"s","burnState":"slow","status":{"firing":""}})");
        QCOMPARE(sloBurnState(slow), QStringLiteral("slow"));
        QVERIFY(sloBreaching(slow));
        // With no fields, the burn state is "ok" and the budget is 100. The line shows "service",
        // a 99.9 target and "-" for the SLI.
        const auto calm = record<client::Slo>(R"({"id":"s"})");
        QCOMPARE(sloBurnState(calm), QStringLiteral("ok"));
        QCOMPARE(sloBudgetPercent(calm), 100);
        QCOMPARE(sloLine(calm), QStringLiteral("service · Target 99.9% · SLI -"));
        // The remaining budget is clamped to 0..100 and rounded, so -12 gives 0, 140 gives 100 and
        // 42.6 gives 43.
        QCOMPARE(sloBudgetPercent(record<client::Slo>(R"({"id":"s","status":{"budgetRemainingPct":-12}})")),
                 0);
        QCOMPARE(sloBudgetPercent(record<client::Slo>(R"({"id":"s","status":{"budgetRemainingPct":140}})")),
                 100);
        QCOMPARE(sloBudgetPercent(record<client::Slo>(R"({"id":"s","status":{"budgetRemainingPct":42.6}})")),
                 43);
        // The target is shown as given (99.95), and the SLI is shown with two decimals (99.50).
        QCOMPARE(sloLine(record<client::Slo>(
                     R"({"id":"s","service":"api","targetPct":99.95,"status":{"sliPct":99.5}})")),
                 QStringLiteral("api · Target 99.95% · SLI 99.50%"));

        // A disabled rule reads as paused and not firing, even though its state is "firing". With
        // no priority and no scope, its line shows P2 and workspace.
        const auto paused = record<client::AlertRule>(R"({"id":"r","enabled":false,"state":"firing"})");
        QCOMPARE(alertRuleState(paused), QStringLiteral("paused"));
        QVERIFY(!alertRuleFiring(paused));
        QCOMPARE(alertRuleLine(paused), QStringLiteral("P2 · workspace"));

        // Severity is compared without case, so "Critical" passes the critical filter. A finding
        // with no severity counts as info, passes "all" and fails both critical and high.
        const auto critical = record<client::SecurityFinding>(R"({"id":"f","severity":"Critical"})");
        QVERIFY(findingPasses(critical, QStringLiteral("critical")));
        const auto info = record<client::SecurityFinding>(R"({"id":"f"})");
        QCOMPARE(findingSeverity(info), QStringLiteral("info"));
        QVERIFY(findingPasses(info, QStringLiteral("all")));
        QVERIFY(!findingPasses(info, QStringLiteral("critical")));
        QVERIFY(!findingPasses(info, QStringLiteral("high")));
    }

    void carbonFigures() {
        // The figures fit summing the two values, dividing by 1000 and rounding to one decimal.
        // 2400 + 50 = 2450 gives 2.45, which becomes 2.5 and then 3 when rounded half up. 2449
        // gives 2.449, which becomes 2.4 and then 2.
        const auto half =
            record<client::CarbonOverview>(R"({"operational":{"value":2400},"embodied":{"value":50}})");
        QCOMPARE(carbonKg(half), 2.5);
        QCOMPARE(roundHalfUp(carbonKg(half)), 3.0);
        const auto under = record<client::CarbonOverview>(R"({"operational":{"value":2449}})");
        QCOMPARE(carbonKg(under), 2.4);
        QCOMPARE(roundHalfUp(carbonKg(under)), 2.0);
        // An empty overview gives 0 energy and does not fail on the missing fields.
        QCOMPARE(carbonEnergyKwh(record<client::CarbonOverview>(R"({})")), 0.0);
        // When a schedule is disabled, it reads Paused even with dry-run set, so the enabled flag
        // is checked first.
        QCOMPARE(
            sleepScheduleState(record<client::SleepSchedule>(R"({"id":"s","enabled":true,"dryRun":true})")),
            QStringLiteral("Dry-run"));
        QCOMPARE(
            sleepScheduleState(record<client::SleepSchedule>(R"({"id":"s","enabled":false,"dryRun":true})")),
            QStringLiteral("Paused"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestOperationsRules)
#include "tst_operations_rules.moc"
