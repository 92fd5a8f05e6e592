pragma Singleton
import QtQuick
import Tollvane.Ui

// Spacing, radii and type sizes shared by every view.
QtObject {
    readonly property int spacingXs: 4
    readonly property int spacingSm: 8
    readonly property int spacingMd: 12
    readonly property int spacingLg: 16
    readonly property int spacingXl: 24
    readonly property int spacingXxl: 32

    readonly property int radiusSm: 6
    readonly property int radiusMd: 10
    readonly property int radiusLg: 14
    readonly property int radiusPill: 999

    readonly property int fontLargeTitle: 28
    readonly property int fontTitle: 20
    readonly property int fontHeadline: 17
    readonly property int fontSubtitle: 15
    readonly property int fontBody: 14
    readonly property int fontCaption: 12
    readonly property int fontTabBar: 10
    readonly property int minTouch: 44
    readonly property int brandHeroIcon: 96

    readonly property int hairline: 1
    readonly property int weightHeavy: Font.ExtraBold
}
