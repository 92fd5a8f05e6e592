// The texts of the escalation screen and the ordering of personal paging steps, as tables.

#include <test_main.h>

#include <escalation_rules.h>

#include <QTest>

using namespace tollvane;
using namespace tollvane::oncall;

namespace {

// Builds an escalation step with the given delay, the given emails, `schedules` generated schedule
// ids ("ts_0", "ts_1", …) and `channels` generated channel ids; the expected texts show only how
// many ids there are, never their values.
client::EscalationStep step(int after, int schedules, QStringList emails, int channels) {
    client::EscalationStep s;
    s.afterMinutes = after;
    for (int i = 0; i < schedules; ++i)
        s.scheduleIds.append(QStringLiteral("ts_%1").arg(i));
    s.userEmails = std::move(emails);
    for (int i = 0; i < channels; ++i)
        s.channelIds.append(QStringLiteral("ch_%1").arg(i));
    return s;
}

// Builds a notification rule whose id is used to read the order back; the channel kind is fixed to
// sms, so rules differ only in urgency and delay.
client::NotificationRule rule(const char* id, const char* urgency, int delay) {
    client::NotificationRule r;
    r.id = QString::fromLatin1(id);
    r.urgency = QString::fromLatin1(urgency);
    r.delayMinutes = delay;
    r.channelKind = QStringLiteral("sms");
    return r;
}

// Joins the rule ids with commas so a whole order compares as one string, for example
// "h2,new,h10,l1"; an empty list gives an empty string.
QString ids(const QList<client::NotificationRule>& rules) {
    QStringList out;
    for (const auto& r : rules)
        out.append(r.id);
    return out.join(QLatin1Char(','));
}

} // namespace

