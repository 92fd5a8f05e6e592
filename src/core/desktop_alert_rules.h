#pragma once

// When this computer raises a desktop alert, and what it says: pure functions over the incidents of
// one refresh, what the previous refreshes already saw, and the computer's alert settings.

#include <incident_records.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTime>

#include <optional>

namespace tollvane::core {

// More new alerts than this at once become one summary.
inline constexpr int DESKTOP_ALERT_SUMMARY_ABOVE = 3;
// The notification tag of the summary; incident alerts carry their incident link.
inline constexpr char DESKTOP_ALERT_SUMMARY_TAG[] = "tollvane:inbox";
inline constexpr char DESKTOP_ALERT_ACK[] = "acknowledge";
inline constexpr char DESKTOP_ALERT_SNOOZE[] = "snooze_60";

// The computer's own alert settings ("This computer" in Settings) with the state that gates them.
struct DesktopAlertSettings {
    bool enabled = true;
    bool onlyCritical = false;
    bool quietHours = false;
    int quietStartMinutes = 22 * 60; // minutes after local midnight
    int quietEndMinutes = 7 * 60;
    bool criticalInQuietHours = true;
    bool privacy = false;  // notification privacy: no incident text in the alert
    bool readOnly = false; // a read-only role gets no action buttons
    bool paused = false;   // "Pause desktop alerts for 1 hour"
    friend bool operator==(const DesktopAlertSettings&, const DesktopAlertSettings&) = default;
};

// What the previous refreshes of this workspace saw: each incident's status by key, and the keys
// whose alert is still shown. Not primed until the first refresh after start, sign-in or a change of
// workspace: that one only records what is already there.
struct DesktopAlertMemory {
    bool primed = false;
    QHash<QString, QString> statuses;
    QSet<QString> shown;
    friend bool operator==(const DesktopAlertMemory&, const DesktopAlertMemory&) = default;
};

struct DesktopAlert {
    QString tag; // the incident link (also what a response opens), or DESKTOP_ALERT_SUMMARY_TAG
    QString key; // the incident's key; empty for the summary
    QString title;
    QString body; // plain text; the platform's notification code escapes it where needed
    bool critical = false;
    bool actions = false; // "Acknowledge" and "Snooze 1 h"
    friend bool operator==(const DesktopAlert&, const DesktopAlert&) = default;
};

struct DesktopAlertPlan {
    QList<DesktopAlert> show;
    QStringList withdraw; // tags of shown alerts whose incident no longer needs a responder
    DesktopAlertMemory memory;
};

// A severity that asks for the critical urgency: "critical", and a declared incident's "P1".
bool isCriticalSeverity(const QString& severity);

// "HH:mm" to minutes after midnight; none for anything else.
std::optional<int> parseClockMinutes(const QString& text);

// Inside the quiet period [start, end), which may span midnight; an empty period (start == end) is
// never quiet.
bool inQuietHours(int startMinutes, int endMinutes, QTime localNow);

// Whether an alert of this severity may be shown now under the settings.
bool desktopAlertAllowed(bool critical, const DesktopAlertSettings& settings, QTime localNow);

// The alert of one incident (title from severity and title, body from service and environment; with
// privacy only "New critical incident" / "New incident" and the workspace).
DesktopAlert incidentAlert(const client::IncidentSummary& incident, const DesktopAlertSettings& settings,
                           const QString& workspaceName);

// "{n} new incidents in {workspace}", opening the inbox.
DesktopAlert summaryAlert(int count, const QString& workspaceName);

// The alerts of one refresh. `incidents` is every active incident of the selected workspace. An
// incident alerts when it newly needs a responder: a key not seen before that is firing, or a known
// one that went back to firing. Every change is recorded whether or not an alert is allowed, so a
// change suppressed by the settings never alerts later. Shown alerts are withdrawn when their
// incident is no longer firing or no longer listed.
DesktopAlertPlan planDesktopAlerts(const DesktopAlertMemory& memory,
                                   const QList<client::IncidentSummary>& incidents,
                                   const DesktopAlertSettings& settings, const QString& workspaceName,
                                   QTime localNow);

} // namespace tollvane::core
