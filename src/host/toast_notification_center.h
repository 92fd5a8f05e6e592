#pragma once

#include "notification_center.h"

#include <QString>
#include <memory>

namespace tollvane::host {

// Windows toasts with action buttons, under the app id given (MSVC builds with C++/WinRT only).
std::unique_ptr<core::NotificationCenter> createToastNotificationCenter(QObject* parent,
                                                                        const QString& appId);

} // namespace tollvane::host
