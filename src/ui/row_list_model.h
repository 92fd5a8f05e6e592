#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tollvane::ui {

// A short list of a screen as a model: each row holds its values in the order of the role names it
// was made with; the first value is the row's key.
//
// setRows() leaves the model alone when the rows are the same. Otherwise it applies the difference
// by key: rows whose key is gone are removed, new keys are inserted where they stand, rows that
// moved are moved, and rows whose values changed report dataChanged. A reload that brings the same
// rows therefore touches no delegate, and one new row inserts one delegate.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a screen's controller")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    using Row = QVariantList;

    explicit RowListModel(QByteArrayList roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    const QList<Row>& rows() const { return m_rows; }
    // The row's values by role name (empty past the end).
    Q_INVOKABLE QVariantMap row(int index) const;
    // The index of the row with that key, -1 when there is none.
    int indexOfKey(const QVariant& key) const;
    // The row of that key by role name (empty when there is none).
    Q_INVOKABLE QVariantMap rowByKey(const QVariant& key) const;

    // Keys must be unique within the list.
    void setRows(QList<Row> rows);
    void clear() { setRows({}); }

signals:
    void countChanged();

private:
    QByteArrayList m_roles;
    QList<Row> m_rows;
};

} // namespace tollvane::ui
