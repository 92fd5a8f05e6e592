import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Core
import Tollvane.Console

// A console page or an outside page, opened in the system browser, with the workspace summary.
DrillDownScaffold {
    id: screen
    property string consolePath
    property string externalUri
    backLabel: "Back"

    ConsoleLinkController {
        id: link
        consolePath: screen.consolePath
        externalUri: screen.externalUri
    }

    ErrorBanner {
        Layout.fillWidth: true
        visible: link.warning.length > 0
        message: link.warning
    }
    Card {
        Layout.fillWidth: true
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                width: 44
                height: 44
                radius: 12
                color: Theme.colors.primaryMuted
                Icon {
                    anchors.centerIn: parent
                    name: screen.externalUri.length > 0 ? "external-link" : "building-2"
                    color: Theme.colors.primary
                    size: 22
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    textFormat: Text.PlainText
                    text: screen.title
                    color: Theme.colors.textPrimary
                    font.pixelSize: Tokens.fontHeadline
                    font.weight: Font.Bold
                }
                Text {
                    textFormat: Text.PlainText
                    Layout.fillWidth: true
                    text: link.subtitle
                    maximumLineCount: 2
                    wrapMode: Text.WrapAnywhere
                    elide: Text.ElideRight
                    color: Theme.colors.textMuted
                    font.pixelSize: Tokens.fontCaption
                }
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.colors.border }
        RowLayout {
            Layout.fillWidth: true
            Repeater {
                model: [
                    { label: "Firing", value: String(link.firing),
                      tone: link.firing > 0 ? Theme.colors.danger : Theme.colors.success },
                    { label: "Down checks", value: String(link.downChecks),
                      tone: link.downChecks > 0 ? Theme.colors.warning : Theme.colors.textPrimary },
                    { label: "On-call", value: link.onCallText, tone: Theme.colors.textPrimary }
                ]
                ColumnLayout {
                    id: cell
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 2
                    Text {
                        textFormat: Text.PlainText
                        text: cell.modelData.label
                        color: Theme.colors.textMuted
                        font.pixelSize: Tokens.fontCaption
                    }
                    Text {
                        textFormat: Text.PlainText
                        Layout.fillWidth: true
                        text: cell.modelData.value
                        elide: Text.ElideRight
                        color: cell.modelData.tone
                        font.pixelSize: Tokens.fontSubtitle
                        font.weight: Font.Bold
                    }
                }
            }
        }
        PrimaryButton {
            objectName: "btn-open-system-browser"
            Layout.fillWidth: true
            visible: link.canOpen
            label: "Open in System Browser"
            onClicked: link.open()
        }
    }
}
