#pragma once

#include <on_call_records.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the on-call schedule editor, as pure functions: coverage, time texts, day chips, the
// new shift, the schedule sent on save, the temporary override and the texts of the coverage lists.
namespace tollvane::oncall {

inline constexpr int MINUTES_PER_DAY = 1440;
inline constexpr int DEFAULT_SHIFT_START_MINUTE = 540; // 09:00
inline constexpr int DEFAULT_SHIFT_END_MINUTE = 1020;  // 17:00
inline constexpr char OVERRIDE_INPUT_ERROR[] =
    "Enter a responder email and valid duration or ISO-8601 timestamp.";
inline constexpr char OVERRIDE_START_ERROR[] =
    "Start timestamp must be a valid ISO-8601 time before end time.";

// "Sun" to "Sat" for 0 to 6; empty for any other number.
QString dayName(int day);

struct ScheduleCoverage {
    int coveredDays = 0;     // distinct weekdays 0..6 listed by a slot with at least one responder
    QStringList gapDayNames; // uncovered days, Sun first
    bool hasGaps = true;
    int responderCount = 0; // distinct addresses, trimmed and lower-cased, blanks ignored
};

// Slot times do not count: a day is covered when any slot with a responder lists it. Day numbers
// outside 0..6 are ignored.
ScheduleCoverage computeScheduleCoverage(const client::OnCallSchedule& schedule);

// The coverage callout: warning "Coverage gaps ({covered}/7 days)" or success "Full 7-day coverage".
struct CoverageCallout {
    QString tone;
    QString title;
    QString message;
};
CoverageCallout coverageCallout(const ScheduleCoverage& coverage);

// A 24-hour time text ("7:05", "24:00"): one or two hour digits, a colon, two minute digits; hours
// above 24 or minutes above 59 are refused; capped at 1440. None when refused.
std::optional<int> parseTimeOfDay(const QString& text);
// The same with the fallback for a refused text.
int timeTextToMinutes(const QString& text, int fallback);
// Two-digit hours and minutes of a minute value (1440 shows as 24:00).
QString formatMinuteOfDay(int minutes);

// "{days} · {start}–{end}" of a slot (days joined by ", ").
QString slotScheduleLine(const client::ScheduleSlot& slot);
// The responders joined by ", ", or "No responders".
QString slotRespondersLine(const client::ScheduleSlot& slot);

// Day chips: toggling a selected day removes it unless it is the only one; adding keeps the days in
// ascending order.
QList<int> toggleDay(const QList<int>& days, int day);

// The new shift's button is offered when neither the name nor the e-mail is blank.
bool canAddShift(const QString& name, const QString& email);
// The slot "+ Add shift" appends: id "slot-<nowMs>", trimmed name, the days (Monday to Friday when
// none), the two time texts with their fallbacks, the e-mail trimmed and lower-cased, no channels.
client::ScheduleSlot newShiftSlot(const QString& name, const QString& email, const QList<int>& days,
                                  const QString& startText, const QString& endText, qint64 nowMs);

// The schedule "Save schedule" sends: the time-zone text trimmed, "UTC" when blank.
client::OnCallSchedule scheduleToSave(bool enabled, const QString& timezoneText,
                                      const QList<client::ScheduleSlot>& slotRows);
// Two schedules are the same rotation when they would be sent the same.
bool sameSchedule(const client::OnCallSchedule& a, const client::OnCallSchedule& b);

// The leading decimal integer of a text, as a script's parseInt reads it ("8h" gives 8); none when
// there is none.
std::optional<qint64> parseLeadingInteger(const QString& text);

// A temporary override as the form describes it, or the message that refuses it.
struct OverridePlan {
    QString error; // empty when the request may be sent
    client::OnCallOverrideRequest request;
};
OverridePlan planOverride(const QString& email, const QString& hoursText, const QString& startText,
                          const QString& endText, qint64 nowMs);
// A quick-duration chip shows as selected while the hours equal its value and no custom end is set.
bool quickDurationSelected(const QString& hoursText, const QString& endText, int chipHours);

// "{startsAt} → {endsAt}", each its first 16 characters with "T" replaced by a space.
QString overrideWindow(const client::OnCallOverride& entry);

// Team schedule row: at the right the team, else the time zone; beneath who is on call now.
QString teamScheduleTrailing(const client::TeamSchedule& schedule);
QString teamScheduleCurrentLine(const client::TeamSchedule& schedule);

// "{n} open incident(s) · {n} firing alert(s)" and "{n} overdue follow-up(s) · {n} pending swap(s)".
QString digestIncidentsLine(const client::HandoffDigest& digest);
QString digestFollowUpsLine(const client::HandoffDigest& digest);

} // namespace tollvane::oncall
