/*
 * Builds the display strings for escalation policies, team schedules and hotlines. It also holds
 * the helpers the personal rules editor uses: placeholder lookup by contact kind, titles, delay
 * and channel texts, ordering, new-step construction and draft comparison. Each function works
 * only from its arguments and the header's CONTACT_KINDS table. plural is shared by the step and
 * schedule texts.
 */
#include "escalation_rules.h"

#include <QStringList>

#include <algorithm>

namespace tollvane::oncall {

namespace {

// The count is printed as given, and only exactly 1 picks the singular, so 0 reads "0 schedules".
QString plural(qsizetype n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

QString describeEscalationStep(const client::EscalationStep& step, int index) {
    // Zero and negative delays both read "Immediately".
    const QString when = step.afterMinutes <= 0 ? QStringLiteral("Immediately")
                                                : QStringLiteral("After %1 min").arg(step.afterMinutes);
    QStringList targets;
    if (!step.scheduleIds.isEmpty())
        targets.append(plural(step.scheduleIds.size(), "schedule", "schedules"));
    if (!step.userEmails.isEmpty()) {
        // Only the first two emails are listed and the rest are counted, so five emails show two
        // names and "+3".
        QString users = step.userEmails.mid(0, 2).join(QStringLiteral(", "));
        if (step.userEmails.size() > 2)
            users += QStringLiteral(" +%1").arg(step.userEmails.size() - 2);
        targets.append(users);
    }
    if (!step.channelIds.isEmpty())
        targets.append(plural(step.channelIds.size(), "channel", "channels"));
    // Example: index 1, after 10 minutes, with two schedules and one channel, gives "2. After 10
    // min: 2 schedules · 1 channel".
    return QStringLiteral("%1. %2: %3")
        .arg(index + 1)
        .arg(when, targets.isEmpty() ? QStringLiteral("no targets") : targets.join(QStringLiteral(" · ")));
}

QString describeEscalationRepeat(const client::EscalationPolicy& policy) {
    QStringList parts;
    // A missing or zero repeat count adds no repeat part. The delay defaults to 5 when absent and
    // is raised to at least 1, so count 3 with delay 0 reads "Repeats 3× every 1 min".
    if (policy.repeatCount.value_or(0) > 0) {
        const int delay = std::max(policy.repeatDelayMinutes.value_or(5), 1);
        parts.append(QStringLiteral("Repeats %1× every %2 min").arg(*policy.repeatCount).arg(delay));
    }
    if (policy.roundRobin.value_or(false))
        parts.append(QStringLiteral("Round-robin"));
    return parts.join(QStringLiteral(" · "));
}

TeamScheduleText describeTeamSchedule(const client::TeamSchedule& schedule) {
    TeamScheduleText text;
    // The team is appended only when it is present and non-empty.
    text.title = schedule.team && !schedule.team->isEmpty()
                     ? QStringLiteral("%1 · %2").arg(schedule.name, *schedule.team)
                     : schedule.name;
    // An on-call entry with an empty email reads as no one on call, but its override or layer
    // suffix is still added.
    const bool onCall = schedule.current && !schedule.current->email.isEmpty();
    text.subtitle = onCall ? schedule.current->email : QStringLiteral("No one on call");
    // An override takes precedence over the layer name.
    if (schedule.current && schedule.current->source == QLatin1String("override"))
        text.subtitle += QStringLiteral(" (override)");
    else if (schedule.current && schedule.current->layerName && !schedule.current->layerName->isEmpty())
        text.subtitle += QStringLiteral(" (%1)").arg(*schedule.current->layerName);
    // Example: nobody on call, one layer and time zone "UTC" give "No one on call · 1 layer ·
    // UTC".
    text.subtitle += QStringLiteral(" · ") + plural(schedule.layers.size(), "layer", "layers");
    text.subtitle += QStringLiteral(" · ") + schedule.timezone;
    return text;
}

QString hotlineStateLine(const client::CallRoutingNumber& number) {
    return QStringLiteral("%1 IVR route(s) · %2")
        .arg(number.routes.size())
        .arg(number.enabled ? QStringLiteral("Active") : QStringLiteral("Paused"));
}

QString contactKindPlaceholder(const QString& kind) {
    // An unknown kind gives an empty string. The paging controller uses that empty result to
    // reject kinds and channels outside CONTACT_KINDS.
    for (const ContactKind& entry : CONTACT_KINDS)
        if (kind == QLatin1String(entry.kind))
            return QString::fromUtf8(entry.placeholder);
    return QString();
}

QString contactMethodTitle(const client::ContactMethod& method) {
    const QString kind = method.kind.toUpper();
    // A label of only whitespace counts as none, while a real label is shown untrimmed. Example:
    // kind "sms" with label "Work" gives "SMS · Work".
    return method.label.trimmed().isEmpty() ? kind : QStringLiteral("%1 · %2").arg(kind, method.label);
}

QString contactMethodAddedMessage(const QString& kind) {
    return QStringLiteral("Added %1 contact method.").arg(kind.toUpper());
}

QString ruleDelayText(int delayMinutes) {
    // Only exactly 0 reads "Immediately"; unlike the escalation step text, a negative delay is
    // printed as a number.
    return delayMinutes == 0 ? QStringLiteral("Immediately")
                             : QStringLiteral("After %1 min").arg(delayMinutes);
}

QString ruleChannelText(const QString& channelKind) {
    return QStringLiteral("Notify via %1").arg(channelKind.toUpper());
}

QList<client::NotificationRule> orderNotificationRules(QList<client::NotificationRule> rules) {
    // Any urgency other than "high" ranks with the low rules.
    const auto rank = [](const client::NotificationRule& rule) {
        return rule.urgency == QLatin1String("high") ? 0 : 1;
    };
    // Example: [low 0, high 5, high 1] becomes [high 1, high 5, low 0].
    std::stable_sort(rules.begin(), rules.end(),
                     [&rank](const client::NotificationRule& a, const client::NotificationRule& b) {
                         if (rank(a) != rank(b))
                             return rank(a) < rank(b);
                         return a.delayMinutes < b.delayMinutes;
                     });
    return rules;
}

client::NotificationRule newNotificationRule(const QString& urgency, int delayMinutes,
                                             const QString& channelKind, qint64 nowMs) {
    // Fields not set here keep their defaults.
    client::NotificationRule rule;
    rule.id = QStringLiteral("local-%1").arg(nowMs);
    rule.urgency = urgency;
    rule.delayMinutes = delayMinutes;
    rule.channelKind = channelKind;
    return rule;
}

bool sameRules(const QList<client::NotificationRule>& a, const QList<client::NotificationRule>& b) {
    // Order matters: the same rules in another order are not the same.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto& x = a.at(i);
        const auto& y = b.at(i);
        // Only these five fields are compared; any other field of a rule is ignored.
        if (x.id != y.id || x.urgency != y.urgency || x.delayMinutes != y.delayMinutes ||
            x.channelKind != y.channelKind || x.contactMethodId != y.contactMethodId)
            return false;
    }
    return true;
}

} // namespace tollvane::oncall
