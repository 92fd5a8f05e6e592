#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {

class IncidentFeed;
class UptimeChecksState;

// The badges of the signed-in shell, each computed by the rules of tab_badges.h: the Incidents tab
// (actionable incidents), the Observe tab (uptime checks down), the You tab (a dot, a one-space
// text, while paging is not ready) and the header's profile button. An empty text draws no badge.
class ShellBadges : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString incidents READ incidents NOTIFY incidentsChanged FINAL)
    Q_PROPERTY(QString observe READ observe NOTIFY observeChanged FINAL)
    Q_PROPERTY(QString you READ you NOTIFY youChanged FINAL)
    Q_PROPERTY(int header READ header NOTIFY headerChanged FINAL)

public:
    ShellBadges(const IncidentFeed& feed, const UptimeChecksState& checks, QObject* parent = nullptr);

    QString incidents() const;
    QString observe() const;
    QString you() const;
    // The actionable count when above 0, else 1 while paging is not ready, else 0 (none).
    int header() const;
    // The badge text of a tab by its route name; "" for a tab without one.
    Q_INVOKABLE QString forTab(const QString& tab) const;

signals:
    void incidentsChanged();
    void observeChanged();
    void youChanged();
    void headerChanged();

private:
    const IncidentFeed& m_feed;
    const UptimeChecksState& m_checks;
};

} // namespace tollvane::core
