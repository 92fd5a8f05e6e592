#pragma once

#include "operations_screen.h"

#include <observability_records.h>
#include <row_list_model.h>

namespace tollvane::operations {

// Change requests: the change-advisory-board queue with risk and approval progress; approve or
// reject a pending request (the view asks first).
class ChangeRequestsController : public tollvane::operations::OperationsScreen {
    Q_OBJECT
    QML_ELEMENT
    // Roles: key, title, line, approvals, pending.
    Q_PROPERTY(tollvane::ui::RowListModel* requests READ requests CONSTANT FINAL)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged FINAL)
    Q_PROPERTY(QString queueTitle READ queueTitle NOTIFY pendingCountChanged FINAL)

public:
    explicit ChangeRequestsController(QObject* parent = nullptr);

    ui::RowListModel* requests() { return &m_requests; }
    const QList<client::ChangeRequest>& list() const { return m_list; }
    int pendingCount() const { return m_pending; }
    QString queueTitle() const;

    Q_INVOKABLE void approve(const QString& id);
    Q_INVOKABLE void reject(const QString& id);

signals:
    void pendingCountChanged();

protected:
    QCoro::Task<Apply> fetch() override;
    QString loadFailureText() const override { return QStringLiteral("Could not load change requests"); }
    void clear() override;

private:
    void apply(const QList<client::ChangeRequest>& list);
    void decide(const QString& id, bool approve);

    QList<client::ChangeRequest> m_list;
    int m_pending = 0;
    ui::RowListModel m_requests;
};

} // namespace tollvane::operations
