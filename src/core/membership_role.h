#pragma once

#include <account_records.h>

#include <QList>
#include <QString>
#include <optional>

namespace tollvane::core {

struct ResolvedMembership {
    std::optional<QString> orgId; // none when the user belongs to no workspace
    QString role;
    friend bool operator==(const ResolvedMembership&, const ResolvedMembership&) = default;
};

// The membership with the preferred id, else the first one; its role trimmed, "read" when that
// leaves nothing. No memberships give no workspace and "read". A caller that asked for a
// particular workspace must compare the yielded id with it: an unknown id yields the first.
ResolvedMembership resolveMembershipRole(const QList<client::WorkspaceMembership>& memberships,
                                         const std::optional<QString>& preferredOrgId);

} // namespace tollvane::core
