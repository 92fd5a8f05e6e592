/*
 * Keeps a list model of preview rows in step with a new filtered list by one merge walk instead of
 * a model reset. Each Item carries the index it had in the received list, and setItems() compares
 * old and new items by that position. It removes runs of old rows that are gone and inserts runs
 * of new rows. A row present on both sides stays in place and reports dataChanged only when its
 * values differ. While the walk runs, count() and itemAt() read a mixed view, so views that query
 * the model from inside the signals see rows consistent with each signal already sent.
 */
#include "telemetry_items_model.h"

#include <limits>
#include <utility>

namespace tollvane::observe::telemetry {

TelemetryItemsModel::TelemetryItemsModel(QByteArrayList roles, QObject* parent)
    : QAbstractListModel(parent)
    , m_roles(std::move(roles)) {}

// During setItems() the visible rows are the finished ones plus the old ones not yet walked. For
// example, 2 done rows and 5 old rows with m_next at 3 give 4 rows.
int TelemetryItemsModel::count() const {
    if (!m_applying)
        return static_cast<int>(m_items.size());
    return static_cast<int>(m_done.size() + m_items.size() - m_next);
}

int TelemetryItemsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

const TelemetryItemsModel::Item& TelemetryItemsModel::itemAt(int row) const {
    if (!m_applying)
        return m_items.at(row);
    // Rows past the finished ones map back into the old list, offset by how far the walk has
    // advanced.
    return row < m_done.size() ? m_done.at(row) : m_items.at(m_next + (row - m_done.size()));
}

QVariant TelemetryItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const Row& values = itemAt(index.row()).values;
    // Role Qt::UserRole + 1 reads column 0 (the key), matching the numbering in roleNames().
    const int column = role - Qt::UserRole - 1;
    if (column < 0 || column >= values.size())
        return {};
    return values.at(column);
}

QHash<int, QByteArray> TelemetryItemsModel::roleNames() const {
    QHash<int, QByteArray> names;
    for (qsizetype i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + static_cast<int>(i), m_roles.at(i));
    return names;
}

QString TelemetryItemsModel::keyAt(int index) const {
    if (index < 0 || index >= count())
        return {};
    return itemAt(index).values.value(0).toString();
}

// Linear scan over the visible rows. An empty key never matches.
int TelemetryItemsModel::indexOfKey(const QString& key) const {
    if (key.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i)
        if (itemAt(i).values.value(0).toString() == key)
            return i;
    return -1;
}

int TelemetryItemsModel::positionAt(int index) const {
    if (index < 0 || index >= count())
        return -1;
    return itemAt(index).position;
}

void TelemetryItemsModel::setItems(QList<Item> items) {
    const int before = count();
    // kEnd makes an exhausted side compare greater than any real position, so the other side's
    // remaining run drains.
    constexpr int kEnd = std::numeric_limits<int>::max();
    const auto oldPosition = [this](qsizetype i) {
        return i < m_items.size() ? m_items.at(i).position : kEnd;
    };
    const auto newPosition = [&items](qsizetype j) { return j < items.size() ? items.at(j).position : kEnd; };

    m_applying = true;
    m_done.clear();
    m_done.reserve(items.size());
    m_next = 0;
    qsizetype j = 0;
    // Example: old positions [1,3,5] and new [3,4] with the same key at 3. The walk removes row 0,
    // keeps 3, inserts 4 at row 1, then removes 5 at row 2.
    while (m_next < m_items.size() || j < items.size()) {
        const int was = oldPosition(m_next);
        const int now = newPosition(j);
        // Only evaluated as true when both sides are unexhausted at the same position, so both
        // at() calls are in range.
        const bool sameItem = was == now && m_items.at(m_next).values.value(0) == items.at(j).values.value(0);
        if (was < now || (was == now && !sameItem)) {
            // A run of rows that leave: every old row before the next new position (and a row whose
            // position stays but whose key changed).
            qsizetype end = m_next + 1;
            while (end < m_items.size() && m_items.at(end).position < now)
                ++end;
            const int first = static_cast<int>(m_done.size());
            // Removed rows start right after the finished ones, because the view currently shows
            // m_done before the old remainder.
            beginRemoveRows(QModelIndex(), first, first + static_cast<int>(end - m_next) - 1);
            m_next = end;
            endRemoveRows();
            continue;
        }
        if (now < was) {
            // A run of rows that come: every new row before the next old position.
            qsizetype end = j + 1;
            while (end < items.size() && items.at(end).position < was)
                ++end;
            const int first = static_cast<int>(m_done.size());
            beginInsertRows(QModelIndex(), first, first + static_cast<int>(end - j) - 1);
            for (; j < end; ++j)
                m_done.append(std::move(items[j]));
            endInsertRows();
            continue;
        }
        // The same item: it keeps its row and its delegate.
        const bool changed = m_items.at(m_next).values != items.at(j).values;
        m_done.append(std::move(items[j]));
        ++m_next;
        ++j;
        if (changed) {
            const QModelIndex at = index(static_cast<int>(m_done.size()) - 1);
            emit dataChanged(at, at);
        }
    }
    m_items = std::move(m_done);
    m_done = {};
    m_next = 0;
    m_applying = false;
    // countChanged fires only when the net size differs, not once per run.
    if (count() != before)
        emit countChanged();
}

} // namespace tollvane::observe::telemetry
