#pragma once

#include <on_call_records.h>

#include <QList>
#include <QString>

// The texts of the escalation screen and the rules of the personal paging-rules editor, as pure
// functions.
namespace tollvane::oncall {

// "{index + 1}. {when}: {targets joined by " · "}" or "... no targets"; index counted from 0.
QString describeEscalationStep(const client::EscalationStep& step, int index);
// "Repeats {n}× every {delay} min" and "Round-robin", joined by " · "; empty when neither applies.
QString describeEscalationRepeat(const client::EscalationPolicy& policy);

struct TeamScheduleText {
    QString title;
    QString subtitle;
};
TeamScheduleText describeTeamSchedule(const client::TeamSchedule& schedule);

// "{routes} IVR route(s) · Active" or "· Paused".
QString hotlineStateLine(const client::CallRoutingNumber& number);

// The contact kinds in chip order, with their chip label and address placeholder.
struct ContactKind {
    const char* kind;
    const char* label;
    const char* placeholder;
};
inline constexpr ContactKind CONTACT_KINDS[] = {
    {"sms", "SMS", "+15551234567"},           {"voice", "Phone call", "+15551234567"},
    {"whatsapp", "WhatsApp", "+15551234567"}, {"email", "Email", "you@company.com"},
    {"push", "Push", "Work iPhone"},
};
inline constexpr int DELAY_CHOICES[] = {0, 1, 2, 5, 10, 15};

QString contactKindPlaceholder(const QString& kind);
// "{KIND} · {label}", or "{KIND}" without a label.
QString contactMethodTitle(const client::ContactMethod& method);
// "Added {KIND} contact method."
QString contactMethodAddedMessage(const QString& kind);

// "Immediately" for a delay of exactly 0, else "After {n} min".
QString ruleDelayText(int delayMinutes);
// "Notify via {CHANNEL}".
QString ruleChannelText(const QString& channelKind);

// All high-urgency rules before all low-urgency ones, each by ascending delay; equal rules keep
// their order.
QList<client::NotificationRule> orderNotificationRules(QList<client::NotificationRule> rules);

// The step "+ Add step" appends: id "local-<nowMs>", contactMethodId null.
client::NotificationRule newNotificationRule(const QString& urgency, int delayMinutes,
                                             const QString& channelKind, qint64 nowMs);

// Two rule lists are the same when they would be saved the same.
bool sameRules(const QList<client::NotificationRule>& a, const QList<client::NotificationRule>& b);

} // namespace tollvane::oncall
