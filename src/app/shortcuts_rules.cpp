#include "shortcuts_rules.h"

namespace tollvane::app {

QList<KeyboardShortcut> windowShortcuts(bool readOnly) {
    QList<KeyboardShortcut> shortcuts{
        {QStringLiteral("F1 or Ctrl+/"), QStringLiteral("Show keyboard shortcuts")},
        {QStringLiteral("Ctrl+,"), QStringLiteral("Open Settings")},
    };
    if (!readOnly)
        shortcuts.append({QStringLiteral("Ctrl+N"), QStringLiteral("Declare an incident")});
    shortcuts.append({QStringLiteral("Esc"), QStringLiteral("Go back, or close a sheet or dialog")});
    shortcuts.append(
        {QStringLiteral("Tab / Shift+Tab"), QStringLiteral("Move to the next or previous control")});
    shortcuts.append({QStringLiteral("Enter or Space"), QStringLiteral("Press the control in focus")});
    return shortcuts;
}

QList<KeyboardShortcut> screenShortcuts(const QString& route, bool readOnly) {
    if (route == QLatin1String("Inbox")) {
        return {{QStringLiteral("Ctrl+F"), QStringLiteral("Search incidents")},
                {QStringLiteral("F5 or Ctrl+R"), QStringLiteral("Refresh")}};
    }
    if (route == QLatin1String("Logs") || route == QLatin1String("Traces")) {
        return {{QStringLiteral("Ctrl+F"), QStringLiteral("Filter")},
                {QStringLiteral("F5 or Ctrl+R"), QStringLiteral("Reload")},
                {QStringLiteral("Ctrl+C"), QStringLiteral("Copy the expanded entry")}};
    }
    if (readOnly)
        return {};
    if (route == QLatin1String("Declare"))
        return {{QStringLiteral("Ctrl+Enter"), QStringLiteral("Declare the incident")}};
    if (route == QLatin1String("Runbook"))
        return {{QStringLiteral("Ctrl+Enter"), QStringLiteral("Post the runbook progress")}};
    return {};
}

} // namespace tollvane::app
