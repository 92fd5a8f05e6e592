#include "formatters.h"

#include <QStringList>

#include <cmath>

namespace tollvane::ui {

QDateTime parseIsoInstant(const QString& iso) {
    const QString trimmed = iso.trimmed();
    if (trimmed.isEmpty())
        return {};
    QDateTime parsed = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(trimmed, Qt::ISODate);
    return parsed;
}

QString formatRelativeTime(const QString& iso, const QDateTime& now) {
    const QDateTime instant = parseIsoInstant(iso);
    if (!instant.isValid())
        return iso;
    const double elapsedMs = static_cast<double>(instant.msecsTo(now));
    const qint64 seconds = std::llround(elapsedMs / 1000.0);
    if (seconds < 60)
        return QStringLiteral("%1s ago").arg(std::max<qint64>(seconds, 0));
    if (seconds < 3600)
        return QStringLiteral("%1m ago").arg(seconds / 60);
    if (seconds < 86400)
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    return QStringLiteral("%1d ago").arg(seconds / 86400);
}

QString formatClockTime(const QString& iso, const QLocale& locale) {
    const QDateTime instant = parseIsoInstant(iso);
    if (!instant.isValid())
        return iso;
    return locale.toString(instant.toLocalTime(), QStringLiteral("MMM d, HH:mm"));
}

bool isStatTileAccented(const QString& tone, const QVariant& value) {
    if (tone.isEmpty() || tone == QLatin1String("default"))
        return false;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble() > 0;
    case QMetaType::QString: {
        const QString text = value.toString();
        return !text.isEmpty() && text != QLatin1String("-");
    }
    default:
        return false;
    }
}

QString formatStatValue(const QVariant& value, const QLocale& locale) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return locale.toString(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
            return locale.toString(static_cast<qlonglong>(number));
        return locale.toString(number, 'g', 6);
    }
    default:
        return value.toString();
    }
}

QString incidentAccessibleLine(const QString& severity, const QString& status, const QString& title,
                               const QString& service, const QString& startedAt, const QDateTime& now) {
    const auto word = [](const QString& text) {
        const QString trimmed = text.trimmed();
        if (trimmed.size() == 2 && trimmed.at(0).toUpper() == QLatin1Char('P'))
            return trimmed.toUpper();
        return trimmed.left(1).toUpper() + trimmed.mid(1).toLower();
    };
    QStringList head;
    if (!severity.trimmed().isEmpty())
        head.append(word(severity));
    if (!status.trimmed().isEmpty())
        head.append(status.trimmed().toLower());
    QStringList parts{title.trimmed()};
    if (!service.trimmed().isEmpty())
        parts.append(service.trimmed());
    if (!startedAt.trimmed().isEmpty())
        parts.append(formatRelativeTime(startedAt, now));
    const QString line = parts.join(QStringLiteral(", "));
    return head.isEmpty() ? line : head.join(QStringLiteral(", ")) + QStringLiteral(": ") + line;
}

} // namespace tollvane::ui
