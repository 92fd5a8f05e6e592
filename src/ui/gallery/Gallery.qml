import QtQuick
import QtQuick.Layouts
import Tollvane.Ui

// Every shared component in its variants and states.
Screen {
    id: gallery
    objectName: "component-gallery"
    refreshable: true
    onRefresh: { refreshing = true; refreshTimer.start(); }
    Timer { id: refreshTimer; interval: 800; onTriggered: gallery.refreshing = false }

    ScreenHeader {
        Layout.fillWidth: true
        title: "Components"
        subtitle: "Theme " + Theme.preference + (Theme.isDark ? " · dark palette" : " · light palette")
        trailing: Component {
            PrimaryButton { objectName: "gallery-cycle-theme"; label: "Cycle theme"; variant: "ghost"; onClicked: Theme.cycle() }
        }
    }
    ScreenHeader { Layout.fillWidth: true; compact: true; title: "Compact header"; subtitle: "With a subtitle" }

    SectionLabel { text: "BUTTONS" }
    Flow {
        Layout.fillWidth: true
        spacing: 12
        PrimaryButton { objectName: "gallery-primary"; label: "Acknowledge" }
        PrimaryButton { objectName: "gallery-danger"; label: "Escalate"; variant: "danger" }
        PrimaryButton { objectName: "gallery-ghost"; label: "Snooze 1h"; variant: "ghost" }
        PrimaryButton { objectName: "gallery-loading"; label: "Acknowledging…"; loading: true }
        PrimaryButton { objectName: "gallery-disabled"; label: "Resolve"; disabled: true }
    }
    Item { implicitHeight: 12 }

    SectionLabel { text: "CHIPS" }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Chip { objectName: "gallery-chip-active"; label: "Active"; selected: true; pressable: true }
        Chip { objectName: "gallery-chip-all"; label: "All"; pressable: true; onPress: selected = !selected }
        Chip { label: "P1" }
        Chip { label: "critical" }
    }
    Item { implicitHeight: 12 }

    SectionLabel { text: "STAT TILES" }
    StatGrid {
        Layout.fillWidth: true
        StatTile { label: "Firing"; value: 3; tone: "danger"; iconName: "siren"; pressable: true }
        StatTile { label: "Acknowledged"; value: 0; tone: "warning"; iconName: "bell" }
        StatTile { label: "Investigating"; value: 1234; tone: "primary"; iconName: "activity" }
        StatTile { label: "Uptime"; value: "-"; tone: "success"; iconName: "gauge" }
    }
    StatGrid {
        Layout.fillWidth: true
        maxColumns: 3
        StatTile { label: "On call"; value: "2"; tone: "success" }
        StatTile { label: "Gaps"; value: 0; tone: "danger" }
        StatTile { label: "Devices"; value: 4 }
    }

    SectionLabel { text: "CALLOUTS" }
    CalloutCard { Layout.fillWidth: true; tone: "danger"; title: "Paging is paused"; message: "No device will ring until you resume paging." }
    CalloutCard { Layout.fillWidth: true; tone: "warning"; title: "Coverage gap"; message: "Nobody is on call on Saturday 02:00–06:00."; pressable: true }
    CalloutCard { Layout.fillWidth: true; tone: "success"; title: "All clear"; message: "Nothing is firing."; variant: "tinted" }
    CalloutCard { Layout.fillWidth: true; tone: "info"; title: "Compact info"; message: "Tinted and compact."; variant: "tinted"; compact: true; pressable: true }

    SectionLabel { text: "CARD" }
    Card {
        Layout.fillWidth: true
        Text { textFormat: Text.PlainText; text: "Checkout API latency"; color: Theme.colors.textPrimary; font.pixelSize: Tokens.fontHeadline; font.weight: Font.Bold }
        Text { textFormat: Text.PlainText; text: "p95 above 800 ms for 10 minutes · " + Format.relativeTime(new Date(Date.now() - 420000).toISOString()); color: Theme.colors.textMuted; font.pixelSize: Tokens.fontCaption }
    }

    GroupedSection {
        Layout.fillWidth: true
        title: "Account"
        footer: "Signed in as responder@acme.example"
        GroupedRow { title: "Notification privacy"; subtitle: "Hide incident titles on the lock screen"; iconName: "shield"; pressable: true }
        GroupedRow { title: "Paging devices"; subtitle: "2 devices"; featureIcon: "phone"; pressable: true; badge: "3" }
        GroupedRow { title: "Theme"; iconName: "moon"; trailing: Component { Chip { label: Theme.preference } } }
        GroupedRow { title: "Sign out"; iconName: "log-out"; destructive: true; pressable: true; isLast: true }
    }

    ResponsiveColumns {
        Layout.fillWidth: true
        primaryFlex: 2
        primary: Component { Card { Text { text: "Primary column (2)"; color: Theme.colors.textPrimary } } }
        secondary: Component { Card { Text { text: "Secondary column (1)"; color: Theme.colors.textPrimary } } }
    }

    FormField { Layout.fillWidth: true; label: "Work e-mail"; placeholder: "you@company.com"; hint: "We send a sign-in code to this address."; inputId: "gallery-email" }
    FormField { Layout.fillWidth: true; label: "Note"; placeholder: "What did you find?"; multiline: true }

    ErrorBanner { Layout.fillWidth: true; message: "Could not reach the service."; retryable: true }
    EmptyState { Layout.fillWidth: true; title: "No incidents"; subtitle: "Everything is quiet. New alerts appear here as they fire." }
}
