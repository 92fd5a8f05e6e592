#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tollvane::ui {

// Parses an ISO-8601 instant (with or without fraction and offset); invalid when it does not parse.
QDateTime parseIsoInstant(const QString& iso);

// "{s}s ago", "{m}m ago", "{h}h ago" or "{d}d ago"; the input unchanged when it does not parse.
QString formatRelativeTime(const QString& iso, const QDateTime& now = QDateTime::currentDateTimeUtc());
// Abbreviated month, day, two-digit hour and minute in the given locale and local time.
QString formatClockTime(const QString& iso, const QLocale& locale = QLocale());

// A stat tile is accented when its tone is not "default" and its value is a number above 0, or a
// text that is neither empty nor "-".
bool isStatTileAccented(const QString& tone, const QVariant& value);
// Numbers with the locale's digit grouping; texts as they are.
QString formatStatValue(const QVariant& value, const QLocale& locale = QLocale());

// An incident list row as a screen reader reads it, in one line: "Critical, firing: {title},
// {service}, {age}" (severity and status as words; an empty service is left out).
QString incidentAccessibleLine(const QString& severity, const QString& status, const QString& title,
                               const QString& service, const QString& startedAt,
                               const QDateTime& now = QDateTime::currentDateTimeUtc());

class Format : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE QString relativeTime(const QString& iso) const { return formatRelativeTime(iso); }
    Q_INVOKABLE QString clockTime(const QString& iso) const { return formatClockTime(iso); }
    Q_INVOKABLE bool statTileAccented(const QString& tone, const QVariant& value) const {
        return isStatTileAccented(tone, value);
    }
    Q_INVOKABLE QString statValue(const QVariant& value) const { return formatStatValue(value); }
    Q_INVOKABLE QString incidentLine(const QString& severity, const QString& status, const QString& title,
                                     const QString& service, const QString& startedAt) const {
        return incidentAccessibleLine(severity, status, title, service, startedAt);
    }
};

} // namespace tollvane::ui
