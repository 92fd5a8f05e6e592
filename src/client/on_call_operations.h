#pragma once

#include "on_call_records.h"
#include "request_routine.h"

#include <QList>
#include <QString>

#include <QCoroTask>

namespace tollvane::client {

// On-call and paging operations of VesperlineOnCallClient: the weekly schedule, overrides,
// handoffs, swaps, team schedules, call routing, escalation policies, the personal paging profile
// and the paging devices. List operations yield an empty list when the body has none.
class OnCallOperations : public virtual RequestRoutine {
public:
    QCoro::Task<OnCallSchedule> getOnCallSchedule();
    QCoro::Task<OnCallSchedule> updateOnCallSchedule(OnCallSchedule schedule);
    QCoro::Task<QList<TeamSchedule>> listTeamOnCallSchedules();

    QCoro::Task<QList<OnCallOverride>> listOnCallOverrides();
    QCoro::Task<> deleteOnCallOverride(QString overrideId);
    // Yields the service's message to show.
    QCoro::Task<QString> postOnCallOverride(OnCallOverrideRequest request);

    QCoro::Task<QList<ShiftHandoff>> listOnCallHandoffs();
    QCoro::Task<> createOnCallHandoff(ShiftHandoffRequest request);
    QCoro::Task<HandoffDigest> getHandoffDigest();

    QCoro::Task<QList<ShiftSwap>> listShiftSwaps();
    QCoro::Task<> requestShiftSwap(ShiftSwapRequest request);
    // decision: approved or declined.
    QCoro::Task<> respondShiftSwap(QString swapId, QString decision);

    QCoro::Task<QList<CallRoutingNumber>> listCallRoutingHotlines();
    QCoro::Task<QList<EscalationPolicy>> listEscalationPolicies();

    QCoro::Task<PagingProfile> getPagingProfile();
    QCoro::Task<ContactMethod> addContactMethod(ContactMethodRequest request);
    QCoro::Task<> deleteContactMethod(QString contactMethodId);
    // Sends urgency, delayMinutes, channelKind and contactMethodId of each rule; yields the stored rules.
    QCoro::Task<QList<NotificationRule>> saveNotificationRules(QList<NotificationRule> rules);

    QCoro::Task<QList<PagingDevice>> listDevices();
    QCoro::Task<PagingDevice> registerDevice(DeviceRegistration registration);
    QCoro::Task<> unregisterDevice(QString deviceId);
    // POST without a body.
    QCoro::Task<TestPushResult> sendTestPush();
};

} // namespace tollvane::client
