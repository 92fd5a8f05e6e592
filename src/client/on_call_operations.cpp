#include "on_call_operations.h"

#include "wire_format.h"

#include <QJsonArray>

namespace tollvane::client {

QCoro::Task<OnCallSchedule> OnCallOperations::getOnCallSchedule() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/on-call/schedule"));
    co_return normalizeOnCallSchedule(body);
}

QCoro::Task<OnCallSchedule> OnCallOperations::updateOnCallSchedule(OnCallSchedule schedule) {
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/on-call/schedule"), put(schedule.toJson()));
    co_return normalizeOnCallSchedule(body);
}

QCoro::Task<QList<TeamSchedule>> OnCallOperations::listTeamOnCallSchedules() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/on-call/schedules"));
    co_return json::listOf<TeamSchedule>(body, "schedules");
}

QCoro::Task<QList<OnCallOverride>> OnCallOperations::listOnCallOverrides() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/on-call/overrides"));
    co_return json::listOf<OnCallOverride>(body, "overrides");
}

QCoro::Task<> OnCallOperations::deleteOnCallOverride(QString overrideId) {
    co_await requestVoid(QStringLiteral("/v1/on-call/overrides/") + pathSegment(overrideId), del());
}

QCoro::Task<QString> OnCallOperations::postOnCallOverride(OnCallOverrideRequest request) {
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/mobile/on-call/override"), post(request.toJson()));
    co_return json::read<QString>(body.value(QLatin1String("message")));
}

QCoro::Task<QList<ShiftHandoff>> OnCallOperations::listOnCallHandoffs() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/on-call/handoffs"));
    co_return json::listOf<ShiftHandoff>(body, "handoffs");
}

QCoro::Task<> OnCallOperations::createOnCallHandoff(ShiftHandoffRequest request) {
    co_await requestVoid(QStringLiteral("/v1/on-call/handoff"), post(request.toJson()));
}

QCoro::Task<HandoffDigest> OnCallOperations::getHandoffDigest() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/on-call/handoff-digest"));
    co_return HandoffDigest::fromJson(body);
}

QCoro::Task<QList<ShiftSwap>> OnCallOperations::listShiftSwaps() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/on-call/swaps"));
    co_return json::listOf<ShiftSwap>(body, "swaps");
}

QCoro::Task<> OnCallOperations::requestShiftSwap(ShiftSwapRequest request) {
    co_await requestVoid(QStringLiteral("/v1/on-call/swaps"), post(request.toJson()));
}

QCoro::Task<> OnCallOperations::respondShiftSwap(QString swapId, QString decision) {
    const QJsonObject payload{{QStringLiteral("decision"), decision}};
    co_await requestVoid(QStringLiteral("/v1/on-call/swaps/") + pathSegment(swapId) +
                             QStringLiteral("/respond"),
                         post(payload));
}

QCoro::Task<QList<CallRoutingNumber>> OnCallOperations::listCallRoutingHotlines() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/on-call/call-routing"));
    co_return json::listOf<CallRoutingNumber>(body, "numbers");
}

QCoro::Task<QList<EscalationPolicy>> OnCallOperations::listEscalationPolicies() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/escalation-policies"));
    co_return json::listOf<EscalationPolicy>(body, "policies");
}

QCoro::Task<PagingProfile> OnCallOperations::getPagingProfile() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/me/paging-profile"));
    co_return PagingProfile::fromJson(body);
}

QCoro::Task<ContactMethod> OnCallOperations::addContactMethod(ContactMethodRequest request) {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/me/paging-profile/contact-methods"),
                                                    post(request.toJson()));
    co_return json::read<ContactMethod>(body.value(QLatin1String("contactMethod")));
}

QCoro::Task<> OnCallOperations::deleteContactMethod(QString contactMethodId) {
    co_await requestVoid(
        QStringLiteral("/v1/me/paging-profile/contact-methods/") + pathSegment(contactMethodId), del());
}

QCoro::Task<QList<NotificationRule>> OnCallOperations::saveNotificationRules(QList<NotificationRule> rules) {
    QJsonArray wireRules;
    for (const NotificationRule& rule : std::as_const(rules)) {
        wireRules.append(QJsonObject{
            {QStringLiteral("urgency"), rule.urgency},
            {QStringLiteral("delayMinutes"), rule.delayMinutes},
            {QStringLiteral("channelKind"), rule.channelKind},
            {QStringLiteral("contactMethodId"),
             rule.contactMethodId ? QJsonValue(*rule.contactMethodId) : QJsonValue(QJsonValue::Null)}});
    }
    const QJsonObject payload{{QStringLiteral("rules"), wireRules}};
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/me/paging-profile/rules"), put(payload));
    co_return json::listOf<NotificationRule>(body, "notificationRules");
}

QCoro::Task<QList<PagingDevice>> OnCallOperations::listDevices() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/mobile/devices"));
    co_return json::listOf<PagingDevice>(body, "devices");
}

QCoro::Task<PagingDevice> OnCallOperations::registerDevice(DeviceRegistration registration) {
    const QJsonObject body =
        co_await requestObject(QStringLiteral("/v1/mobile/devices"), post(registration.toJson()));
    co_return json::read<PagingDevice>(body.value(QLatin1String("device")));
}

QCoro::Task<> OnCallOperations::unregisterDevice(QString deviceId) {
    co_await requestVoid(QStringLiteral("/v1/mobile/devices/") + pathSegment(deviceId), del());
}

QCoro::Task<TestPushResult> OnCallOperations::sendTestPush() {
    const QJsonObject body = co_await requestObject(QStringLiteral("/v1/mobile/push/test"), post());
    co_return TestPushResult::fromJson(body);
}

} // namespace tollvane::client
