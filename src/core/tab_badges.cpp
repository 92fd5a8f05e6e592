#include "tab_badges.h"

namespace tollvane::core {

int actionableIncidentCount(int firing, int investigating) {
    return firing + investigating;
}

std::optional<QString> formatNumericBadge(int count) {
    if (count <= 0)
        return std::nullopt;
    if (count > 99)
        return QStringLiteral("99+");
    return QString::number(count);
}

std::optional<QString> setupAttentionTabBadge(bool pagingReady) {
    if (pagingReady)
        return std::nullopt;
    return QStringLiteral(" ");
}

std::optional<QString> downChecksTabBadge(int downChecks) {
    if (downChecks <= 0)
        return std::nullopt;
    if (downChecks > 9)
        return QStringLiteral("9+");
    return QString::number(downChecks);
}

} // namespace tollvane::core
