#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class IncidentListModel;
}

namespace tollvane::incidents {

// The inbox's visible rows over the feed model: the kind filter and the search, in feed order. A
// proxy keeps the feed's keyed diff intact (a changed incident is one dataChanged, never a reset).
class IncidentFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the inbox controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit IncidentFilterModel(QObject* parent = nullptr);

    void setFeed(core::IncidentListModel* feed);
    void setKind(const QString& kind);
    void setSearch(const QString& text);
    int count() const { return rowCount(); }

    // The key at a visible row, empty outside the rows; the row of a key, -1 when not visible.
    Q_INVOKABLE QString keyAt(int row) const;
    Q_INVOKABLE int rowOfKey(const QString& key) const;

signals:
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    core::IncidentListModel* m_feed = nullptr;
    QString m_kind;
    QString m_search; // normalized
};

} // namespace tollvane::incidents
