// The desktop alert rules as a table of situations: what one refresh raises and withdraws, given
// what the previous refreshes saw and this computer's settings.

#include <test_main.h>

#include "desktop_alert_rules.h"
#include "notification_center.h"

#include <QTest>

using namespace tollvane::core;
using tollvane::client::IncidentSummary;

namespace {

// Workspace name passed to every plan. It appears as the tail of the summary title and as the body
// of privacy alerts.
const QString WORKSPACE = QStringLiteral("Acme Production");

// "alert:a=firing/critical" → a firing critical alert a, titled "Title a", on checkout/production.
IncidentSummary incidentFrom(const QString& spec) {
    // key is the text before the first '=' and rest is everything after it. For example,
    // "alert:a=firing/warning" gives key "alert:a" and rest "firing/warning".
    const QString key = spec.section(QLatin1Char('='), 0, 0);
    const QString rest = spec.section(QLatin1Char('='), 1);
    IncidentSummary incident;
    incident.kind = key.section(QLatin1Char(':'), 0, 0);
    incident.id = key.section(QLatin1Char(':'), 1);
    incident.status = rest.section(QLatin1Char('/'), 0, 0);
    // With no "/severity" part the severity is "critical", so "alert:a=firing" is critical. Any
    // other text is kept as given, e.g. "P1" from "declared:d=firing/P1".
    incident.severity = rest.section(QLatin1Char('/'), 1).isEmpty() ? QStringLiteral("critical")
                                                                    : rest.section(QLatin1Char('/'), 1);
    incident.title = QStringLiteral("Title %1").arg(incident.id);
    incident.service = QStringLiteral("checkout");
    incident.environment = QStringLiteral("production");
    incident.deepLink = QStringLiteral("vesperline://incidents/%1/%2").arg(incident.kind, incident.id);
    return incident;
}

QList<IncidentSummary> incidentsFrom(const QString& specs) {
    QList<IncidentSummary> out;
    // Empty parts are skipped, so an empty spec gives no incidents and a stray comma adds none.
    for (const QString& spec : specs.split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.append(incidentFrom(spec.trimmed()));
    return out;
}

// "-" is the first refresh (not primed); otherwise "alert:a=firing*" with * for an alert still shown.
DesktopAlertMemory memoryFrom(const QString& spec) {
    DesktopAlertMemory memory;
    // Only "-" skips priming. An empty spec (used by the "before" column in most rows and by
    // QString() below) gives a primed memory with nothing remembered, so every firing incident
    // counts as a new change.
    if (spec == QLatin1String("-"))
        return memory;
    memory.primed = true;
    for (QString entry : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        entry = entry.trimmed();
        const bool shown = entry.endsWith(QLatin1Char('*'));
        if (shown)
            entry.chop(1);
        const IncidentSummary incident = incidentFrom(entry);
        // A status is remembered for every entry under incident.key(). Only entries marked with
        // '*' also put their deep link in the shown set, which is what withdrawals are picked
        // from.
        memory.statuses.insert(incident.key(), incident.status);
        if (shown)
            memory.shown.insert(incident.deepLink);
    }
    return memory;
}

DesktopAlertSettings settingsFrom(const QString& flags) {
    DesktopAlertSettings settings;
    // Quiet hours always run from 22:00 to 07:00, that is from minute 1320 to minute 420, a period
    // across midnight. The "quiet" flag only switches them on.
    settings.quietStartMinutes = 22 * 60;
    settings.quietEndMinutes = 7 * 60;
    const QStringList words = flags.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Flags are space-separated words. With no words, alerts are on, only-critical is off, quiet
    // hours are off, critical pass-through is on, and privacy, read-only and paused are off.
    settings.enabled = !words.contains(QStringLiteral("off"));
    settings.onlyCritical = words.contains(QStringLiteral("onlyCritical"));
    settings.quietHours = words.contains(QStringLiteral("quiet"));
    settings.criticalInQuietHours = !words.contains(QStringLiteral("noPassThrough"));
    settings.privacy = words.contains(QStringLiteral("privacy"));
    settings.readOnly = words.contains(QStringLiteral("readOnly"));
    settings.paused = words.contains(QStringLiteral("paused"));
    return settings;
}

QString describe(const QList<DesktopAlert>& alerts) {
    QStringList out;
    for (const auto& alert : alerts) {
        // Each alert becomes "title|body|actions|critical" and alerts are joined by " / ". An
        // empty body shows as "||", as in the summary row.
        out.append(QStringList{alert.title, alert.body,
                               alert.actions ? QStringLiteral("actions") : QStringLiteral("no actions"),
                               alert.critical ? QStringLiteral("critical") : QStringLiteral("normal")}
                       .join(QLatin1Char('|')));
    }
    return out.join(QStringLiteral(" / "));
}

} // namespace

class TestDesktopAlertRules : public QObject {
    Q_OBJECT

private slots:
    // before is the memory spec, now the incident list, flags the settings words, and time the
    // clock as HH:mm. shown is the expected describe() text, and withdrawn the expected deep links
    // joined by commas.
    void plan_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("withdrawn");

