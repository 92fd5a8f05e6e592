import QtQuick
import Tollvane.Ui

// One log line: "[{severity}] " and its preview (or the whole message once expanded), with the
// hint of a shortened line. Pressing a shortened line toggles it; pressing another copies it; a
// long press copies in both cases.
Column {
    id: view
    property string severity
    property string preview
    property string message
    property bool shortened: false
    property bool full: false
    signal copyRequested()

    spacing: 2

    Text {
        objectName: "log-line-text"
        width: view.width
        text: "[" + view.severity + "] " + (view.full ? view.message : view.preview)
        color: Theme.colors.textPrimary
        font.family: "monospace"
        font.pixelSize: 12
        lineHeightMode: Text.FixedHeight
        lineHeight: 18
        wrapMode: Text.WrapAnywhere
        textFormat: Text.PlainText
        // Takes the press, so the card around it does not toggle as well.
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: view.shortened ? (view.full = !view.full) : view.copyRequested()
            onLongPressed: view.copyRequested()
        }
    }
    Text {
        textFormat: Text.PlainText
        visible: view.shortened
        text: view.full ? "Tap to copy/share · long-press copies" : "Tap to expand · long-press to copy/share"
        color: Theme.colors.primary
        font.pixelSize: Tokens.fontCaption
        TapHandler {
            gesturePolicy: TapHandler.ReleaseWithinBounds
            onTapped: view.full ? view.copyRequested() : (view.full = true)
            onLongPressed: view.copyRequested()
        }
    }
}
