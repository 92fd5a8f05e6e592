#include "incident_list_model.h"

#include <QSet>

namespace tollvane::core {

namespace {

QVariant optionalText(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant();
}

} // namespace

bool sameIncident(const client::IncidentSummary& a, const client::IncidentSummary& b) {
    return a.kind == b.kind && a.id == b.id && a.title == b.title && a.summary == b.summary &&
           a.severity == b.severity && a.status == b.status && a.service == b.service &&
           a.environment == b.environment && a.startedAt == b.startedAt &&
           a.canAcknowledge == b.canAcknowledge && a.consoleUrl == b.consoleUrl && a.deepLink == b.deepLink &&
           a.deepLinkLogs == b.deepLinkLogs && a.deepLinkTraces == b.deepLinkTraces &&
           a.snoozedUntil == b.snoozedUntil && a.conferenceUrl == b.conferenceUrl && a.raw == b.raw;
}

int IncidentListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant IncidentListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const client::IncidentSummary& incident = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return incident.title;
    case KeyRole:
        return incident.key();
    case KindRole:
        return incident.kind;
    case IdRole:
        return incident.id;
    case SummaryRole:
        return incident.summary;
    case SeverityRole:
        return incident.severity;
    case StatusRole:
        return incident.status;
    case ServiceRole:
        return incident.service;
    case EnvironmentRole:
        return incident.environment;
    case StartedAtRole:
        return incident.startedAt;
    case CanAcknowledgeRole:
        return incident.canAcknowledge;
    case ConsoleUrlRole:
        return optionalText(incident.consoleUrl);
    case DeepLinkRole:
        return incident.deepLink;
    case SnoozedUntilRole:
        return optionalText(incident.snoozedUntil);
    case ConferenceUrlRole:
        return optionalText(incident.conferenceUrl);
    case IncidentRole:
        return incident.toJson().toVariantMap();
    default:
        return {};
    }
}

QHash<int, QByteArray> IncidentListModel::roleNames() const {
    return {
        {KeyRole, "key"},
        {KindRole, "kind"},
        {IdRole, "incidentId"},
        {TitleRole, "title"},
        {SummaryRole, "summary"},
        {SeverityRole, "severity"},
        {StatusRole, "status"},
        {ServiceRole, "service"},
        {EnvironmentRole, "environment"},
        {StartedAtRole, "startedAt"},
        {CanAcknowledgeRole, "canAcknowledge"},
        {ConsoleUrlRole, "consoleUrl"},
        {DeepLinkRole, "deepLink"},
        {SnoozedUntilRole, "snoozedUntil"},
        {ConferenceUrlRole, "conferenceUrl"},
        {IncidentRole, "incident"},
    };
}

int IncidentListModel::indexOfKey(const QString& key) const {
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).key() == key)
            return static_cast<int>(i);
    }
    return -1;
}

QVariantMap IncidentListModel::get(int row) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).toJson().toVariantMap();
}

void IncidentListModel::replace(const QList<client::IncidentSummary>& incoming) {
    const int before = count();

    // The target list: first occurrence of each key.
    QList<client::IncidentSummary> target;
    target.reserve(incoming.size());
    QSet<QString> targetKeys;
    targetKeys.reserve(incoming.size());
    for (const auto& incident : incoming) {
        const QString key = incident.key();
        if (!targetKeys.contains(key)) {
            targetKeys.insert(key);
            target.append(incident);
        }
    }

    // Removals, back to front, one signal per contiguous run.
    for (qsizetype end = m_rows.size() - 1; end >= 0;) {
        if (targetKeys.contains(m_rows.at(end).key())) {
            --end;
            continue;
        }
        qsizetype first = end;
        while (first > 0 && !targetKeys.contains(m_rows.at(first - 1).key()))
            --first;
        beginRemoveRows(QModelIndex(), static_cast<int>(first), static_cast<int>(end));
        m_rows.remove(first, end - first + 1);
        endRemoveRows();
        end = first - 1;
    }

    // Every remaining row is in the target: walk the target in order, moving, inserting, updating.
    for (qsizetype i = 0; i < target.size(); ++i) {
        const client::IncidentSummary& wanted = target.at(i);
        const QString key = wanted.key();
        if (i < m_rows.size() && m_rows.at(i).key() == key) {
            if (!sameIncident(m_rows.at(i), wanted)) {
                m_rows[i] = wanted;
                const QModelIndex changed = index(static_cast<int>(i));
                emit dataChanged(changed, changed);
            }
            continue;
        }
        qsizetype found = -1;
        for (qsizetype j = i + 1; j < m_rows.size(); ++j) {
            if (m_rows.at(j).key() == key) {
                found = j;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows(QModelIndex(), static_cast<int>(i), static_cast<int>(i));
            m_rows.insert(i, wanted);
            endInsertRows();
            continue;
        }
        beginMoveRows(QModelIndex(), static_cast<int>(found), static_cast<int>(found), QModelIndex(),
                      static_cast<int>(i));
        m_rows.move(found, i);
        endMoveRows();
        if (!sameIncident(m_rows.at(i), wanted)) {
            m_rows[i] = wanted;
            const QModelIndex changed = index(static_cast<int>(i));
            emit dataChanged(changed, changed);
        }
    }

    if (count() != before)
        emit countChanged();
}

} // namespace tollvane::core
