import QtQuick
import QtQuick.Layouts

// The padded content of a grouped section that holds a form instead of rows.
ColumnLayout {
    Layout.fillWidth: true
    Layout.margins: 16
    spacing: 4
}