        // Expected text for alert a: the title gets a "Critical · " prefix, the body is "service ·
        // environment", and it has buttons and is marked critical.
        const QString a = QStringLiteral("Critical · Title a|checkout · production|actions|critical");
        // b keeps its remembered acknowledged status, so only a, which is not remembered, alerts.
        QTest::newRow("new firing incident") << "alert:b=acknowledged"
                                             << "alert:a=firing,alert:b=acknowledged"
                                             << ""
                                             << "12:00" << a << "";
        // a was remembered as acknowledged, so a change to firing counts as new.
        QTest::newRow("back to firing (escalated or snooze ended)") << "alert:a=acknowledged"
                                                                    << "alert:a=firing"
                                                                    << ""
                                                                    << "12:00" << a << "";
        // On the first refresh, incidents already firing raise nothing, but the plan still primes
        // the memory (checked in plan()).
        QTest::newRow("already there at start, sign-in or workspace switch")
            << "-"
            << "alert:a=firing,alert:b=firing"
            << ""
            << "12:00"
            << ""
            << "";
        QTest::newRow("still firing: the same change never alerts twice") << "alert:a=firing*"
                                                                          << "alert:a=firing"
                                                                          << ""
                                                                          << "12:00"
                                                                          << ""
                                                                          << "";
        // A new incident that is not firing raises nothing.
        QTest::newRow("new but already acknowledged") << ""
                                                      << "alert:a=acknowledged"
                                                      << ""
                                                      << "12:00"
                                                      << ""
                                                      << "";
        // a was remembered as shown and is no longer firing, so its deep link is withdrawn.
        QTest::newRow("acknowledged elsewhere: withdrawn") << "alert:a=firing*"
                                                           << "alert:a=acknowledged"
                                                           << ""
                                                           << "12:00"
                                                           << ""
                                                           << "vesperline://incidents/alert/a";
        // a has left the list and is withdrawn. u is still firing and stays shown, so it is
        // neither raised again nor withdrawn.
        QTest::newRow("resolved (no longer listed): withdrawn") << "alert:a=firing*,uptime:u=firing*"
                                                                << "uptime:u=firing"
                                                                << ""
                                                                << "12:00"
                                                                << ""
                                                                << "vesperline://incidents/alert/a";
        // Three new incidents still get an alert each. Warning severity gives a "Warning · "
        // prefix and a normal alert.
        QTest::newRow("three at once: three alerts")
            << ""
            << "alert:a=firing/warning,alert:b=firing/warning,alert:c=firing/warning"
            << ""
            << "12:00"
            << "Warning · Title a|checkout · production|actions|normal / "
               "Warning · Title b|checkout · production|actions|normal / "
               "Warning · Title c|checkout · production|actions|normal"
            << "";
        // Four new incidents collapse into one summary with the count and workspace, an empty
        // body, no buttons and normal urgency, even though three are critical and the kinds
        // differ.
        QTest::newRow("four at once: one summary")
            << ""
            << "alert:a=firing,alert:b=firing,alert:c=firing,uptime:d=firing"
            << ""
            << "12:00"
            << "4 new incidents in Acme Production||no actions|normal"
            << "";
        // With privacy on, the title only names the severity class and the body is the workspace
        // name. Buttons and the critical flag still follow the incident.
        QTest::newRow("privacy on: no incident text")
            << ""
            << "alert:a=firing,alert:b=firing/warning"
            << "privacy"
            << "12:00"
            << "New critical incident|Acme Production|actions|critical / New incident|Acme "
               "Production|actions|normal"
            << "";
        QTest::newRow("read-only role: no buttons")
            << ""
            << "alert:a=firing"
            << "readOnly"
            << "12:00"
            << "Critical · Title a|checkout · production|no actions|critical"
            << "";
        // 23:30 falls inside the 22:00–07:00 period, so a warning is held back.
        QTest::newRow("quiet hours: a warning stays silent") << ""
                                                             << "alert:a=firing/warning"
                                                             << "quiet"
                                                             << "23:30"
                                                             << ""
                                                             << "";
        // 06:59 is the last quiet minute, and a critical incident passes through.
        QTest::newRow("quiet hours: a critical one comes through") << ""
                                                                   << "alert:a=firing"
                                                                   << "quiet"
                                                                   << "06:59" << a << "";
        QTest::newRow("quiet hours without pass-through: nothing") << ""
                                                                   << "alert:a=firing"
                                                                   << "quiet noPassThrough"
                                                                   << "02:00"
                                                                   << ""
                                                                   << "";
        // 07:00 itself is no longer quiet, so the end of the period is excluded.
        QTest::newRow("quiet hours over: a warning alerts")
            << ""
            << "alert:a=firing/warning"
            << "quiet"
            << "07:00"
            << "Warning · Title a|checkout · production|actions|normal"
            << "";
        QTest::newRow("paused") << ""
                                << "alert:a=firing"
                                << "paused"
                                << "12:00"
                                << ""
                                << "";
        QTest::newRow("desktop alerts off") << ""
                                            << "alert:a=firing"
                                            << "off"
                                            << "12:00"
                                            << ""
                                            << "";
        // Only-critical keeps a P1 incident: it gets a "P1 · " prefix and is marked critical. The
        // warning is dropped.
        QTest::newRow("only critical: a warning stays silent, a P1 alerts")
            << ""
            << "alert:a=firing/warning,declared:d=firing/P1"
            << "onlyCritical"
            << "12:00"
            << "P1 · Title d|checkout · production|actions|critical"
            << "";
        // A pause holds back new alerts but not withdrawals. Here a is still listed but resolved.
        QTest::newRow("paused: what is withdrawn still goes") << "alert:a=firing*"
                                                              << "alert:a=resolved"
                                                              << "paused"
                                                              << "12:00"
                                                              << ""
                                                              << "vesperline://incidents/alert/a";
    }

