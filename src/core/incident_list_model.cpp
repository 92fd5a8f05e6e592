#include "incident_list_model.h"

#include <QCborMap>
#include <QHash>
#include <QSet>

namespace tollvane::core {

namespace {

QVariant optionalText(const std::optional<QString>& value) {
    return value ? QVariant(*value) : QVariant();
}

// Two records as the service sent them. Compared as CBOR maps, which is stricter than JSON
// equality (another key order, or 1 against 1.0, counts as different) and about a third cheaper
// for a feed of thousands: a stricter answer costs one redundant row update, never a missed one.
bool sameRecord(const QJsonObject& a, const QJsonObject& b) {
    return QCborMap::fromJsonObject(a) == QCborMap::fromJsonObject(b);
}

} // namespace

bool sameIncident(const client::IncidentSummary& a, const client::IncidentSummary& b) {
    if (!a.raw.isEmpty() && !b.raw.isEmpty())
        return a.kind == b.kind && a.id == b.id && sameRecord(a.raw, b.raw);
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
    return static_cast<int>(m_keys.indexOf(key));
}

QVariantMap IncidentListModel::get(int row) const {
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).toJson().toVariantMap();
}

// The usual refresh: the rows already shown, in the same order and some of them changed, with a
// few new incidents above them and the oldest gone below. Handled without a key for every row.
// Returns false, having changed nothing, for any other shape.
bool IncidentListModel::replaceShifted(
    const QList<client::IncidentSummary>& incoming,
    const std::function<void(qsizetype, const client::IncidentSummary&)>& update) {
    constexpr qsizetype kMaxNewOnTop = 64;
    if (m_rows.isEmpty() || incoming.isEmpty())
        return false;
    const auto sameKey = [](const client::IncidentSummary& a, const client::IncidentSummary& b) {
        return a.id == b.id && a.kind == b.kind;
    };
    // Where the first shown row is now; everything above it is new.
    qsizetype head = 0;
    const qsizetype maxHead = std::min(kMaxNewOnTop, incoming.size());
    while (head < maxHead && !sameKey(incoming.at(head), m_rows.first()))
        ++head;
    if (head == maxHead)
        return false;
    // Below the new ones, the shown rows in their order, up to the end of the feed.
    const qsizetype kept = incoming.size() - head;
    if (kept > m_rows.size())
        return false;
    for (qsizetype i = 0; i < kept; ++i) {
        if (!sameKey(incoming.at(head + i), m_rows.at(i)))
            return false;
    }
    // The new ones are distinct and none of them is shown already: a shown incident that comes
    // back higher up is a move, which the keyed diff below keeps as one.
    QStringList headKeys;
    QSet<QString> headIds;
    for (qsizetype i = 0; i < head; ++i) {
        QString key = incoming.at(i).key();
        if (headKeys.contains(key))
            return false;
        headKeys.append(std::move(key));
        headIds.insert(incoming.at(i).id);
    }
    if (head > 0) {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (headIds.contains(m_rows.at(i).id) && headKeys.contains(m_keys.at(i)))
                return false;
        }
    }

    const int before = count();
    if (kept < m_rows.size()) {
        beginRemoveRows(QModelIndex(), static_cast<int>(kept), static_cast<int>(m_rows.size() - 1));
        m_rows.resize(kept);
        m_keys.resize(kept);
        endRemoveRows();
    }
    for (qsizetype i = 0; i < kept; ++i)
        update(i, incoming.at(head + i));
    if (head > 0) {
        beginInsertRows(QModelIndex(), 0, static_cast<int>(head - 1));
        // QList keeps room at its front: prepending does not move the shown rows.
        for (qsizetype i = head - 1; i >= 0; --i) {
            m_rows.prepend(incoming.at(i));
            m_keys.prepend(headKeys.at(i));
        }
        endInsertRows();
    }
    if (count() != before)
        emit countChanged();
    return true;
}

void IncidentListModel::replace(const QList<client::IncidentSummary>& incoming) {
    const int before = count();
    auto update = [this](qsizetype row, const client::IncidentSummary& incident) {
        if (sameIncident(m_rows.at(row), incident))
            return;
        m_rows[row] = incident;
        const QModelIndex changed = index(static_cast<int>(row));
        emit dataChanged(changed, changed);
    };

    if (replaceShifted(incoming, update))
        return;

    // The target list: first occurrence of each key. `wanted` maps each of its keys to whether the
    // model holds it already.
    QList<const client::IncidentSummary*> target;
    QStringList targetKeys;
    target.reserve(incoming.size());
    targetKeys.reserve(incoming.size());
    QHash<QString, bool> wanted;
    wanted.reserve(incoming.size());
    for (const auto& incident : incoming) {
        QString key = incident.key();
        if (!wanted.contains(key)) {
            wanted.insert(key, false);
            target.append(&incident);
            targetKeys.append(std::move(key));
        }
    }
    QList<bool> keep(m_rows.size());
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        const auto found = wanted.find(m_keys.at(row));
        keep[row] = found != wanted.end();
        if (keep[row])
            *found = true;
    }

    // Removals, back to front, one signal per contiguous run.
    for (qsizetype end = m_rows.size() - 1; end >= 0;) {
        if (keep.at(end)) {
            --end;
            continue;
        }
        qsizetype first = end;
        while (first > 0 && !keep.at(first - 1))
            --first;
        beginRemoveRows(QModelIndex(), static_cast<int>(first), static_cast<int>(end));
        m_rows.remove(first, end - first + 1);
        m_keys.remove(first, end - first + 1);
        endRemoveRows();
        end = first - 1;
    }

    // Every remaining row is in the target: walk the target in order, moving, inserting, updating.
    const auto present = [&wanted](const QString& key) { return wanted.value(key); };
    for (qsizetype i = 0; i < target.size(); ++i) {
        const client::IncidentSummary& incident = *target.at(i);
        const QString& key = targetKeys.at(i);
        if (i < m_rows.size() && m_keys.at(i) == key) {
            update(i, incident);
            continue;
        }
        if (!present(key)) {
            // A run of new incidents is one insertion.
            qsizetype last = i;
            while (last + 1 < target.size() && !present(targetKeys.at(last + 1)))
                ++last;
            beginInsertRows(QModelIndex(), static_cast<int>(i), static_cast<int>(last));
            for (qsizetype row = i; row <= last; ++row) {
                m_rows.insert(row, *target.at(row));
                m_keys.insert(row, targetKeys.at(row));
            }
            endInsertRows();
            i = last;
            continue;
        }
        const qsizetype found = m_keys.indexOf(key, i + 1);
        beginMoveRows(QModelIndex(), static_cast<int>(found), static_cast<int>(found), QModelIndex(),
                      static_cast<int>(i));
        m_rows.move(found, i);
        m_keys.move(found, i);
        endMoveRows();
        update(i, incident);
    }

    if (count() != before)
        emit countChanged();
}

} // namespace tollvane::core
