// The schedule editor's rules as tables of situations: coverage, time texts, day chips, the new
// shift, the schedule sent on save, the temporary override and the coverage list texts.

#include <test_main.h>

#include <schedule_rules.h>

#include <QDateTime>
#include <QTest>

using namespace tollvane;
using namespace tollvane::oncall;

namespace {

// Every row starts from this slot, so only its days and recipients vary: the window is fixed at
// 540 to 1020 minutes, which is 9*60 to 17*60, or 09:00 to 17:00, and is not checked by the
// coverage rows.
client::ScheduleSlot slot(QList<int> days, QStringList emails) {
    client::ScheduleSlot s;
    s.id = QStringLiteral("slot-1");
    s.name = QStringLiteral("Shift");
    s.days = std::move(days);
    s.startMinute = 540;
    s.endMinute = 1020;
    s.emailRecipients = std::move(emails);
    return s;
}

// 2026-12-14T10:00:00.000Z
constexpr qint64 NOW_MS = 1797242400000;

} // namespace

// Each *_data slot declares named columns and adds rows. Qt then runs the slot of the same name
// once per row, and QFETCH reads each column by that name, so a column name and its QFETCH name
// must match exactly.
class TestScheduleRules : public QObject {
    Q_OBJECT

private slots:
    // Gap days are expected in week order starting at day 0 as Sun, joined with commas for
    // comparison. An empty gaps string stands for full coverage, and the test body derives hasGaps
    // and the callout tone from that.
    void coverage_data() {
        QTest::addColumn<QList<client::ScheduleSlot>>("slotRows");
        QTest::addColumn<int>("covered");
        QTest::addColumn<QString>("gaps");
        QTest::addColumn<int>("responders");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        // Days 1 to 5 are Mon to Fri. That leaves days 0 and 6 as gaps, and the callout reads 5/7
        // with those two names joined by ", ".
        QTest::newRow("weekdays with one responder: five of seven, Sun and Sat open")
            << QList{slot({1, 2, 3, 4, 5}, {"a@x.example"})} << 5 << "Sun,Sat" << 1
            << "Coverage gaps (5/7 days)"
            << "No shift responder assigned on: Sun, Sat.";
        // A day only counts when its slot has at least one recipient that is not blank after
        // trimming. Here all seven days are listed, yet none is covered and no responder is
        // counted.
        QTest::newRow("blank responders cover no day and count no responder")
            << QList{slot({0, 1, 2, 3, 4, 5, 6}, {"  ", ""})} << 0 << "Sun,Mon,Tue,Wed,Thu,Fri,Sat" << 0
            << "Coverage gaps (0/7 days)"
            << "No shift responder assigned on: Sun, Mon, Tue, Wed, Thu, Fri, Sat.";
        // -1 and 7 are dropped and only 3 (Wed) is covered. So covered is 1 and Wed alone is
        // missing from the gap list.
        QTest::newRow("days outside 0 to 6 are ignored")
            << QList{slot({-1, 7, 3}, {"a@x.example"})} << 1 << "Sun,Mon,Tue,Thu,Fri,Sat" << 1
            << "Coverage gaps (1/7 days)"
            << "No shift responder assigned on: Sun, Mon, Tue, Thu, Fri, Sat.";
        QTest::newRow("full week, responders compared trimmed and lower-cased")
            << QList{slot({1, 2, 3, 4, 5}, {"A@x.example", "b@x.example"}),
                     slot({0, 6}, {" a@X.example ", ""})}
            << 7 << "" << 2 << "Full 7-day coverage"
            << "2 active responder(s) scheduled across all 7 days.";
        QTest::newRow("no slots") << QList<client::ScheduleSlot>{} << 0 << "Sun,Mon,Tue,Wed,Thu,Fri,Sat" << 0
                                  << "Coverage gaps (0/7 days)"
                                  << "No shift responder assigned on: Sun, Mon, Tue, Wed, Thu, Fri, Sat.";
    }

    // The test checks coverage first and then feeds that result to coverageCallout. The callout's
    // tone, title and message therefore depend only on the computed coverage, not on the schedule
    // directly.
    void coverage() {
        QFETCH(QList<client::ScheduleSlot>, slotRows);
        QFETCH(int, covered);
        QFETCH(QString, gaps);
        QFETCH(int, responders);
        QFETCH(QString, title);
        QFETCH(QString, message);
        client::OnCallSchedule schedule;
        // Only slotList is filled in; every other schedule field keeps its default, so coverage
        // must come from the slots alone.
        schedule.slotList = slotRows;
        const ScheduleCoverage result = computeScheduleCoverage(schedule);
        QCOMPARE(result.coveredDays, covered);
        QCOMPARE(result.gapDayNames.join(QLatin1Char(',')), gaps);
        QCOMPARE(result.hasGaps, !gaps.isEmpty());
        QCOMPARE(result.responderCount, responders);
        const CoverageCallout callout = coverageCallout(result);
        QCOMPARE(callout.tone, gaps.isEmpty() ? QStringLiteral("success") : QStringLiteral("warning"));
        QCOMPARE(callout.title, title);
        QCOMPARE(callout.message, message);
    }

