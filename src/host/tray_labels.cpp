/*
 * Builds the tray's user-facing strings: the attention sentence in singular and plural forms, a
 * tooltip of up to three lines, and the menu labels.
 */
#include "tray_text.h"

namespace tollvane::host {

// Zero and negative counts share the "no incidents" wording and 1 takes the singular; 3 gives "3
// incidents need attention".
QString attentionText(int count) {
    if (count <= 0)
        return QStringLiteral("No incidents need attention");
    if (count == 1)
        return QStringLiteral("1 incident needs attention");
    return QStringLiteral("%1 incidents need attention").arg(count);
}

// Lines appear in the order offline, attention, pause. Empty optional lines are left out, so the
// attention line is always present.
QString trayToolTipText(const TrayStatus& status) {
    QStringList lines;
    if (!status.offlineLine.isEmpty())
        lines.append(status.offlineLine);
    lines.append(attentionText(status.count));
    if (!status.pauseText.isEmpty())
        lines.append(status.pauseText);
    return lines.join(QLatin1Char('\n'));
}

// The empty third label becomes a separator once TrayMenu turns these labels into entries.
QStringList trayMenuLabels(bool paused) {
    return {QStringLiteral("Open Tollvane"),
            paused ? QStringLiteral("Resume desktop alerts")
                   : QStringLiteral("Pause desktop alerts for 1 hour"),
            QString(), QStringLiteral("Quit")};
}

} // namespace tollvane::host
