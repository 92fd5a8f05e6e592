/*
 * A QSortFilterProxyModel over the incident feed that applies the inbox's kind and search filters,
 * using the same matchesKind and matchesSearch as the inbox rules, without reordering rows. No row
 * is accepted until setFeed gives it a source. setKind and setSearch re-run the filter only when
 * the stored value actually changes. count is re-announced on every row insertion, removal, reset
 * or layout change of the proxy.
 */
#include "incident_filter_model.h"

#include "inbox_rules.h"

#include <incident_list_model.h>

namespace tollvane::incidents {

using core::IncidentListModel;

IncidentFilterModel::IncidentFilterModel(QObject* parent) : QSortFilterProxyModel(parent) {
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &IncidentFilterModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &IncidentFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &IncidentFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &IncidentFilterModel::countChanged);
}

void IncidentFilterModel::setFeed(IncidentListModel* feed) {
    m_feed = feed;
    setSourceModel(feed);
}

void IncidentFilterModel::setKind(const QString& kind) {
    if (kind == m_kind)
        return;
    m_kind = kind;
    invalidateRowsFilter();
}

void IncidentFilterModel::setSearch(const QString& text) {
    const QString normalized = normalizedSearch(text);
    // The comparison happens after normalization, so added surrounding spaces or a change of case
    // re-filter nothing.
    if (normalized == m_search)
        return;
    m_search = normalized;
    invalidateRowsFilter();
}

QString IncidentFilterModel::keyAt(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    return data(index(row, 0), IncidentListModel::KeyRole).toString();
}

int IncidentFilterModel::rowOfKey(const QString& key) const {
    if (!m_feed)
        return -1;
    const int sourceRow = m_feed->indexOfKey(key);
    if (sourceRow < 0)
        return -1;
    // A source row hidden by the filter maps to an invalid index, whose row() is -1.
    return mapFromSource(m_feed->index(sourceRow)).row();
}

bool IncidentFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
    // The incident is read straight from the feed's list rather than through data(). The size
    // check rejects a source row the list does not hold.
    if (!m_feed || sourceRow >= m_feed->incidents().size())
        return false;
    const auto& incident = m_feed->incidents().at(sourceRow);
    return matchesKind(incident, m_kind) && matchesSearch(incident, m_search);
}

} // namespace tollvane::incidents
