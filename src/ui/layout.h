#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tollvane::ui {

inline constexpr int BREAKPOINT_WIDE_PHONE = 600;
inline constexpr int BREAKPOINT_REGULAR = 768;
inline constexpr int BREAKPOINT_EXPANDED = 1200;
inline constexpr int BREAKPOINT_PHONE = 390;

enum class LayoutTier { Compact, Phone, Regular, Expanded };

LayoutTier layoutTier(double width);
QString layoutTierName(LayoutTier tier);
int contentMaxWidthForTier(LayoutTier tier);
int horizontalGutterForTier(LayoutTier tier);
// 4 from 768, 3 from 600, else 2; capped by maxColumns when it is above 0.
int statColumnCount(double width, int maxColumns = 0);
// A stat grid shows exactly three tiles in three columns when allowed three and at least 340 wide.
int statGridColumnCount(int tileCount, int maxColumns, double width);
// Room kept free at the bottom for the tab bar: the rounded bottom inset, at least 24.
int tabBarClearance(double bottomInset);

struct ResponsiveLayout {
    Q_GADGET
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(double height MEMBER height)
    Q_PROPERTY(QString tier READ tierName)
    Q_PROPERTY(bool isCompact MEMBER isCompact)
    Q_PROPERTY(bool isRegular MEMBER isRegular)
    Q_PROPERTY(bool isExpanded MEMBER isExpanded)
    Q_PROPERTY(int contentMaxWidth MEMBER contentMaxWidth)
    Q_PROPERTY(int horizontalGutter MEMBER horizontalGutter)
    Q_PROPERTY(int statColumns MEMBER statColumns)
    Q_PROPERTY(bool useTwoColumnRoot MEMBER useTwoColumnRoot)
public:
    double width = 0;
    double height = 0;
    LayoutTier tier = LayoutTier::Compact;
    bool isCompact = true;
    bool isRegular = false;
    bool isExpanded = false;
    int contentMaxWidth = 9999;
    int horizontalGutter = 16;
    int statColumns = 2;
    bool useTwoColumnRoot = false;
    QString tierName() const { return layoutTierName(tier); }
};

ResponsiveLayout resolveResponsiveLayout(double width, double height);

// The layout rules as QML calls them: Responsive.statColumnCount(width, 2) and so on.
class Responsive : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int breakpointRegular READ breakpointRegular CONSTANT)
    Q_PROPERTY(bool isDesktop READ isDesktop CONSTANT)
public:
    using QObject::QObject;
    int breakpointRegular() const { return BREAKPOINT_REGULAR; }
    bool isDesktop() const { return true; }
    Q_INVOKABLE QString tier(double width) const { return layoutTierName(layoutTier(width)); }
    Q_INVOKABLE int contentMaxWidth(double width) const { return contentMaxWidthForTier(layoutTier(width)); }
    Q_INVOKABLE int gutter(double width) const { return horizontalGutterForTier(layoutTier(width)); }
    Q_INVOKABLE int statColumnCount(double width, int maxColumns = 0) const {
        return ui::statColumnCount(width, maxColumns);
    }
    Q_INVOKABLE int statGridColumnCount(int tileCount, int maxColumns, double width) const {
        return ui::statGridColumnCount(tileCount, maxColumns, width);
    }
    Q_INVOKABLE int tabBarClearance(double bottomInset = 0) const { return ui::tabBarClearance(bottomInset); }
    Q_INVOKABLE tollvane::ui::ResponsiveLayout resolve(double width, double height) const {
        return resolveResponsiveLayout(width, height);
    }
};

} // namespace tollvane::ui
