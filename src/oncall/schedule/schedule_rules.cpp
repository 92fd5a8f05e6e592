/*
 * Pure helpers behind the on-call schedule screen. They turn a weekly schedule into a coverage
 * summary and its callout, parse and format times of day, build new shifts and the schedule to
 * save, and plan a temporary override from form text. None keep state: each takes values and
 * returns a new one. Days are numbered 0 (Sun) to 6 (Sat) throughout, and numbers outside that
 * range are skipped rather than rejected.
 */
#include "schedule_rules.h"

#include <formatters.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tollvane::oncall {

namespace {

// Indexed by day number; dayName checks the range before indexing.
const char* const DAY_NAMES[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Zero-pads to width 2, so 7 gives "07"; larger values keep all their digits.
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

// An empty result marks an out-of-range day, which slotScheduleLine uses to drop it.
QString dayName(int day) {
    return day >= 0 && day <= 6 ? QString::fromLatin1(DAY_NAMES[day]) : QString();
}

// A day counts as covered only when some slot on it has a non-blank address. Responders are
// counted once after trimming and lower-casing, so " A@x" and "a@x" are one. Example: a Mon–Fri
// slot with one address plus a Sat slot with a blank address gives 5 covered days and gaps "Sun,
// Sat".
ScheduleCoverage computeScheduleCoverage(const client::OnCallSchedule& schedule) {
    bool covered[7] = {};
    QSet<QString> responders;
    for (const client::ScheduleSlot& slot : schedule.slotList) {
        bool hasResponder = false;
        for (const QString& email : slot.emailRecipients) {
            const QString normal = email.trimmed().toLower();
            if (normal.isEmpty())
                continue;
            hasResponder = true;
            responders.insert(normal);
        }
        // A slot whose addresses are all blank covers none of its days.
        if (!hasResponder)
            continue;
        for (int day : slot.days)
            if (day >= 0 && day <= 6)
                covered[day] = true;
    }
    ScheduleCoverage coverage;
    for (int day = 0; day < 7; ++day) {
        if (covered[day])
            ++coverage.coveredDays;
        else
            coverage.gapDayNames.append(dayName(day));
    }
    coverage.hasGaps = !coverage.gapDayNames.isEmpty();
    coverage.responderCount = static_cast<int>(responders.size());
    return coverage;
}

// Any uncovered day gives "warning" with the count and the gap names; otherwise "success" with the
// distinct responder count.
CoverageCallout coverageCallout(const ScheduleCoverage& coverage) {
    if (coverage.hasGaps) {
        return {QStringLiteral("warning"),
                QStringLiteral("Coverage gaps (%1/7 days)").arg(coverage.coveredDays),
                QStringLiteral("No shift responder assigned on: %1.")
                    .arg(coverage.gapDayNames.join(QStringLiteral(", ")))};
    }
    return {
        QStringLiteral("success"), QStringLiteral("Full 7-day coverage"),
        QStringLiteral("%1 active responder(s) scheduled across all 7 days.").arg(coverage.responderCount)};
}

// Accepts H:MM or HH:MM after trimming: "9:05" gives 545, while "9:5" and "25:00" give nullopt.
// Hours up to 24 pass the check, so "24:30" is clamped to MINUTES_PER_DAY.
std::optional<int> parseTimeOfDay(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    if (hours > 24 || minutes > 59)
        return std::nullopt;
    return std::min(hours * 60 + minutes, MINUTES_PER_DAY);
}

int timeTextToMinutes(const QString& text, int fallback) {
    return parseTimeOfDay(text).value_or(fallback);
}

// Negative input is treated as 0; 545 gives "09:05".
QString formatMinuteOfDay(int minutes) {
    const int value = std::max(minutes, 0);
    return twoDigits(value / 60) + QLatin1Char(':') + twoDigits(value % 60);
}

// Example: days {1, 3} with 540 and 1020 gives "Mon, Wed · 09:00–17:00"; out-of-range days are
// left out.
QString slotScheduleLine(const client::ScheduleSlot& slot) {
    QStringList days;
    for (int day : slot.days)
        if (const QString name = dayName(day); !name.isEmpty())
            days.append(name);
    return days.join(QStringLiteral(", ")) + QStringLiteral(" · ") + formatMinuteOfDay(slot.startMinute) +
           QStringLiteral("–") + formatMinuteOfDay(slot.endMinute);
}

QString slotRespondersLine(const client::ScheduleSlot& slot) {
    return slot.emailRecipients.isEmpty() ? QStringLiteral("No responders")
                                          : slot.emailRecipients.join(QStringLiteral(", "));
}

// The list comes back unchanged for an out-of-range day, or when the day is the only one selected,
// so the selection never becomes empty. Added days keep the list sorted: {1, 2} toggling 0 gives
// {0, 1, 2}.
QList<int> toggleDay(const QList<int>& days, int day) {
    if (day < 0 || day > 6)
        return days;
    QList<int> next = days;
    if (next.contains(day)) {
        if (next.size() == 1)
            return days;
        next.removeAll(day);
        return next;
    }
    next.append(day);
    std::sort(next.begin(), next.end());
    return next;
}

bool canAddShift(const QString& name, const QString& email) {
    return !name.trimmed().isEmpty() && !email.trimmed().isEmpty();
}

// The id comes from nowMs. Empty days fall back to Mon–Fri and unreadable times fall back to the
// default start and end. The single recipient is trimmed and lower-cased.
client::ScheduleSlot newShiftSlot(const QString& name, const QString& email, const QList<int>& days,
                                  const QString& startText, const QString& endText, qint64 nowMs) {
    client::ScheduleSlot slot;
    slot.id = QStringLiteral("slot-%1").arg(nowMs);
    slot.name = name.trimmed();
    slot.days = days.isEmpty() ? QList<int>{1, 2, 3, 4, 5} : days;
    slot.startMinute = timeTextToMinutes(startText, DEFAULT_SHIFT_START_MINUTE);
    slot.endMinute = timeTextToMinutes(endText, DEFAULT_SHIFT_END_MINUTE);
    slot.emailRecipients = QStringList{email.trimmed().toLower()};
    return slot;
}

// A blank timezone is saved as "UTC".
client::OnCallSchedule scheduleToSave(bool enabled, const QString& timezoneText,
                                      const QList<client::ScheduleSlot>& slotRows) {
    client::OnCallSchedule schedule;
    schedule.enabled = enabled;
    const QString timezone = timezoneText.trimmed();
    schedule.timezone = timezone.isEmpty() ? QStringLiteral("UTC") : timezone;
    schedule.slotList = slotRows;
    return schedule;
}

// Equality follows the serialized JSON, so anything toJson writes counts, including slot order.
bool sameSchedule(const client::OnCallSchedule& a, const client::OnCallSchedule& b) {
    return a.toJson() == b.toJson();
}

// Reads an optional sign and leading digits and ignores the rest: "8h" gives 8, "-3" gives -3, and
// "h8" gives nullopt.
std::optional<qint64> parseLeadingInteger(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < trimmed.size() && (trimmed.at(i) == QLatin1Char('+') || trimmed.at(i) == QLatin1Char('-'))) {
        negative = trimmed.at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype digitsFrom = i;
    qint64 value = 0;
    // The unicode() check keeps only ASCII digits, because isDigit also accepts digits from other
    // scripts.
    for (; i < trimmed.size() && trimmed.at(i).isDigit() && trimmed.at(i).unicode() < 128; ++i) {
        // Far beyond any duration the service takes; saturate instead of overflowing.
        value = std::min<qint64>(value * 10 + (trimmed.at(i).unicode() - '0'), 1'000'000'000);
    }
    if (i == digitsFrom)
        return std::nullopt;
    return negative ? -value : value;
}

// An explicit end wins over hours. Otherwise at least one hour is counted from the start, or from
// nowMs when start is blank. Example: start blank, nowMs 0, hours "2" gives an until of 7,200,000
// ms, written as ISO UTC.
OverridePlan planOverride(const QString& email, const QString& hoursText, const QString& startText,
                          const QString& endText, qint64 nowMs) {
    const std::optional<qint64> hours = parseLeadingInteger(hoursText);
    const QString start = startText.trimmed();
    const QString end = endText.trimmed();
    const QDateTime startInstant =
        start.isEmpty() ? QDateTime::fromMSecsSinceEpoch(nowMs, Qt::UTC) : ui::parseIsoInstant(start);

    QString until;
    if (!end.isEmpty()) {
        until = end;
    } else if (hours && *hours >= 1 && startInstant.isValid()) {
        until = QDateTime::fromMSecsSinceEpoch(startInstant.toMSecsSinceEpoch() + *hours * 3'600'000, Qt::UTC)
                    .toString(Qt::ISODateWithMs);
    }

    OverridePlan plan;
    const QDateTime untilInstant = ui::parseIsoInstant(until);
    // A missing email or an end that is missing or unreadable gives the input error before any
    // start check.
    if (email.trimmed().isEmpty() || until.isEmpty() || !untilInstant.isValid()) {
        plan.error = QString::fromUtf8(OVERRIDE_INPUT_ERROR);
        return plan;
    }
    // A start only matters when typed: an unreadable start, or one not before the end, gives the
    // start error.
    if (!start.isEmpty() && (!startInstant.isValid() || startInstant >= untilInstant)) {
        plan.error = QString::fromUtf8(OVERRIDE_START_ERROR);
        return plan;
    }
    plan.request.email = email.trimmed().toLower();
    plan.request.untilIso = until;
    if (!start.isEmpty())
        plan.request.startsAtIso = start;
    return plan;
}

// A chip shows as selected only while no end is typed and the hours text parses to its value, so
// "8 hours" selects the 8 chip.
bool quickDurationSelected(const QString& hoursText, const QString& endText, int chipHours) {
    return endText.trimmed().isEmpty() && parseLeadingInteger(hoursText) == chipHours;
}

// Keeps the first 16 characters with T made a space, so "YYYY-MM-DDTHH:MM:SS" shows as "YYYY-MM-DD
// HH:MM".
QString overrideWindow(const client::OnCallOverride& entry) {
    const auto shortTime = [](const QString& iso) {
        return iso.left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
    };
    return shortTime(entry.startsAt) + QStringLiteral(" → ") + shortTime(entry.endsAt);
}

// The team name when present and non-empty, otherwise the timezone.
QString teamScheduleTrailing(const client::TeamSchedule& schedule) {
    return schedule.team && !schedule.team->isEmpty() ? *schedule.team : schedule.timezone;
}

// The layer name is added only when non-empty; with no current responder email, the line shows the
// layer count instead.
QString teamScheduleCurrentLine(const client::TeamSchedule& schedule) {
    if (schedule.current && !schedule.current->email.isEmpty()) {
        QString line = QStringLiteral("On call now: %1").arg(schedule.current->email);
        if (schedule.current->layerName && !schedule.current->layerName->isEmpty())
            line += QStringLiteral(" (%1)").arg(*schedule.current->layerName);
        return line;
    }
    return QStringLiteral("%1 layer(s) · no active responder").arg(schedule.layers.size());
}

QString digestIncidentsLine(const client::HandoffDigest& digest) {
    return QStringLiteral("%1 open incident(s) · %2 firing alert(s)")
        .arg(digest.openIncidents.size())
        .arg(digest.firingAlerts.size());
}

QString digestFollowUpsLine(const client::HandoffDigest& digest) {
    return QStringLiteral("%1 overdue follow-up(s) · %2 pending swap(s)")
        .arg(digest.overdueFollowUps.size())
        .arg(digest.pendingShiftSwaps.size());
}

} // namespace tollvane::oncall
