#pragma once

#include "triage_rules.h"

#include <action_runner.h>
#include <lifetime.h>
#include <row_list_model.h>

#include <incident_records.h>

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::incidents::triage {

// The AI actions awaiting approval (the first five of the queue), approved or rejected one at a
// time after the view's confirmation. Loaded on creation, on reload() and on a change of workspace
// (the previous workspace's rows go at once); a failed load keeps the rows shown and says so; only
// the latest load's answer is applied. A read-only role decides nothing.
class AiApprovalQueueController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Roles: key (action id), summary.
    Q_PROPERTY(tollvane::ui::RowListModel* actions READ actions CONSTANT FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged FINAL)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)
    // The row being decided, empty when none.
    Q_PROPERTY(QString busyId READ busyId NOTIFY busyIdChanged FINAL)
    // "Action approved and queued.", "Action rejected." or the failure.
    Q_PROPERTY(QString note READ note NOTIFY noteChanged FINAL)

public:
    explicit AiApprovalQueueController(QObject* parent = nullptr);
    ~AiApprovalQueueController() override;

    ui::RowListModel* actions() { return &m_rows; }
    const QList<client::AiApprovalAction>& actionList() const { return m_actions; }
    bool loading() const { return m_loading; }
    QString loadError() const { return m_loadError; }
    bool readOnly() const;
    QString busyId() const;
    QString note() const;
    core::ActionRunner* runner() { return &m_runner; }

    Q_INVOKABLE void reload();
    // approve true approves, false rejects; after the view's confirmation.
    Q_INVOKABLE void decide(const QString& actionId, bool approve);
    Q_INVOKABLE QString summaryOf(const QString& actionId) const;

signals:
    void loadingChanged();
    void loadErrorChanged();
    void readOnlyChanged();
    void busyIdChanged();
    void noteChanged();

private:
    QCoro::Task<> load(quint64 sequence);
    void setActions(QList<client::AiApprovalAction> actions);
    void setLoading(bool value);
    void setLoadError(const QString& value);

    QPointer<core::AppContext> m_root;
    QList<client::AiApprovalAction> m_actions;
    bool m_loading = false;
    QString m_loadError;
    quint64 m_sequence = 0;
    bool m_readOnly = false;
    ui::RowListModel m_rows;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::incidents::triage
