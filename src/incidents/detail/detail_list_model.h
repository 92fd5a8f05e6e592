#pragma once

#include <QAbstractListModel>
#include <QByteArrayList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tollvane::incidents {

// One of the detail screen's short lists as a model: each row holds its values in the order of the
// role names it was made with; the first value is the row's key.
//
// setItems() leaves the model alone when the rows are the same. Rows that keep their keys in the
// same order are updated in place (dataChanged for the rows that differ), so a delegate keeps its
// focus when, say, a task is ticked; any other change resets the model.
class DetailListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by IncidentDetailController")
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    using Row = QVariantList;

    explicit DetailListModel(QByteArrayList roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    const QList<Row>& rows() const { return m_rows; }
    // The row's values by role name (empty past the end).
    QVariantMap row(int index) const;

    void setItems(QList<Row> rows);
    void clear() { setItems({}); }

signals:
    void countChanged();

private:
    QByteArrayList m_roles;
    QList<Row> m_rows;
};

} // namespace tollvane::incidents
