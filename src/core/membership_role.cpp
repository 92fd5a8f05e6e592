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

} // namespace tollvane::core
