#pragma once

// Records of the on-call and paging operations.

#include "json_fields.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tollvane::client {

struct ScheduleSlot {
    QString id; // "slot-<epoch ms>" for slots made on this client
    QString name;
    QList<int> days; // 0 Sunday .. 6 Saturday
    int startMinute = 0;
    int endMinute = 0;
    QStringList emailRecipients;
    QStringList channelIds;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ScheduleSlot)
};

struct OnCallSchedule {
    OnCallSchedule() = default; // not an aggregate: see the note on RequestOptions
    bool enabled = false;
    QString timezone = QStringLiteral("UTC");
    QList<ScheduleSlot> slotList; // "slots" (a reserved word under Qt)

    // The request body of updateOnCallSchedule: enabled, timezone, slots.
    QJsonObject toJson() const;
};

inline const OnCallSchedule DEFAULT_ON_CALL_SCHEDULE{};

// Accepts a bare schedule or one wrapped in `schedule` (to any depth). A body without a boolean
// `enabled` gives DEFAULT_ON_CALL_SCHEDULE; a blank timezone gives "UTC", a non-list `slots` none.
OnCallSchedule normalizeOnCallSchedule(const QJsonValue& body);

struct OnCallOverride {
    QString id;
    QString email;
    QString startsAt;
    QString endsAt;
    std::optional<QString> note;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(OnCallOverride)
};

struct OnCallOverrideRequest {
    OnCallOverrideRequest() = default; // not an aggregate: see the note on RequestOptions
    QString email;
    QString untilIso;
    std::optional<QString> startsAtIso; // sent only when given

    QJsonObject toJson() const;
};

struct ShiftHandoff {
    QString id;
    QString fromEmail;
    QString toEmail;
    std::optional<QString> note;
    QString createdAt;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ShiftHandoff)
};

struct ShiftHandoffRequest {
    ShiftHandoffRequest() = default; // not an aggregate: see the note on RequestOptions
    QString toEmail;
    QString note; // left out when blank

    QJsonObject toJson() const;
};

struct TeamScheduleCurrent {
    QString email;
    std::optional<QString> layerName;
    QString source; // "override" marks coverage by an override
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(TeamScheduleCurrent)
};

struct TeamSchedule {
    QString id;
    QString name;
    std::optional<QString> team;
    QString timezone;
    QJsonArray layers; // only its length is used
    std::optional<TeamScheduleCurrent> current;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(TeamSchedule)
};

struct ShiftSwap {
    QString id;
    QString requesterEmail;
    QString targetEmail;
    QString status; // pending, approved, declined
    QString scheduleName;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ShiftSwap)
};

struct ShiftSwapRequest {
    ShiftSwapRequest() = default; // not an aggregate: see the note on RequestOptions
    QString scheduleId;
    QString targetEmail;
    QString startsAt;
    QString endsAt;

    QJsonObject toJson() const;
};

// Each list's length is what callers show.
struct HandoffDigest {
    QJsonArray openIncidents;
    QJsonArray firingAlerts;
    QJsonArray overdueFollowUps;
    QJsonArray pendingShiftSwaps;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(HandoffDigest)
};

struct CallRoutingNumber {
    QString id;
    QString phoneE164;
    QString greeting;
    QJsonArray routes; // its length is the number of IVR routes
    bool enabled = false;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(CallRoutingNumber)
};

struct EscalationStep {
    int afterMinutes = 0; // 0 or less: immediately
    QStringList scheduleIds;
    QStringList userEmails;
    QStringList channelIds;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(EscalationStep)
};

struct EscalationPolicy {
    QString id;
    QString name;
    bool isPrimary = false;
    QList<EscalationStep> steps;
    std::optional<int> repeatCount;
    std::optional<int> repeatDelayMinutes;
    std::optional<bool> roundRobin;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(EscalationPolicy)
};

struct ContactMethod {
    QString id;
    QString kind; // sms, voice, whatsapp, email, push
    QString label;
    QString address;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(ContactMethod)
};

struct ContactMethodRequest {
    ContactMethodRequest() = default; // not an aggregate: see the note on RequestOptions
    QString kind;
    QString address;
    QString label; // left out when blank

    QJsonObject toJson() const;
};

struct NotificationRule {
    NotificationRule() = default; // not an aggregate: see the note on RequestOptions
    QString id;
    QString urgency; // high, low
    int delayMinutes = 0;
    QString channelKind;
    std::optional<QString> contactMethodId; // null when the rule uses any method of the kind
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(NotificationRule)
};

struct PagingProfile {
    QList<ContactMethod> contactMethods;
    QList<NotificationRule> notificationRules;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(PagingProfile)
};

// Per-device paging preferences: sent with the registration, read back from the device list.
struct PagingPreferences {
    PagingPreferences() = default; // not an aggregate: see the note on RequestOptions
    bool criticalAlerts = true;
    bool repeatAlerts = false;
    std::optional<QString> quietHoursStart = QStringLiteral("22:00"); // "HH:MM" or null
    std::optional<QString> quietHoursEnd = QStringLiteral("07:00");
    QString timezone = QStringLiteral("UTC");
    bool notificationPrivacy = false;
};

inline const PagingPreferences DEFAULT_PAGING_PREFS{};

struct PagingDevice {
    QString id;
    QString platform;
    QString deviceName;
    QString appVersion;
    bool criticalAlerts = false;
    bool repeatAlerts = false;
    std::optional<QString> quietHoursStart;
    std::optional<QString> quietHoursEnd;
    QString timezone;
    std::optional<bool> notificationPrivacy;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(PagingDevice)
};

struct DeviceRegistration {
    DeviceRegistration() = default; // not an aggregate: see the note on RequestOptions
    QString platform;
    PagingPreferences preferences;
    QString pushProvider; // apns, fcm, or the relay service's key
    QString pushToken;
    QString deviceName;
    QString appVersion;

    // Quiet hours are written as null when unset.
    QJsonObject toJson() const;
};

struct TestPushResult {
    bool enabled = false; // push delivery is switched on for this environment
    int totalDevices = 0;
    int sent = 0;
    int suppressedQuietHours = 0;
    QJsonObject raw;

    TOLLVANE_JSON_RECORD(TestPushResult)
};

} // namespace tollvane::client
