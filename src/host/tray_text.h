#pragma once

#include <QString>
#include <QStringList>

namespace tollvane::host {

// The tooltip's line under the title.
QString attentionText(int count);

// What the tray tells beside its icon; the tooltip is composed from all of it in one place.
struct TrayStatus {
    int count = 0;
    QString pauseText;   // "Desktop alerts paused until …", or empty
    QString offlineLine; // "Offline — showing incidents as of …", or empty
};

// The tooltip's text under the title: the offline line when offline, the attention line, then the
// pause line when paused.
QString trayToolTipText(const TrayStatus& status);

// The tray menu's entries for the pause state, in order (a separator is empty).
QStringList trayMenuLabels(bool paused);

} // namespace tollvane::host
