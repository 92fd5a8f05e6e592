#include "layout.h"

#include <cmath>

namespace tollvane::ui {

LayoutTier layoutTier(double width) {
    if (width >= BREAKPOINT_EXPANDED)
        return LayoutTier::Expanded;
    if (width >= BREAKPOINT_REGULAR)
        return LayoutTier::Regular;
    if (width >= BREAKPOINT_PHONE)
        return LayoutTier::Phone;
    return LayoutTier::Compact;
}

QString layoutTierName(LayoutTier tier) {
    switch (tier) {
    case LayoutTier::Expanded:
        return QStringLiteral("expanded");
    case LayoutTier::Regular:
        return QStringLiteral("regular");
    case LayoutTier::Phone:
        return QStringLiteral("phone");
    case LayoutTier::Compact:
        break;
    }
    return QStringLiteral("compact");
}

int contentMaxWidthForTier(LayoutTier tier) {
    switch (tier) {
    case LayoutTier::Expanded:
        return 1120;
    case LayoutTier::Regular:
        return 920;
    case LayoutTier::Phone:
        return 680;
    case LayoutTier::Compact:
        break;
    }
    return 9999;
}

int horizontalGutterForTier(LayoutTier tier) {
    return tier == LayoutTier::Expanded ? 24 : 16;
}

int statColumnCount(double width, int maxColumns) {
    int columns = width >= BREAKPOINT_REGULAR ? 4 : width >= BREAKPOINT_WIDE_PHONE ? 3 : 2;
    if (maxColumns > 0)
        columns = std::min(columns, maxColumns);
    return columns;
}

int statGridColumnCount(int tileCount, int maxColumns, double width) {
    if (tileCount == 3 && maxColumns == 3 && width >= 340)
        return 3;
    return statColumnCount(width, maxColumns);
}

int tabBarClearance(double bottomInset) {
    return std::max(static_cast<int>(std::lround(bottomInset)), 24);
}

ResponsiveLayout resolveResponsiveLayout(double width, double height) {
    ResponsiveLayout layout;
    layout.width = width;
    layout.height = height;
    layout.tier = layoutTier(width);
    layout.isCompact = layout.tier == LayoutTier::Compact;
    layout.isRegular = layout.tier == LayoutTier::Regular || layout.tier == LayoutTier::Expanded;
    layout.isExpanded = layout.tier == LayoutTier::Expanded;
    layout.contentMaxWidth = contentMaxWidthForTier(layout.tier);
    layout.horizontalGutter = horizontalGutterForTier(layout.tier);
    layout.statColumns = statColumnCount(width);
    layout.useTwoColumnRoot = width >= BREAKPOINT_REGULAR;
    return layout;
}

} // namespace tollvane::ui
