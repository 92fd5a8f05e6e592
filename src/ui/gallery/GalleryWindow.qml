import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tollvane.Ui

// Window around the gallery, with the drill-down frame shown beside it on wide windows.
ApplicationWindow {
    id: window
    width: 1280
    height: 900
    visible: true
    title: "Tollvane components"
    color: Theme.colors.background

    Row {
        anchors.fill: parent
        Gallery {
            width: window.width >= 1100 ? window.width - 420 : window.width
            height: parent.height
        }
        DrillDownScaffold {
            visible: window.width >= 1100
            width: 420
            height: parent.height
            title: "Incident"
            backLabel: "Inbox"
            backButtonId: "btn-detail-back"
            Card {
                Layout.fillWidth: true
                Text { textFormat: Text.PlainText; text: "Drill-down content"; color: Theme.colors.textPrimary }
            }
            EmptyState { Layout.fillWidth: true; title: "No timeline yet"; iconName: "clock" }
        }
    }
}
