#pragma once

#include "notification_center.h"
#include "system_appearance.h"

#include <QUrl>
#include <memory>

namespace tollvane::host {

// The platform's notification facility (freedesktop notifications on Linux, Windows notifications
// on Windows); silent when the system offers none.
std::unique_ptr<core::NotificationCenter> createNotificationCenter(QObject* parent = nullptr);

// The body as a notification server gets it: escaped when the server reads bodies as markup, so
// that an incident's text (which comes from the service) shows as the characters it holds.
QString notificationBodyText(const QString& body, bool serverReadsMarkup);

// The desktop's colour scheme and reduced-motion setting, kept current where the system reports changes.
std::unique_ptr<ui::SystemAppearance> createSystemAppearance(QObject* parent = nullptr);

// Hands an (already vetted) URL to the system's default handler. On Linux, where the windowing
// plugin has no handler of its own (offscreen, minimal), it goes to xdg-open as one argument.
bool openWithSystemHandler(const QUrl& url);

} // namespace tollvane::host
