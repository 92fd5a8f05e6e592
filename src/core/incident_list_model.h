#pragma once

#include <incident_records.h>

#include <QAbstractListModel>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tollvane::core {

// The incident feed as a list model. replace() applies a keyed diff ("{kind}:{id}"): removals,
// moves, insertions and one dataChanged per changed row, never a reset, so scroll position,
// selection and focus survive the periodic refresh. A key that appears twice in a feed keeps its
// first occurrence.
class IncidentListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The incident feed belongs to the application context")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        KindRole,
        IdRole,
        TitleRole,
        SummaryRole,
        SeverityRole,
        StatusRole,
        ServiceRole,
        EnvironmentRole,
        StartedAtRole,
        CanAcknowledgeRole,
        ConsoleUrlRole,
        DeepLinkRole,
        SnoozedUntilRole,
        ConferenceUrlRole,
        IncidentRole, // the whole record as a map
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    const QList<client::IncidentSummary>& incidents() const { return m_rows; }
    // Row of the key, -1 when absent.
    Q_INVOKABLE int indexOfKey(const QString& key) const;
    Q_INVOKABLE QVariantMap get(int row) const;

    void replace(const QList<client::IncidentSummary>& incidents);

signals:
    void countChanged();

private:
    bool replaceShifted(const QList<client::IncidentSummary>& incoming,
                        const std::function<void(qsizetype, const client::IncidentSummary&)>& update);

    QList<client::IncidentSummary> m_rows;
    QStringList m_keys; // m_rows' keys, in step with m_rows
};

// Same record: the same original object when both were read from JSON (every field derives from
// it), otherwise the same fields and object.
bool sameIncident(const client::IncidentSummary& a, const client::IncidentSummary& b);

} // namespace tollvane::core
