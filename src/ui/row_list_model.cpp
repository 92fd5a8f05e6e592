#include "row_list_model.h"

#include <algorithm>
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
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).value(0) == key)
            return static_cast<int>(i);
    }
    return -1;
}

void RowListModel::setItems(QList<Row> rows) {
    if (rows == m_rows)
        return;
    const int before = count();

    // Rows whose key is gone, from the bottom up.
    for (int i = count() - 1; i >= 0; --i) {
        const QVariant key = m_rows.at(i).value(0);
        const bool kept = std::any_of(rows.cbegin(), rows.cend(),
                                      [&key](const Row& row) { return row.value(0) == key; });
        if (kept)
            continue;
        beginRemoveRows(QModelIndex(), i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }

    // Then, position by position: the same key is updated in place, a key further down is moved
    // up, a new key is inserted.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const QVariant key = rows.at(i).value(0);
        int found = -1;
        for (int j = i; j < count(); ++j) {
            if (m_rows.at(j).value(0) == key) {
                found = j;
                break;
            }
        }
        if (found < 0) {
            beginInsertRows(QModelIndex(), i, i);
            m_rows.insert(i, rows.at(i));
            endInsertRows();
            continue;
        }
        if (found != i) {
            beginMoveRows(QModelIndex(), found, found, QModelIndex(), i);
            m_rows.move(found, i);
            endMoveRows();
        }
        if (m_rows.at(i) != rows.at(i)) {
            m_rows[i] = rows.at(i);
            const QModelIndex changed = index(i);
            emit dataChanged(changed, changed);
        }
    }
    // Duplicate keys in the old rows (never expected) leave surplus rows at the end.
    if (count() > rows.size()) {
        beginRemoveRows(QModelIndex(), static_cast<int>(rows.size()), count() - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    }
    if (count() != before)
        emit countChanged();
}

} // namespace tollvane::ui
