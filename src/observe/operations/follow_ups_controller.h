/*
 * Declares the follow-up screen controller: a row model and the server summary counts for display,
 * three form properties with change-checked setters, and the add and toggle actions the view
 * invokes. canAdd has no signal of its own and is re-read on titleChanged, since it depends on the
 * title alone.
 */
#pragma once

#include "operations_screen.h"

#include <observability_records.h>
#include <row_list_model.h>

namespace tollvane::operations {

// Follow-ups: remediation items of incidents and postmortems, with their overdue marks; add one,
// mark one done or open again.
class FollowUpsController : public tollvane::operations::OperationsScreen {
    Q_OBJECT
    QML_ELEMENT
    // Roles: key, title ("[P1] Title"), line, overdue, done.
    Q_PROPERTY(tollvane::ui::RowListModel* items READ items CONSTANT FINAL)
    Q_PROPERTY(int openCount READ openCount NOTIFY summaryChanged FINAL)
    Q_PROPERTY(int overdueCount READ overdueCount NOTIFY summaryChanged FINAL)
    Q_PROPERTY(QString overdueTitle READ overdueTitle NOTIFY summaryChanged FINAL)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged FINAL)
    Q_PROPERTY(QString ownerEmail READ ownerEmail WRITE setOwnerEmail NOTIFY ownerEmailChanged FINAL)
    Q_PROPERTY(QString priority READ priority WRITE setPriority NOTIFY priorityChanged FINAL)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY titleChanged FINAL)

public:
    explicit FollowUpsController(QObject* parent = nullptr);

    ui::RowListModel* items() { return &m_items; }
    // Each apply replaces the list this reference points at.
    const QList<client::FollowUp>& list() const { return m_list; }
    int openCount() const { return m_open; }
    int overdueCount() const { return m_overdue; }
    QString overdueTitle() const;
    QString title() const { return m_title; }
    void setTitle(const QString& value);
    QString ownerEmail() const { return m_owner; }
    void setOwnerEmail(const QString& value);
    QString priority() const { return m_priority; }
    void setPriority(const QString& value);
    // Whitespace-only titles count as empty, matching the trim that add applies before sending.
    bool canAdd() const { return !m_title.trimmed().isEmpty(); }

    Q_INVOKABLE void add();
    Q_INVOKABLE void toggle(const QString& id);

signals:
    void summaryChanged();
    void titleChanged();
    void ownerEmailChanged();
    void priorityChanged();

protected:
    QCoro::Task<Apply> fetch() override;
    QString loadFailureText() const override { return QStringLiteral("Could not load follow-ups"); }
    void clear() override;

private:
    void apply(const client::FollowUpList& list);

    QList<client::FollowUp> m_list;
    // Both counts are copied from the last summary and drop to 0 on clear.
    int m_open = 0;
    int m_overdue = 0;
    QString m_title;
    QString m_owner;
    // P2 is the starting priority, and it survives a successful add because add resets only title
    // and owner.
    QString m_priority = QStringLiteral("P2");
    ui::RowListModel m_items;
};

} // namespace tollvane::operations
