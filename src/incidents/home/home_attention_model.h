#pragma once

#include "home_rules.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace tollvane::incidents::home {

// The "Needs attention" rows (at most three: setup, incidents, uptime, in that order). setItems()
// updates by id: removals, insertions and dataChanged, never a reset, so a focused row keeps its
// focus across refreshes.
class HomeAttentionModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by HomeController")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        ItemIdRole = Qt::UserRole + 1,
        ToneRole,
        TitleRole,
        MessageRole,
        AutomationIdRole,
        IconRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_items.size()); }
    const QList<AttentionItem>& items() const { return m_items; }
    // The items keep their relative order between calls (the order of the rules is fixed).
    void setItems(const QList<AttentionItem>& items);

signals:
    void countChanged();

private:
    QList<AttentionItem> m_items;
};

} // namespace tollvane::incidents::home
