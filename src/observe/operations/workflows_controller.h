#pragma once

#include "operations_screen.h"

#include <observability_records.h>
#include <row_list_model.h>

namespace tollvane::operations {

// Workflows and automation: incident workflows with test runs, runner jobs, recent executions of
// both, and the approval of runner executions that wait for it (the view asks before a job runs and
// before a decision).
class WorkflowsController : public tollvane::operations::OperationsScreen {
    Q_OBJECT
    QML_ELEMENT
    // Roles: key, name, active, line.
    Q_PROPERTY(tollvane::ui::RowListModel* workflows READ workflows CONSTANT FINAL)
    // Roles: key, name, kind, line.
    Q_PROPERTY(tollvane::ui::RowListModel* jobs READ jobs CONSTANT FINAL)
    // Roles: key, title, status, tone, time. The first 15.
    Q_PROPERTY(tollvane::ui::RowListModel* runs READ runs CONSTANT FINAL)
    // Roles: key, title, status, tone, command, output, awaiting. The first 12.
    Q_PROPERTY(tollvane::ui::RowListModel* executions READ executions CONSTANT FINAL)
    Q_PROPERTY(int workflowCount READ workflowCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int jobCount READ jobCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int runCount READ runCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int executionCount READ executionCount NOTIFY countsChanged FINAL)
    // "success" or "danger" with the action's message; "" when there is none.
    Q_PROPERTY(QString feedbackTone READ feedbackTone NOTIFY actionErrorChanged FINAL)

public:
    explicit WorkflowsController(QObject* parent = nullptr);

    ui::RowListModel* workflows() { return &m_workflowRows; }
    ui::RowListModel* jobs() { return &m_jobRows; }
    ui::RowListModel* runs() { return &m_runRows; }
    ui::RowListModel* executions() { return &m_executionRows; }
    int workflowCount() const { return static_cast<int>(m_workflows.size()); }
    int jobCount() const { return static_cast<int>(m_jobs.size()); }
    int runCount() const { return static_cast<int>(m_runs.size()); }
    int executionCount() const { return static_cast<int>(m_executions.size()); }
    QString feedbackTone() const {
        return actionError().isEmpty() ? QStringLiteral("success") : QStringLiteral("danger");
    }
    const QList<client::AutomationJobRun>& executionList() const { return m_executions; }

    Q_INVOKABLE void runWorkflow(const QString& id);
    Q_INVOKABLE void triggerJob(const QString& id);
    Q_INVOKABLE void approveRun(const QString& id);
    Q_INVOKABLE void rejectRun(const QString& id);

signals:
    void countsChanged();

protected:
    QCoro::Task<Apply> fetch() override;
    QString loadFailureText() const override { return QStringLiteral("Could not load incident workflows"); }
    void clear() override;

private:
    void publish();
    void decide(const QString& id, bool approve);

    QList<client::Workflow> m_workflows;
    QList<client::WorkflowRun> m_runs;
    QList<client::AutomationJob> m_jobs;
    QList<client::AutomationJobRun> m_executions;
    ui::RowListModel m_workflowRows;
    ui::RowListModel m_jobRows;
    ui::RowListModel m_runRows;
    ui::RowListModel m_executionRows;
};

} // namespace tollvane::operations
