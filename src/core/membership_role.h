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

// The membership with that id; none without an id or when no membership has it.
std::optional<client::WorkspaceMembership>
findMembership(const QList<client::WorkspaceMembership>& memberships, const std::optional<QString>& orgId);

// A membership's plan as people read it: "Free", "Starter", "Business" (the key "team"),
// "Enterprise", or the plan key with its first letter upper-cased. The effective plan wins over the
// plan; "free" when neither is set. "-" without a membership.
QString formatPlanLabel(const std::optional<QString>& effectivePlan, const std::optional<QString>& plan);
QString formatPlanLabel(const std::optional<client::WorkspaceMembership>& membership);

} // namespace tollvane::core
