import QtQuick
import QtQuick.Layouts
import Tollvane.Ui
import Tollvane.Auth

// Blocks the program until a newer version is installed; it has no way out.
AuthScaffold {
    id: screen
    objectName: "force-upgrade-screen"
    property string message

    ColumnLayout {
        width: parent.width
        spacing: 16

        BrandMark { Layout.alignment: Qt.AlignHCenter }
        Text {
            textFormat: Text.PlainText
            Layout.fillWidth: true
            text: "Update required"
            horizontalAlignment: Text.AlignHCenter
            color: Theme.colors.textPrimary
            font.pixelSize: Tokens.fontTitle
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }
        Text {
            textFormat: Text.PlainText
            objectName: "force-upgrade-message"
            Layout.fillWidth: true
            text: screen.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.colors.textMuted
            font.pixelSize: Tokens.fontBody
        }
        CalloutCard {
            Layout.fillWidth: true
            tone: "info"
            title: "Update Tollvane"
            message: "Open the App Store or TestFlight on this device to install the latest release of Tollvane."
        }
    }
}
