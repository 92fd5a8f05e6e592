import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Incidents.Home

// The hero card: workspace and on-call pills, the headline, one line of guidance and the quick
// actions. Its border takes the colour of the most urgent state.
Item {
    id: hero
    required property HomeController controller

    readonly property color toneColor: toneOf(controller.heroTone, Theme.colors.border)
    readonly property color dotColor: toneOf(controller.statusDotTone, Theme.colors.success)
    // Quick actions are at least 22% of the row wide on regular and expanded windows, else 46%.
    readonly property string tier: Responsive.tier(Window.width > 0 ? Window.width : width)
    readonly property real chipMinFraction: tier === "regular" || tier === "expanded" ? 0.22 : 0.46

    function toneOf(tone, fallback) {
        switch (tone) {
        case "danger": return Theme.colors.danger;
        case "warning": return Theme.colors.warning;
        case "success": return Theme.colors.success;
        default: return fallback;
        }
    }

    objectName: "home-hero"
    implicitHeight: card.height

    Rectangle {
        id: card
        objectName: "home-hero-card"
        width: parent.width
        height: body.implicitHeight + 40
        radius: Tokens.radiusLg
        color: Theme.colors.surface
        border.width: hero.controller.heroTone.length > 0 ? 1.5 : 1
        border.color: hero.toneColor
        Elevation { level: "md" }

        // A soft wash of the state's colour along the top edge.
        Rectangle {
            visible: hero.controller.heroTone.length > 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 1.5
            height: Math.min(parent.height / 2, 96)
            radius: Tokens.radiusLg - 1
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.colors.tint(hero.toneColor, 0x1A) }
                GradientStop { position: 1; color: Theme.colors.tint(hero.toneColor, 0x00) }
            }
        }

        ColumnLayout {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 20
            spacing: 0

            // The two pills share the row; the workspace name gets up to 55% when both are long.
            Item {
                Layout.fillWidth: true
                implicitHeight: Math.max(workspacePill.implicitHeight, onCallPill.implicitHeight)
                HomePill {
                    id: workspacePill
                    objectName: "home-workspace-pill"
                    width: Math.min(implicitWidth, Math.max(parent.width * 0.55, parent.width - 8 - onCallPill.implicitWidth))
                    text: hero.controller.workspaceLabel
                    tint: hero.dotColor
                    tinted: true
                }
                HomePill {
                    id: onCallPill
                    objectName: "home-oncall-pill"
                    anchors.right: parent.right
                    width: Math.min(implicitWidth, parent.width - 8 - workspacePill.width)
                    text: hero.controller.onCallPill
                    iconName: hero.controller.shieldIcon
                    tint: Theme.colors.primary
                }
            }

            Text {
                textFormat: Text.PlainText
                objectName: "home-headline"
                Layout.fillWidth: true
                Layout.topMargin: 16
                text: hero.controller.headline
                color: Theme.colors.textPrimary
                font.pixelSize: Tokens.fontLargeTitle + 4
                font.weight: Font.ExtraBold
                font.letterSpacing: -0.6
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                textFormat: Text.PlainText
                objectName: "home-line"
                Layout.fillWidth: true
                Layout.topMargin: 4
                text: hero.controller.line
                color: Theme.colors.textMuted
                font.pixelSize: Tokens.fontBody
                wrapMode: Text.Wrap
            }

            Item {
                id: actions
                Layout.fillWidth: true
                Layout.topMargin: 16
                readonly property int gap: 8
                readonly property int chipCount: hero.controller.canDeclare ? 4 : 3
                readonly property real chipHeight: declare.implicitHeight
                readonly property int perRow: Math.max(1, Math.min(chipCount,
                    Math.floor((width + gap) / (width * hero.chipMinFraction + gap))))
                implicitHeight: Math.ceil(chipCount / perRow) * (chipHeight + gap) - gap

                function place() {
                    const list = hero.controller.canDeclare ? [declare, triage, override, uptime] : [triage, override, uptime];
                    const rowHeight = chipHeight;
                    for (let i = 0; i < list.length; ++i) {
                        const row = Math.floor(i / perRow);
                        const inRow = Math.min(perRow, list.length - row * perRow);
                        const w = (width - gap * (inRow - 1)) / inRow;
                        list[i].width = w;
                        list[i].height = rowHeight;
                        list[i].x = (i % perRow) * (w + gap);
                        list[i].y = row * (rowHeight + gap);
                    }
                }
                onWidthChanged: place()
                onPerRowChanged: place()
                onChipCountChanged: place()
                onChipHeightChanged: place()
                Component.onCompleted: place()

                HomeQuickAction {
                    id: declare
                    objectName: "home-quick-declare"
                    visible: hero.controller.canDeclare
                    label: "Declare"
                    iconName: hero.controller.declareIcon
                    onClicked: hero.controller.openDeclare()
                }
                HomeQuickAction {
                    id: triage
                    objectName: "home-quick-ai-triage"
                    label: "AI Triage"
                    iconName: hero.controller.aiTriageIcon
                    onClicked: hero.controller.openAiTriage()
                }
                HomeQuickAction {
                    id: override
                    objectName: "home-quick-override"
                    label: "Override"
                    iconName: hero.controller.overrideIcon
                    onClicked: hero.controller.openOnCall()
                }
                HomeQuickAction {
                    id: uptime
                    objectName: "home-quick-uptime"
                    label: "Uptime"
                    iconName: hero.controller.uptimeIcon
                    onClicked: hero.controller.openObserve("Status")
                }
            }
        }
    }
}
