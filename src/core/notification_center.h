#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace tollvane::core {

struct NotificationAction {
    QString key;   // sent back when the user picks the action
    QString label; // shown on the button
};

struct NotificationRequest {
    QString title;
    QString body; // plain text; each platform shows it as such (escaped where the server reads markup)
    QList<NotificationAction> actions;
    bool hasDefaultAction = true; // clicking the notification itself
    QString tag;                  // caller's own data, echoed in responses; one shown notification per tag
    bool critical = false;        // critical urgency (stays until dismissed) with a sound
};

// `text` with the markup characters a notification body may interpret (&, <, >, ") escaped,
// so a body built from outside text always shows as that text.
QString notificationBodyText(const QString& text);

// System notifications. Implementations show what the platform supports and silently do nothing
// when no notification service answers.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~NotificationCenter() override = default;

    // "granted", "denied" or "default", as a page's notification permission reads.
    virtual QString permission() const = 0;
    // A second request with the tag of one still shown replaces it.
    virtual void show(const NotificationRequest& request) = 0;
    // Takes the notification shown with this tag away; nothing when there is none.
    virtual void withdraw(const QString& tag) { Q_UNUSED(tag); }

signals:
    // actionKey is empty for the default action (a click on the notification).
    void responded(const QString& tag, const QString& actionKey);
};

// Shows nothing; used where the platform has no notification facility.
class NullNotificationCenter final : public NotificationCenter {
    Q_OBJECT
public:
    using NotificationCenter::NotificationCenter;
    QString permission() const override { return QStringLiteral("denied"); }
    void show(const NotificationRequest&) override {}
};

} // namespace tollvane::core
