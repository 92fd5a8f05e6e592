#include "desktop_alert_rules.h"

#include <QRegularExpression>
#include <QUrl>

namespace tollvane::core {

namespace {

const QString FIRING = QStringLiteral("firing");

QString severityWord(const QString& severity) {
    const QString trimmed = severity.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Incident");
    if (trimmed.size() == 2 && trimmed.at(0).toUpper() == QLatin1Char('P'))
        return trimmed.toUpper(); // P1..P4
    return trimmed.left(1).toUpper() + trimmed.mid(1).toLower();
}

// The incident's own link, or one built from its kind and id when the record carries none.
QString incidentLink(const client::IncidentSummary& incident) {
    if (!incident.deepLink.trimmed().isEmpty())
        return incident.deepLink.trimmed();
    return QStringLiteral("vesperline://incidents/%1/%2")
        .arg(incident.kind, QString::fromLatin1(QUrl::toPercentEncoding(incident.id)));
}

QString joinPresent(const QStringList& parts) {
    QStringList present;
    for (const QString& part : parts) {
        if (!part.trimmed().isEmpty())
            present.append(part.trimmed());
    }
    return present.join(QStringLiteral(" · "));
}

} // namespace

bool isCriticalSeverity(const QString& severity) {
    const QString value = severity.trimmed();
    return value.compare(QLatin1String("critical"), Qt::CaseInsensitive) == 0 ||
           value.compare(QLatin1String("P1"), Qt::CaseInsensitive) == 0;
}

std::optional<int> parseClockMinutes(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^([01]\\d|2[0-3]):([0-5]\\d)$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt() * 60 + match.captured(2).toInt();
}

bool inQuietHours(int startMinutes, int endMinutes, QTime localNow) {
    if (startMinutes == endMinutes || !localNow.isValid())
        return false;
    const int now = localNow.hour() * 60 + localNow.minute();
    if (startMinutes < endMinutes)
        return now >= startMinutes && now < endMinutes;
    return now >= startMinutes || now < endMinutes; // spans midnight
}

bool desktopAlertAllowed(bool critical, const DesktopAlertSettings& settings, QTime localNow) {
    if (!settings.enabled || settings.paused)
        return false;
    if (settings.onlyCritical && !critical)
        return false;
    if (settings.quietHours && inQuietHours(settings.quietStartMinutes, settings.quietEndMinutes, localNow))
        return critical && settings.criticalInQuietHours;
    return true;
}

DesktopAlert incidentAlert(const client::IncidentSummary& incident, const DesktopAlertSettings& settings,
                           const QString& workspaceName) {
    DesktopAlert alert;
    alert.tag = incidentLink(incident);
    alert.key = incident.key();
    alert.critical = isCriticalSeverity(incident.severity);
    alert.actions = !settings.readOnly;
    if (settings.privacy) {
        alert.title =
            alert.critical ? QStringLiteral("New critical incident") : QStringLiteral("New incident");
        alert.body = workspaceName;
        return alert;
    }
    const QString title = incident.title.trimmed().isEmpty() ? incident.id : incident.title.trimmed();
    alert.title = severityWord(incident.severity) + QStringLiteral(" · ") + title;
    alert.body = joinPresent({incident.service, incident.environment});
    return alert;
}

DesktopAlert summaryAlert(int count, const QString& workspaceName) {
    DesktopAlert alert;
    alert.tag = QString::fromLatin1(DESKTOP_ALERT_SUMMARY_TAG);
    alert.title =
        QStringLiteral("%1 new incidents in %2")
            .arg(count)
            .arg(workspaceName.trimmed().isEmpty() ? QStringLiteral("your workspace") : workspaceName);
    return alert;
}

DesktopAlertPlan planDesktopAlerts(const DesktopAlertMemory& memory,
                                   const QList<client::IncidentSummary>& incidents,
                                   const DesktopAlertSettings& settings, const QString& workspaceName,
                                   QTime localNow) {
    DesktopAlertPlan plan;
    plan.memory.primed = true;
    QList<DesktopAlert> fresh;
    QHash<QString, QString> tags; // key → tag of what is listed now
    for (const auto& incident : incidents) {
        const QString key = incident.key();
        if (plan.memory.statuses.contains(key))
            continue; // the feed lists a key once; a repeat changes nothing
        const QString status = incident.status.trimmed().toLower();
        plan.memory.statuses.insert(key, status);
        const DesktopAlert alert = incidentAlert(incident, settings, workspaceName);
        tags.insert(key, alert.tag);
        if (status != FIRING)
            continue;
        const auto before = memory.statuses.constFind(key);
        const bool changed = before == memory.statuses.cend() || *before != FIRING;
        if (!memory.primed || !changed)
            continue;
        if (desktopAlertAllowed(alert.critical, settings, localNow))
            fresh.append(alert);
    }

    // What was shown stays shown while its incident still fires; everything else is withdrawn.
    for (const QString& shownTag : memory.shown) {
        bool stillFiring = false;
        for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
            if (it.value() == shownTag && plan.memory.statuses.value(it.key()) == FIRING)
                stillFiring = true;
        }
        if (stillFiring)
            plan.memory.shown.insert(shownTag);
        else
            plan.withdraw.append(shownTag);
    }
    plan.withdraw.sort();

    if (fresh.size() > DESKTOP_ALERT_SUMMARY_ABOVE) {
        plan.show.append(summaryAlert(int(fresh.size()), workspaceName));
        return plan;
    }
    for (const auto& alert : fresh) {
        plan.show.append(alert);
        plan.memory.shown.insert(alert.tag);
    }
    return plan;
}

} // namespace tollvane::core
