#pragma once

// The keyboard shortcuts the shortcuts sheet lists: the window's, and those of the screen in front.

#include <QList>
#include <QString>

namespace tollvane::app {

struct KeyboardShortcut {
    QString keys;
    QString action;
    friend bool operator==(const KeyboardShortcut&, const KeyboardShortcut&) = default;
};

// What works anywhere in the signed-in window (declaring is left out for a read-only role).
QList<KeyboardShortcut> windowShortcuts(bool readOnly);

// What the screen of this route adds; none for a screen without shortcuts of its own.
QList<KeyboardShortcut> screenShortcuts(const QString& route, bool readOnly);

} // namespace tollvane::app
