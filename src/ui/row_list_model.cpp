#include "row_list_model.h"

#include <utility>

namespace tollvane::ui {

RowListModel::RowListModel(QByteArrayList roles, QObject* parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles)) {}

int RowListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count())
        return {};
    const int column = role - Qt::UserRole - 1;
    const Row& row = m_rows.at(index.row());
    if (column < 0 || column >= row.size())
        return {};
    return row.at(column);
}

QHash<int, QByteArray> RowListModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + static_cast<int>(i), m_roles.at(i));
    return names;
}

QVariantMap RowListModel::row(int index) const {
    QVariantMap out;
    if (index < 0 || index >= count())
        return out;
    const Row& values = m_rows.at(index);
    for (qsizetype i = 0; i < m_roles.size() && i < values.size(); ++i)
        out.insert(QString::fromLatin1(m_roles.at(i)), values.at(i));
    return out;
}

int RowListModel::indexOfKey(const QVariant& key) const {
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).value(0) == key)
            return static_cast<int>(i);
    return -1;
}

QVariantMap RowListModel::rowByKey(const QVariant& key) const {
    return row(indexOfKey(key));
}

void RowListModel::setRows(QList<Row> rows) {
    if (rows == m_rows)
        return;
    const int before = count();
    QList<QVariant> keys;
    keys.reserve(rows.size());
    for (const Row& row : std::as_const(rows))
        keys.append(row.value(0));

    // Rows whose key is gone, from the bottom up.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (keys.contains(m_rows.at(i).value(0)))
            continue;
        beginRemoveRows(QModelIndex(), static_cast<int>(i), static_cast<int>(i));
        m_rows.removeAt(i);
        endRemoveRows();
    }
    // Then position by position: the wanted row is moved up from below, or inserted.
    for (qsizetype target = 0; target < rows.size(); ++target) {
        const QVariant& key = keys.at(target);
        qsizetype found = -1;
        for (qsizetype j = target; j < m_rows.size(); ++j) {
            if (m_rows.at(j).value(0) == key) {
                found = j;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows(QModelIndex(), static_cast<int>(target), static_cast<int>(target));
            m_rows.insert(target, rows.at(target));
            endInsertRows();
            continue;
        }
        if (found != target) {
            beginMoveRows(QModelIndex(), static_cast<int>(found), static_cast<int>(found), QModelIndex(),
                          static_cast<int>(target));
            m_rows.move(found, target);
            endMoveRows();
        }
        if (m_rows.at(target) != rows.at(target)) {
            m_rows[target] = rows.at(target);
            const QModelIndex changed = index(static_cast<int>(target));
            emit dataChanged(changed, changed);
        }
    }
    // Old rows that shared a key (never expected) leave surplus rows at the end.
    if (m_rows.size() > rows.size()) {
        beginRemoveRows(QModelIndex(), static_cast<int>(rows.size()), count() - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    }
    if (count() != before)
        emit countChanged();
}

} // namespace tollvane::ui
