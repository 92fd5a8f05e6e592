#include "roles.h"

namespace tollvane::core {

bool isReadOnlyRole(const std::optional<QString>& role) {
    const QString value = role.value_or(QString()).trimmed().toLower();
    return value.isEmpty() || value == QLatin1String("viewer") || value == QLatin1String(READ_ONLY_ROLE);
}

bool canManageBilling(const std::optional<QString>& role) {
    const QString value = role.value_or(QString()).toLower();
    return value == QLatin1String("owner") || value == QLatin1String("admin");
}

} // namespace tollvane::core