    // Each text is parsed twice, once with the start default and once with the end default. Equal
    // columns mean the text was accepted. Columns of 540 and 1020 mean it was rejected and the
    // given fallback came back. Example: "7:05" gives 7*60+5 = 425 either way.
    void timeText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("asStart");
        QTest::addColumn<int>("asEnd");
        // 24:00 is accepted as 1440. 24:30 is capped to 1440 rather than rejected, while 25:00
        // falls back, so hour 24 is the only hour that gets clamped.
        QTest::newRow("24:00 is the end of the day") << "24:00" << 1440 << 1440;
        QTest::newRow("24:30 is capped at the end of the day") << "24:30" << 1440 << 1440;
        QTest::newRow("one hour digit") << "7:05" << 425 << 425;
        // A one-digit hour is accepted, but the minutes need two digits, so "7:5" is rejected.
        QTest::newRow("one minute digit falls back") << "7:5" << 540 << 1020;
        QTest::newRow("hours above 24 fall back") << "25:00" << 540 << 1020;
        QTest::newRow("last minute of the day") << "23:59" << 1439 << 1439;
        // Surrounding blanks are trimmed before parsing: 8*60+30 = 510.
        QTest::newRow("blanks around are trimmed") << "  08:30 " << 510 << 510;
        QTest::newRow("minutes above 59 fall back") << "10:60" << 540 << 1020;
        QTest::newRow("not a time falls back") << "9am" << 540 << 1020;
    }

    void timeText() {
        QFETCH(QString, text);
        QFETCH(int, asStart);
        QFETCH(int, asEnd);
        QCOMPARE(timeTextToMinutes(text, DEFAULT_SHIFT_START_MINUTE), asStart);
        QCOMPARE(timeTextToMinutes(text, DEFAULT_SHIFT_END_MINUTE), asEnd);
    }

    // Minutes are shown as zero-padded HH:MM, so 0 gives 00:00, 1440 gives 24:00 and 425 gives
    // 07:05. Day names are joined with ", " and separated from the window by " · ".
    void slotLines() {
        client::ScheduleSlot s = slot({0, 6}, {});
        s.startMinute = 0;
        s.endMinute = 1440;
        QCOMPARE(slotScheduleLine(s), QStringLiteral("Sun, Sat · 00:00–24:00"));
        // An empty recipient list gives the fixed "No responders" text. Otherwise the addresses
        // are joined with ", " in list order.
        QCOMPARE(slotRespondersLine(s), QStringLiteral("No responders"));
        s.emailRecipients = {"a@x.example", "b@x.example"};
        s.startMinute = 425;
        s.endMinute = 1439;
        QCOMPARE(slotScheduleLine(s), QStringLiteral("Sun, Sat · 07:05–23:59"));
        QCOMPARE(slotRespondersLine(s), QStringLiteral("a@x.example, b@x.example"));
    }

    // toggleDay removes a selected day and inserts an unselected one in ascending order. It
    // refuses to remove the only selected day and ignores a day outside 0 to 6, returning the list
    // unchanged in both cases.
    void dayChips_data() {
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<int>("day");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("the last selected day stays") << QList{3} << 3 << QList{3};
        QTest::newRow("adding keeps ascending order") << QList{1, 5} << 0 << QList{0, 1, 5};
        QTest::newRow("adding in the middle") << QList{1, 5} << 3 << QList{1, 3, 5};
        QTest::newRow("removing one of several") << QList{1, 2, 3} << 2 << QList{1, 3};
        QTest::newRow("a day outside the week changes nothing") << QList{1} << 7 << QList{1};
    }

    void dayChips() {
        QFETCH(QList<int>, days);
        QFETCH(int, day);
        QFETCH(QList<int>, expected);
        QCOMPARE(toggleDay(days, day), expected);
    }

    // Both the name and the e-mail must be non-blank after trimming before a shift can be added.
    void newShift() {
        QVERIFY(!canAddShift(QStringLiteral("  "), QStringLiteral("a@x.example")));
        QVERIFY(!canAddShift(QStringLiteral("Primary"), QStringLiteral(" ")));
        QVERIFY(canAddShift(QStringLiteral("Primary"), QStringLiteral("a@x.example")));

        // The id is "slot-" followed by the last argument, so 1234 gives "slot-1234". The name is
        // trimmed, and the e-mail is trimmed and lower-cased. An empty day list becomes Mon to Fri
        // (1 to 5). "25:00" falls back to the 540 start default, and "23:59" is kept as 1439. No
        // channel ids are set.
        const client::ScheduleSlot made =
            newShiftSlot(QStringLiteral("  Night  "), QStringLiteral(" Dana.Kim@Acme.Example "), {},
                         QStringLiteral("25:00"), QStringLiteral("23:59"), 1234);
        QCOMPARE(made.id, QStringLiteral("slot-1234"));
        QCOMPARE(made.name, QStringLiteral("Night"));
        QCOMPARE(made.days, (QList<int>{1, 2, 3, 4, 5}));
        QCOMPARE(made.startMinute, 540);
        QCOMPARE(made.endMinute, 1439);
        QCOMPARE(made.emailRecipients, QStringList{"dana.kim@acme.example"});
        QVERIFY(made.channelIds.isEmpty());
    }

    // A timezone that is blank after trimming is sent as "UTC"; any other value is sent trimmed.
    void scheduleToSave_data() {
        QTest::addColumn<QString>("timezone");
        QTest::addColumn<QString>("sent");
        QTest::newRow("blank saves as UTC") << "   "
                                            << "UTC";
        QTest::newRow("trimmed") << " Europe/Berlin "
                                 << "Europe/Berlin";
    }

    void scheduleToSave() {
        QFETCH(QString, timezone);
        QFETCH(QString, sent);
        // Qualified with oncall:: because this test slot has the same name. The enabled flag and
        // the slot list pass through as given.
        const client::OnCallSchedule schedule =
            oncall::scheduleToSave(true, timezone, {slot({1}, {"a@x.example"})});
        QCOMPARE(schedule.timezone, sent);
        QVERIFY(schedule.enabled);
        QCOMPARE(schedule.slotList.size(), 1);
    }

    // The error column is compared first. When an error is expected the row stops there, so until
    // and startsAt are only checked for accepted plans. until is UTC ISO text with milliseconds,
    // and startsAt is empty when no start was given.
    void override_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("until");
        QTest::addColumn<QString>("startsAt");

        // The expected messages come from the library's own constants. Rows only choose between
        // the input error and the start-order error and do not repeat the wording.
        const QString input = QString::fromUtf8(OVERRIDE_INPUT_ERROR);
        const QString order = QString::fromUtf8(OVERRIDE_START_ERROR);
        // With no start, until is NOW_MS plus 8 * 3,600,000 ms, eight hours later, written with
        // .000Z. The e-mail in the request is trimmed and lower-cased.
        QTest::newRow("hours 8 and no start: now plus eight hours") << " Priya.Shah@Acme.Example "
                                                                    << "8"
                                                                    << ""
                                                                    << ""
                                                                    << ""
                                                                    << "2026-12-14T18:00:00.000Z"
                                                                    << "";
        // Zero hours with no custom end leaves no way to compute an end, so this is an input
        // error.
        QTest::newRow("hours 0 and no custom end") << "a@x.example"
                                                   << "0"
                                                   << ""
                                                   << "" << input << ""
                                                   << "";
        QTest::newRow("hours not a number") << "a@x.example"
                                            << "soon"
                                            << ""
                                            << "" << input << ""
                                            << "";
        QTest::newRow("blank e-mail") << "  "
                                      << "8"
                                      << ""
                                      << "" << input << ""
                                      << "";
        // A custom end that does not parse as a time is an input error, even though the hours
        // alone are valid.
        QTest::newRow("custom end that is not a time") << "a@x.example"
                                                       << "8"
                                                       << ""
                                                       << "tomorrow" << input << ""
                                                       << "";
        // An end earlier than the start gives the start-order error rather than the input error.
        QTest::newRow("custom end before custom start") << "a@x.example"
                                                        << "8"
                                                        << "2026-12-15T10:00:00Z"
                                                        << "2026-12-15T08:00:00Z" << order << ""
                                                        << "";
        // With an end present, an unreadable start is reported as the order error. The next row
        // shows that the same start with no end is an input error.
        QTest::newRow("custom start that is not a time, with an end") << "a@x.example"
                                                                      << "8"
                                                                      << "noon"
                                                                      << "2026-12-15T08:00:00Z" << order << ""
                                                                      << "";
        QTest::newRow("custom start that is not a time, without an end: no until") << "a@x.example"
                                                                                   << "8"
                                                                                   << "noon"
                                                                                   << "" << input << ""
                                                                                   << "";
        // until is start plus 2 hours, formatted with milliseconds. startsAt carries the start
        // text exactly as typed, without milliseconds.
        QTest::newRow("custom start plus hours") << "a@x.example"
                                                 << "2"
                                                 << "2026-12-15T10:00:00Z"
                                                 << ""
                                                 << ""
                                                 << "2026-12-15T12:00:00.000Z"
                                                 << "2026-12-15T10:00:00Z";
        // A custom end becomes until as given, so the zero hours that were rejected above no
        // longer matter. startsAt stays absent because no start was given.
        QTest::newRow("custom end wins over hours") << "a@x.example"
                                                    << "0"
                                                    << ""
                                                    << "2026-12-15T08:00:00Z"
                                                    << ""
                                                    << "2026-12-15T08:00:00Z"
                                                    << "";
    }

    void override() {
        QFETCH(QString, email);
        QFETCH(QString, hours);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, error);
        QFETCH(QString, until);
        QFETCH(QString, startsAt);
        // Passing NOW_MS pins "now", so rows without a custom start get a fixed until.
        const OverridePlan plan = planOverride(email, hours, start, end, NOW_MS);
        QCOMPARE(plan.error, error);
        if (!error.isEmpty())
            return;
        QCOMPARE(plan.request.email, email.trimmed().toLower());
        QCOMPARE(plan.request.untilIso, until);
        // startsAtIso is optional; an absent value is compared as the empty string.
        QCOMPARE(plan.request.startsAtIso.value_or(QString()), startsAt);
    }

    // The chip for 8 hours counts as selected only when the hours text equals 8 and no custom end
    // is set. A custom end deselects it even when the hours match.
    void quickDurationChip_data() {
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("eightSelected");
        QTest::newRow("hours equal the chip") << "8"
                                              << "" << true;
        QTest::newRow("a custom end unselects") << "8"
                                                << "2026-12-15T08:00:00Z" << false;
        QTest::newRow("other hours") << "4"
                                     << "" << false;
    }

    void quickDurationChip() {
        QFETCH(QString, hours);
        QFETCH(QString, end);
        QFETCH(bool, eightSelected);
        QCOMPARE(quickDurationSelected(hours, end, 8), eightSelected);
    }

    // overrideWindow drops seconds and milliseconds and joins start and end with " → ". The
    // trailing text is the timezone while team is empty and the team name once it is set. The
    // current line counts layers when nobody is on call and names the responder and layer
    // otherwise.
    void coverageListTexts() {
        client::OnCallOverride entry;
        entry.startsAt = QStringLiteral("2026-12-14T10:00:00.000Z");
        entry.endsAt = QStringLiteral("2026-12-14T14:30:00.000Z");
        QCOMPARE(overrideWindow(entry), QStringLiteral("2026-12-14 10:00 → 2026-12-14 14:30"));

        client::TeamSchedule team;
        team.name = QStringLiteral("Platform");
        team.timezone = QStringLiteral("UTC");
        team.layers = QJsonArray{1, 2};
        QCOMPARE(teamScheduleTrailing(team), QStringLiteral("UTC"));
        QCOMPARE(teamScheduleCurrentLine(team), QStringLiteral("2 layer(s) · no active responder"));
        team.team = QStringLiteral("Infra");
        client::TeamScheduleCurrent current;
        current.email = QStringLiteral("priya.shah@acme.example");
        current.layerName = QStringLiteral("Primary");
        team.current = current;
        QCOMPARE(teamScheduleTrailing(team), QStringLiteral("Infra"));
        QCOMPARE(teamScheduleCurrentLine(team),
                 QStringLiteral("On call now: priya.shah@acme.example (Primary)"));

        // The digest lines count array lengths; arrays left unset count as 0 firing alerts and 0
        // pending swaps.
        client::HandoffDigest digest;
        digest.openIncidents = QJsonArray{1, 2};
        digest.overdueFollowUps = QJsonArray{1};
        QCOMPARE(digestIncidentsLine(digest), QStringLiteral("2 open incident(s) · 0 firing alert(s)"));
        QCOMPARE(digestFollowUpsLine(digest), QStringLiteral("1 overdue follow-up(s) · 0 pending swap(s)"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestScheduleRules)
#include "tst_schedule_rules.moc"
