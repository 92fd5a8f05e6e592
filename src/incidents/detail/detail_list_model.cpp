/*
 * Exposes rows of values to QML. Role Qt::UserRole + 1 + i reads a row's i-th value and is named
 * by the i-th role name given at construction. setItems compares the new rows with the old ones:
 * it either emits dataChanged for each changed row or resets the model. countChanged is emitted
 * only on a reset that changes the row count.
 */
#include "detail_list_model.h"

#include <utility>

namespace tollvane::incidents {

DetailListModel::DetailListModel(QByteArrayList roles, QObject* parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles)) {}

int DetailListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant DetailListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    // Maps a role to a column: with roles {id, title}, role UserRole + 2 reads column 1. A role
    // past the row's values gives an invalid variant.
    const int column = role - Qt::UserRole - 1;
    const Row& row = m_rows.at(index.row());
    if (column < 0 || column >= row.size())
        return {};
    return row.at(column);
}

QHash<int, QByteArray> DetailListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + static_cast<int>(i), m_roles.at(i));
    return names;
}

QVariantMap DetailListModel::row(int index) const {
    QVariantMap out;
    if (index < 0 || index >= count())
        return out;
    const Row& values = m_rows.at(index);
    for (qsizetype i = 0; i < m_roles.size() && i < values.size(); ++i)
        out.insert(QString::fromLatin1(m_roles.at(i)), values.at(i));
    return out;
}

void DetailListModel::setItems(QList<Row> rows) {
    if (rows == m_rows)
        return;
    bool sameKeys = rows.size() == m_rows.size();
    // Keys are compared as each row's value 0. An empty row gives an invalid variant there, so two
    // empty rows count as having the same key.
    for (qsizetype i = 0; sameKeys && i < rows.size(); ++i)
        sameKeys = rows.at(i).value(0) == m_rows.at(i).value(0);
    if (sameKeys) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i) == m_rows.at(i))
                continue;
            m_rows[i] = std::move(rows[i]);
            const QModelIndex changed = index(static_cast<int>(i));
            emit dataChanged(changed, changed);
        }
        return;
    }
    const int before = count();
    // A reset replaces everything, including rows whose content is unchanged.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

} // namespace tollvane::incidents
