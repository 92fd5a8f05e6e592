#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tollvane::observe::telemetry {

// The kept items of a preview. Every row comes from a position of the received list, and the kept
// rows are always in the order received, so a new filter or a new answer is applied by one walk over
// the old and the new rows by position: runs of rows that leave are removed, runs that come are
// inserted (one signal per run, never a reset), a row that stays at its position with its key keeps
// its delegate and reports dataChanged only when its values changed. Typing a filter over thousands
// of lines therefore costs a few signals, not one per row nor a search per row.
class TelemetryItemsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a preview's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    // The values in the order of the role names; the first is the row's key.
    using Row = QVariantList;
    struct Item {
        int position = 0; // in the received list
        Row values;
    };

    explicit TelemetryItemsModel(QByteArrayList roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const;
    // The key of the row at an index (empty past the end); the index of a key, -1 when none.
    QString keyAt(int index) const;
    int indexOfKey(const QString& key) const;
    // The received position of the row at an index (-1 past the end).
    int positionAt(int index) const;

    // Items ascending by position, each position at most once.
    void setItems(QList<Item> items);
    void clear() { setItems({}); }

signals:
    void countChanged();

private:
    const Item& itemAt(int row) const;

    QByteArrayList m_roles;
    QList<Item> m_items;
    // While setItems() runs, the model reads as m_done followed by m_items from m_next on.
    QList<Item> m_done;
    qsizetype m_next = 0;
    bool m_applying = false;
};

} // namespace tollvane::observe::telemetry