    // Every row, including the first refresh and the held-back ones, must leave the returned
    // memory primed, so the next refresh treats what it sees as known.
    void plan() {
        QFETCH(QString, before);
        QFETCH(QString, now);
        QFETCH(QString, flags);
        QFETCH(QString, time);
        QFETCH(QString, shown);
        QFETCH(QString, withdrawn);
        const DesktopAlertPlan plan =
            planDesktopAlerts(memoryFrom(before), incidentsFrom(now), settingsFrom(flags), WORKSPACE,
                              QTime::fromString(time, QStringLiteral("HH:mm")));
        QCOMPARE(describe(plan.show), shown);
        QCOMPARE(plan.withdraw.join(QLatin1Char(',')), withdrawn);
        QVERIFY(plan.memory.primed);
    }

    // A change held back by the settings is remembered: it never alerts later, when the pause ends.
    void suppressedChangeNeverAlertsLater() {
        // QString() is not "-", so the memory is primed and empty, and a's firing is a new change
        // that the pause holds back.
        const auto incidents = incidentsFrom(QStringLiteral("alert:a=firing"));
        const DesktopAlertPlan paused =
            planDesktopAlerts(memoryFrom(QString()), incidents, settingsFrom(QStringLiteral("paused")),
                              WORKSPACE, QTime(12, 0));
        QVERIFY(paused.show.isEmpty());
        // After the pause, the same firing status is already remembered, so nothing alerts.
        const DesktopAlertPlan after =
            planDesktopAlerts(paused.memory, incidents, settingsFrom(QString()), WORKSPACE, QTime(12, 5));
        QVERIFY(after.show.isEmpty());
        // It alerts again once it stopped firing and fired anew.
        const DesktopAlertPlan acked =
            planDesktopAlerts(after.memory, incidentsFrom(QStringLiteral("alert:a=acknowledged")),
                              settingsFrom(QString()), WORKSPACE, QTime(12, 6));
        // The acknowledged refresh records a status other than firing, so firing again is a new
        // change. It alerts once, and the shown set then holds exactly a's deep link.
        const DesktopAlertPlan refired =
            planDesktopAlerts(acked.memory, incidents, settingsFrom(QString()), WORKSPACE, QTime(12, 7));
        QCOMPARE(refired.show.size(), 1);
        QCOMPARE(refired.memory.shown, QSet<QString>{QStringLiteral("vesperline://incidents/alert/a")});
    }

