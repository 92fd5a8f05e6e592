#include "membership_role.h"

#include "roles.h"

namespace tollvane::core {

ResolvedMembership resolveMembershipRole(const QList<client::WorkspaceMembership>& memberships,
                                         const std::optional<QString>& preferredOrgId) {
    if (memberships.isEmpty())
        return ResolvedMembership{std::nullopt, QString::fromLatin1(READ_ONLY_ROLE)};
    const client::WorkspaceMembership* chosen = &memberships.constFirst();
    if (preferredOrgId) {
        for (const auto& membership : memberships) {
            if (membership.id == *preferredOrgId) {
                chosen = &membership;
                break;
            }
        }
    }
    const QString role = chosen->role.trimmed();
    return ResolvedMembership{chosen->id, role.isEmpty() ? QString::fromLatin1(READ_ONLY_ROLE) : role};
}

std::optional<client::WorkspaceMembership>
findMembership(const QList<client::WorkspaceMembership>& memberships, const std::optional<QString>& orgId) {
    if (!orgId)
        return std::nullopt;
    for (const auto& membership : memberships) {
        if (membership.id == *orgId)
            return membership;
    }
    return std::nullopt;
}

QString formatPlanLabel(const std::optional<QString>& effectivePlan, const std::optional<QString>& plan) {
    QString value = effectivePlan && !effectivePlan->isEmpty() ? *effectivePlan
                    : plan && !plan->isEmpty()                 ? *plan
                                                               : QStringLiteral("free");
    const QString lower = value.toLower();
    if (lower == QLatin1String("free"))
        return QStringLiteral("Free");
    if (lower == QLatin1String("starter"))
        return QStringLiteral("Starter");
    if (lower == QLatin1String("team"))
        return QStringLiteral("Business");
    if (lower == QLatin1String("enterprise"))
        return QStringLiteral("Enterprise");
    return value.left(1).toUpper() + value.mid(1);
}

QString formatPlanLabel(const std::optional<client::WorkspaceMembership>& membership) {
    if (!membership)
        return QStringLiteral("-");
    return formatPlanLabel(membership->effectivePlan, membership->plan);
}

} // namespace tollvane::core
