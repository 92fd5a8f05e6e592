#include "notification_center.h"

namespace tollvane::core {

QString notificationBodyText(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace tollvane::core