    void quietHoursAndClockTexts_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("quiet");
        // Rows with start after end test a period that crosses midnight.
        QTest::newRow("over midnight, late") << "22:00"
                                             << "07:00"
                                             << "23:59" << true;
        QTest::newRow("over midnight, early") << "22:00"
                                              << "07:00"
                                              << "00:00" << true;
        QTest::newRow("over midnight, end is not quiet") << "22:00"
                                                         << "07:00"
                                                         << "07:00" << false;
        QTest::newRow("over midnight, day") << "22:00"
                                            << "07:00"
                                            << "12:00" << false;
        QTest::newRow("same day, inside") << "12:00"
                                          << "13:30"
                                          << "13:29" << true;
        QTest::newRow("same day, before") << "12:00"
                                          << "13:30"
                                          << "11:59" << false;
        // When start equals end the period is empty, so even that exact minute is not quiet.
        QTest::newRow("empty period is never quiet") << "08:00"
                                                     << "08:00"
                                                     << "08:00" << false;
    }

    void quietHoursAndClockTexts() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, time);
        QFETCH(bool, quiet);
        // The result of parseClockMinutes is dereferenced without a check, so every row must use
        // texts it accepts.
        QCOMPARE(inQuietHours(*parseClockMinutes(start), *parseClockMinutes(end),
                              QTime::fromString(time, QStringLiteral("HH:mm"))),
                 quiet);
    }

    void clockTextsOutsideTheFormAreRefused() {
        // Refused: hour 24, a one-digit hour, minute 60, an empty text, a suffix, and letters.
        // Surrounding spaces are accepted: " 23:59 " gives 23·60+59 = 1439.
        for (const char* text : {"24:00", "7:00", "07:60", "", "07:00 pm", "ab:cd"})
            QVERIFY2(!parseClockMinutes(QString::fromLatin1(text)), text);
        QCOMPARE(parseClockMinutes(QStringLiteral(" 23:59 ")), 23 * 60 + 59);
    }

    // Titles and bodies are the incident's own text; the body is escaped for desktops that read
    // markup, so it always shows as that text.
    void bodyMarkupIsEscaped() {
        // <, >, & and " each become their entity, and the rest of the text is unchanged.
        QCOMPARE(notificationBodyText(QStringLiteral("<b>db</b> & \"cache\"")),
                 QStringLiteral("&lt;b&gt;db&lt;/b&gt; &amp; &quot;cache&quot;"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestDesktopAlertRules)
#include "tst_desktop_alert_rules.moc"
