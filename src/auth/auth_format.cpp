#include "auth_format.h"

#include "sign_in_rules.h"

namespace tollvane::auth {

namespace {
std::optional<QString> optionalText(const QVariantMap& map, const char* key) {
    const QVariant value = map.value(QLatin1String(key));
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}
} // namespace

QString AuthFormat::userInitials(const QString& email) const {
    return auth::userInitials(email);
}

QString AuthFormat::workspaceInitial(const QString& name) const {
    return auth::workspaceInitial(name);
}

QString AuthFormat::planLabel(const QVariantMap& membership) const {
    if (membership.isEmpty())
        return QStringLiteral("-");
    return formatPlanLabel(optionalText(membership, "effectivePlan"), optionalText(membership, "plan"));
}

QString AuthFormat::membershipLine(const QVariantMap& membership) const {
    return planLabel(membership) + QStringLiteral(" · ") +
           membership.value(QStringLiteral("role")).toString();
}

QString AuthFormat::profileBadge(int count) const {
    return profileBadgeText(count).value_or(QString());
}

} // namespace tollvane::auth
