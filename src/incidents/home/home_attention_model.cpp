/*
 * Keeps the "Needs attention" list model in step with a new list of items by matching rows on
 * their id, so the view sees only single-row removals, moves, insertions and data changes. data()
 * maps each role to a field of the stored item, except the icon, which is derived from the tone.
 * setItems() first drops rows whose id no longer appears, then walks the new list in order,
 * moving, updating or inserting so that row i ends up holding new item i.
 */
#include "home_attention_model.h"

namespace tollvane::incidents::home {

namespace {

// Linear search for the first row with this id; -1 when there is none. The lists hold at most a
// few rows.
qsizetype indexOfId(const QList<AttentionItem>& items, const QString& id) {
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).id == id)
            return i;
    }
    return -1;
}

} // namespace

int HomeAttentionModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant HomeAttentionModel::data(const QModelIndex& index, int role) const {
    // Invalid or out-of-range indexes give an empty QVariant instead of reading past m_items.
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const AttentionItem& item = m_items.at(index.row());
    switch (role) {
    case ItemIdRole:
        return item.id;
    case ToneRole:
        return item.tone;
    // The display role and the title role return the same text.
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case MessageRole:
        return item.message;
    case AutomationIdRole:
        return item.automationId;
    case IconRole:
        return attentionIcon(item.tone);
    default:
        return {};
    }
}

QHash<int, QByteArray> HomeAttentionModel::roleNames() const {
    return {{ItemIdRole, "itemId"},
            {ToneRole, "tone"},
            {TitleRole, "title"},
            {MessageRole, "message"},
            {AutomationIdRole, "automationId"},
            {IconRole, "iconName"}};
}

void HomeAttentionModel::setItems(const QList<AttentionItem>& items) {
    const int before = count();
    // Rows whose id is gone.
    for (qsizetype row = m_items.size() - 1; row >= 0; --row) {
        if (indexOfId(items, m_items.at(row).id) < 0) {
            beginRemoveRows({}, static_cast<int>(row), static_cast<int>(row));
            m_items.removeAt(row);
            endRemoveRows();
        }
    }
    for (qsizetype row = 0; row < items.size(); ++row) {
        const AttentionItem& item = items.at(row);
        // After the removals every remaining old row is also in the new list, so a match further
        // down is moved up into place. For example, old [a, b, c] and new [c, a]: b is removed,
        // leaving [a, c]; row 0 finds c at 1 and moves it, giving [c, a]; row 1 already holds a.
        if (const qsizetype from = indexOfId(m_items, item.id); from > row) {
            beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(row));
            m_items.move(from, row);
            endMoveRows();
        }
        if (row < m_items.size() && m_items.at(row).id == item.id) {
            // Rows with the same id but different content are replaced in place, and only that row
            // reports dataChanged.
            if (!(m_items.at(row) == item)) {
                m_items[row] = item;
                const QModelIndex changed = index(static_cast<int>(row));
                emit dataChanged(changed, changed);
            }
            continue;
        }
        // The id is not in the model yet, so it is inserted at its target row.
        beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
        m_items.insert(row, item);
        endInsertRows();
    }
    // countChanged fires only when the number of rows differs, not on moves or content updates.
    if (count() != before)
        emit countChanged();
}

} // namespace tollvane::incidents::home
