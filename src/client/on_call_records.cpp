#include "on_call_records.h"

namespace tollvane::client {

using json::field;

TOLLVANE_JSON_FIELDS(ScheduleSlot, field("id", &ScheduleSlot::id), field("name", &ScheduleSlot::name),
                     field("days", &ScheduleSlot::days), field("startMinute", &ScheduleSlot::startMinute),
                     field("endMinute", &ScheduleSlot::endMinute),
                     field("emailRecipients", &ScheduleSlot::emailRecipients),
                     field("channelIds", &ScheduleSlot::channelIds))

QJsonObject OnCallSchedule::toJson() const {
    return QJsonObject{{QStringLiteral("enabled"), enabled},
                       {QStringLiteral("timezone"), timezone},
                       {QStringLiteral("slots"), json::Codec<QList<ScheduleSlot>>::write(slotList)}};
}

OnCallSchedule normalizeOnCallSchedule(const QJsonValue& body) {
    if (!body.isObject()) {
        return DEFAULT_ON_CALL_SCHEDULE;
    }
    QJsonObject object = body.toObject();
    // Unwrap iteratively: a deeply wrapped body cannot exhaust the stack.
    while (object.value(QLatin1String("schedule")).isObject()) {
        object = object.value(QLatin1String("schedule")).toObject();
    }
    const QJsonValue enabled = object.value(QLatin1String("enabled"));
    if (!enabled.isBool()) {
        return DEFAULT_ON_CALL_SCHEDULE;
    }
    OnCallSchedule schedule;
    schedule.enabled = enabled.toBool();
    const QJsonValue timezone = object.value(QLatin1String("timezone"));
    if (timezone.isString() && !timezone.toString().trimmed().isEmpty()) {
        schedule.timezone = timezone.toString();
    }
    schedule.slotList = json::listOf<ScheduleSlot>(object, "slots");
    return schedule;
}

TOLLVANE_JSON_FIELDS(OnCallOverride, field("id", &OnCallOverride::id), field("email", &OnCallOverride::email),
                     field("startsAt", &OnCallOverride::startsAt), field("endsAt", &OnCallOverride::endsAt),
                     field("note", &OnCallOverride::note))

QJsonObject OnCallOverrideRequest::toJson() const {
    QJsonObject body{{QStringLiteral("email"), email}, {QStringLiteral("untilIso"), untilIso}};
    if (startsAtIso && !startsAtIso->isEmpty()) {
        body.insert(QStringLiteral("startsAtIso"), *startsAtIso);
    }
    return body;
}

TOLLVANE_JSON_FIELDS(ShiftHandoff, field("id", &ShiftHandoff::id),
                     field("fromEmail", &ShiftHandoff::fromEmail), field("toEmail", &ShiftHandoff::toEmail),
                     field("note", &ShiftHandoff::note), field("createdAt", &ShiftHandoff::createdAt))

QJsonObject ShiftHandoffRequest::toJson() const {
    QJsonObject body{{QStringLiteral("toEmail"), toEmail}};
    if (!note.trimmed().isEmpty()) {
        body.insert(QStringLiteral("note"), note.trimmed());
    }
    return body;
}

TOLLVANE_JSON_FIELDS(TeamScheduleCurrent, field("email", &TeamScheduleCurrent::email),
                     field("layerName", &TeamScheduleCurrent::layerName),
                     field("source", &TeamScheduleCurrent::source))

TOLLVANE_JSON_FIELDS(TeamSchedule, field("id", &TeamSchedule::id), field("name", &TeamSchedule::name),
                     field("team", &TeamSchedule::team), field("timezone", &TeamSchedule::timezone),
                     field("layers", &TeamSchedule::layers), field("current", &TeamSchedule::current))

TOLLVANE_JSON_FIELDS(ShiftSwap, field("id", &ShiftSwap::id),
                     field("requesterEmail", &ShiftSwap::requesterEmail),
                     field("targetEmail", &ShiftSwap::targetEmail), field("status", &ShiftSwap::status),
                     field("scheduleName", &ShiftSwap::scheduleName))

QJsonObject ShiftSwapRequest::toJson() const {
    return QJsonObject{{QStringLiteral("scheduleId"), scheduleId},
                       {QStringLiteral("targetEmail"), targetEmail},
                       {QStringLiteral("startsAt"), startsAt},
                       {QStringLiteral("endsAt"), endsAt}};
}

TOLLVANE_JSON_FIELDS(HandoffDigest, field("openIncidents", &HandoffDigest::openIncidents),
                     field("firingAlerts", &HandoffDigest::firingAlerts),
                     field("overdueFollowUps", &HandoffDigest::overdueFollowUps),
                     field("pendingShiftSwaps", &HandoffDigest::pendingShiftSwaps))

TOLLVANE_JSON_FIELDS(CallRoutingNumber, field("id", &CallRoutingNumber::id),
                     field("phoneE164", &CallRoutingNumber::phoneE164),
                     field("greeting", &CallRoutingNumber::greeting),
                     field("routes", &CallRoutingNumber::routes),
                     field("enabled", &CallRoutingNumber::enabled))

TOLLVANE_JSON_FIELDS(EscalationStep, field("afterMinutes", &EscalationStep::afterMinutes),
                     field("scheduleIds", &EscalationStep::scheduleIds),
                     field("userEmails", &EscalationStep::userEmails),
                     field("channelIds", &EscalationStep::channelIds))

TOLLVANE_JSON_FIELDS(EscalationPolicy, field("id", &EscalationPolicy::id),
                     field("name", &EscalationPolicy::name), field("isPrimary", &EscalationPolicy::isPrimary),
                     field("steps", &EscalationPolicy::steps),
                     field("repeatCount", &EscalationPolicy::repeatCount),
                     field("repeatDelayMinutes", &EscalationPolicy::repeatDelayMinutes),
                     field("roundRobin", &EscalationPolicy::roundRobin))

TOLLVANE_JSON_FIELDS(ContactMethod, field("id", &ContactMethod::id), field("kind", &ContactMethod::kind),
                     field("label", &ContactMethod::label), field("address", &ContactMethod::address))

QJsonObject ContactMethodRequest::toJson() const {
    QJsonObject body{{QStringLiteral("kind"), kind}, {QStringLiteral("address"), address}};
    if (!label.trimmed().isEmpty()) {
        body.insert(QStringLiteral("label"), label.trimmed());
    }
    return body;
}

TOLLVANE_JSON_FIELDS(NotificationRule, field("id", &NotificationRule::id),
                     field("urgency", &NotificationRule::urgency),
                     field("delayMinutes", &NotificationRule::delayMinutes),
                     field("channelKind", &NotificationRule::channelKind),
                     field("contactMethodId", &NotificationRule::contactMethodId))

TOLLVANE_JSON_FIELDS(PagingProfile, field("contactMethods", &PagingProfile::contactMethods),
                     field("notificationRules", &PagingProfile::notificationRules))

TOLLVANE_JSON_FIELDS(PagingDevice, field("id", &PagingDevice::id), field("platform", &PagingDevice::platform),
                     field("deviceName", &PagingDevice::deviceName),
                     field("appVersion", &PagingDevice::appVersion),
                     field("criticalAlerts", &PagingDevice::criticalAlerts),
                     field("repeatAlerts", &PagingDevice::repeatAlerts),
                     field("quietHoursStart", &PagingDevice::quietHoursStart),
                     field("quietHoursEnd", &PagingDevice::quietHoursEnd),
                     field("timezone", &PagingDevice::timezone),
                     field("notificationPrivacy", &PagingDevice::notificationPrivacy))

namespace {

QJsonValue textOrNull(const std::optional<QString>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject DeviceRegistration::toJson() const {
    return QJsonObject{{QStringLiteral("platform"), platform},
                       {QStringLiteral("criticalAlerts"), preferences.criticalAlerts},
                       {QStringLiteral("repeatAlerts"), preferences.repeatAlerts},
                       {QStringLiteral("quietHoursStart"), textOrNull(preferences.quietHoursStart)},
                       {QStringLiteral("quietHoursEnd"), textOrNull(preferences.quietHoursEnd)},
                       {QStringLiteral("timezone"), preferences.timezone},
                       {QStringLiteral("notificationPrivacy"), preferences.notificationPrivacy},
                       {QStringLiteral("pushProvider"), pushProvider},
                       {QStringLiteral("pushToken"), pushToken},
                       {QStringLiteral("deviceName"), deviceName},
                       {QStringLiteral("appVersion"), appVersion}};
}

TOLLVANE_JSON_FIELDS(TestPushResult, field("enabled", &TestPushResult::enabled),
                     field("totalDevices", &TestPushResult::totalDevices),
                     field("sent", &TestPushResult::sent),
                     field("suppressedQuietHours", &TestPushResult::suppressedQuietHours))

} // namespace tollvane::client