class TestEscalationRules : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a step, its zero-based index and the expected line; the line is numbered
    // index + 1, so index 2 reads "3.".
    void stepText_data() {
        QTest::addColumn<client::EscalationStep>("input");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // With three users only the first two are named and the rest are counted, here "+1"; a
        // delay of zero reads "Immediately".
        QTest::newRow("immediately, two schedules, three users")
            << step(0, 2, {"a@x.example", "b@x.example", "c@x.example"}, 0) << 0
            << "1. Immediately: 2 schedules · a@x.example, b@x.example +1";
        // A negative delay reads like zero, a count of one drops the plural "s", and an empty
        // email list adds no user part.
        QTest::newRow("negative delay is immediate, one schedule, one channel")
            << step(-5, 1, {}, 1) << 0 << "1. Immediately: 1 schedule · 1 channel";
        // With no schedules, users or channels, the text falls back to "no targets" after the
        // delay.
        QTest::newRow("no targets at index 1") << step(10, 0, {}, 0) << 1 << "2. After 10 min: no targets";
        // Exactly two users print in full with no "+0"; the rows show the parts joined by " · " in
        // the order schedules, users, channels.
        QTest::newRow("two users exactly, three channels")
            << step(5, 0, {"a@x.example", "b@x.example"}, 3) << 2
            << "3. After 5 min: a@x.example, b@x.example · 3 channels";
    }

    // QFETCH reads the current row's column by name; the type must match the one given to
    // addColumn.
    void stepText() {
        QFETCH(client::EscalationStep, input);
        QFETCH(int, index);
        QFETCH(QString, text);
        QCOMPARE(describeEscalationStep(input, index), text);
    }

    // Every policy field is optional, so a row can leave a field unset, which the text treats
    // differently from zero.
    void repeatText_data() {
        QTest::addColumn<std::optional<int>>("count");
        QTest::addColumn<std::optional<int>>("delay");
        QTest::addColumn<std::optional<bool>>("roundRobin");
        QTest::addColumn<QString>("text");
        // A zero delay is shown as one minute, and an unset round-robin adds nothing.
        QTest::newRow("a zero delay shows as one minute")
            << std::optional(3) << std::optional(0) << std::optional<bool>() << "Repeats 3× every 1 min";
        // An unset delay falls back to five minutes, and a true round-robin is appended after the
        // repeat part with " · ".
        QTest::newRow("no delay shows five minutes")
            << std::optional(2) << std::optional<int>() << std::optional(true)
            << "Repeats 2× every 5 min · Round-robin";
        // A repeat count of zero drops the repeat part, so "Round-robin" stands alone with no
        // leading separator.
        QTest::newRow("no repeats, round-robin only")
            << std::optional(0) << std::optional(10) << std::optional(true) << "Round-robin";
        // An unset count with round-robin false gives an empty string, not a placeholder.
        QTest::newRow("nothing") << std::optional<int>() << std::optional<int>() << std::optional(false)
                                 << "";
    }

    void repeatText() {
        QFETCH(std::optional<int>, count);
        QFETCH(std::optional<int>, delay);
        QFETCH(std::optional<bool>, roundRobin);
        QFETCH(QString, text);
        client::EscalationPolicy policy;
        policy.repeatCount = count;
        policy.repeatDelayMinutes = delay;
        policy.roundRobin = roundRobin;
        QCOMPARE(describeEscalationRepeat(policy), text);
    }

    // An empty cell means the matching field is left unset on the schedule, as the test body below
    // shows.
    void teamScheduleText_data() {
        QTest::addColumn<QString>("team");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("layerName");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("layers");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        // A source of "override" is shown in brackets in place of the layer name, and a set team
        // is appended to the title after " · ".
        QTest::newRow("override wins over the layer name")
            << "Payments"
            << "priya@x.example"
            << "Primary"
            << "override" << 2 << "Payments secondary · Payments"
            << "priya@x.example (override) · 2 layers · Europe/Berlin";
        // Without a team the title is just the schedule name; for any other source the layer name
        // goes in brackets, and one layer is singular.
        QTest::newRow("layer name, exactly one layer") << ""
                                                       << "a@x.example"
                                                       << "Weekday"
                                                       << "rotation" << 1 << "Payments secondary"
                                                       << "a@x.example (Weekday) · 1 layer · Europe/Berlin";
        // With neither an email nor a source, no current holder is set, and the subtitle reads "No
        // one on call".
        QTest::newRow("nobody on call, no layers") << ""
                                                   << ""
                                                   << ""
                                                   << "" << 0 << "Payments secondary"
                                                   << "No one on call · 0 layers · Europe/Berlin";
    }

    void teamScheduleText() {
        QFETCH(QString, team);
        QFETCH(QString, email);
        QFETCH(QString, layerName);
        QFETCH(QString, source);
        QFETCH(int, layers);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        client::TeamSchedule schedule;
        schedule.name = QStringLiteral("Payments secondary");
        schedule.timezone = QStringLiteral("Europe/Berlin");
        // The team is set only when it is non-empty, so an empty cell models a schedule with no
        // team at all.
        if (!team.isEmpty())
            schedule.team = team;
        // Only the number of layers reaches the text, so each layer is an empty JSON object.
        for (int i = 0; i < layers; ++i)
            schedule.layers.append(QJsonObject{});
        // A current holder exists if either the email or the source is given; otherwise `current`
        // stays unset.
        if (!email.isEmpty() || !source.isEmpty()) {
            client::TeamScheduleCurrent current;
            current.email = email;
            if (!layerName.isEmpty())
                current.layerName = layerName;
            current.source = source;
            schedule.current = current;
        }
        const TeamScheduleText text = describeTeamSchedule(schedule);
        QCOMPARE(text.title, title);
        QCOMPARE(text.subtitle, subtitle);
    }

    // Each row lists the rules in stored order, with the rule being placed ("new") last; the
    // expected string is the order after sorting.
    void stepOrder_data() {
        QTest::addColumn<QList<client::NotificationRule>>("rules");
        QTest::addColumn<QString>("order");
        // High urgency sorts before low whatever the delay, so a low rule with delay 0 still
        // follows the high rules with delays 2 and 10.
        QTest::newRow("a low step with delay 0 goes after every high step")
            << QList{rule("h2", "high", 2), rule("h10", "high", 10), rule("new", "low", 0)} << "h2,h10,new";
        // Within the high group rules sort by delay, 2 < 5 < 10, and the low rule stays after all
        // of them.
        QTest::newRow("a high step of 5 goes between high steps of 2 and 10")
            << QList{rule("h2", "high", 2), rule("h10", "high", 10), rule("l1", "low", 1),
                     rule("new", "high", 5)}
            << "h2,new,h10,l1";
        // Ties on both urgency and delay keep their input order: b before d, and a before c.
        QTest::newRow("equal steps keep their order")
            << QList{rule("a", "low", 5), rule("b", "high", 5), rule("c", "low", 5), rule("d", "high", 5)}
            << "b,d,a,c";
    }

    void stepOrder() {
        QFETCH(QList<client::NotificationRule>, rules);
        QFETCH(QString, order);
        QCOMPARE(ids(orderNotificationRules(rules)), order);
    }

    void contactTexts() {
        client::ContactMethod method;
        method.kind = QStringLiteral("sms");
        method.label = QStringLiteral("Work mobile");
        // The kind is shown in capitals, followed by the label after " · "; with an empty label
        // only the kind remains.
        QCOMPARE(contactMethodTitle(method), QStringLiteral("SMS · Work mobile"));
        method.label.clear();
        QCOMPARE(contactMethodTitle(method), QStringLiteral("SMS"));
        QCOMPARE(contactMethodAddedMessage(QStringLiteral("sms")),
                 QStringLiteral("Added SMS contact method."));
        QCOMPARE(ruleDelayText(0), QStringLiteral("Immediately"));
        QCOMPARE(ruleDelayText(5), QStringLiteral("After 5 min"));
        QCOMPARE(ruleChannelText(QStringLiteral("voice")), QStringLiteral("Notify via VOICE"));
        QCOMPARE(contactKindPlaceholder(QStringLiteral("push")), QStringLiteral("Work iPhone"));
        client::CallRoutingNumber number;
        // Two route entries count as "2 IVR route(s)"; the rest of the number is left default,
        // which the expected text shows as "Paused".
        number.routes = QJsonArray{1, 2};
        QCOMPARE(hotlineStateLine(number), QStringLiteral("2 IVR route(s) · Paused"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestEscalationRules)
#include "tst_escalation_rules.moc"
