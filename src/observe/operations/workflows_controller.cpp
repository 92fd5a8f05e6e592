/*
 * Loads the workflow, workflow-run, automation-job and job-execution lists together and turns them
 * into four row models for the view. It also offers actions that run a workflow, trigger a job, or
 * approve or reject an execution. fetch gathers the four results and returns an Apply that stores
 * each list whose call succeeded, then calls publish, which rebuilds all four models from the
 * stored lists. Each action first looks up its target in the stored lists, so only ids the screen
 * has loaded do anything, and each successful action asks for a reload through reloadAfter.
 */
#include "workflows_controller.h"

#include "operations_rules.h"

#include <vesperline_on_call_client.h>

namespace tollvane::operations {

WorkflowsController::WorkflowsController(QObject* parent)
    : OperationsScreen(parent)
    , m_workflowRows({"key", "name", "active", "line"})
    , m_jobRows({"key", "name", "kind", "line"})
    , m_runRows({"key", "title", "status", "tone", "time"})
    , m_executionRows({"key", "title", "status", "tone", "command", "output", "awaiting"}) {}

QCoro::Task<OperationsScreen::Apply> WorkflowsController::fetch() {
    auto& client = service();
    // All four start before the first is awaited.
    auto workflowsTask = settle(client.listWorkflows());
    auto runsTask = settle(client.listWorkflowRuns(20));
    auto jobsTask = settle(client.listAutomationJobs());
    auto executionsTask = settle(client.listAutomationJobRuns(15));
    auto workflows = co_await std::move(workflowsTask);
    auto runs = co_await std::move(runsTask);
    auto jobs = co_await std::move(jobsTask);
    auto executions = co_await std::move(executionsTask);
    // The load counts as failed only when the workflow, run and job calls all failed. The
    // executions call is not part of this test, so if only executions succeeded, the workflows
    // error is still thrown.
    if (!workflows.ok() && !runs.ok() && !jobs.ok())
        std::rethrow_exception(workflows.error);
    // The results are captured by value, and nothing on the screen changes until the Apply is
    // invoked.
    Apply apply = [this, workflows, runs, jobs, executions] {
        // A list whose call failed alone keeps what it showed.
        if (workflows.ok())
            m_workflows = *workflows.value;
        if (runs.ok())
            m_runs = *runs.value;
        if (jobs.ok())
            m_jobs = *jobs.value;
        if (executions.ok())
            m_executions = *executions.value;
        publish();
    };
    co_return apply;
}

// The counts come from the full lists, not from the rows. With 20 runs fetched, the runs model
// holds 15 rows while runCount reports 20.
void WorkflowsController::publish() {
    QList<ui::RowListModel::Row> rows;
    for (const auto& workflow : m_workflows)
        rows.append({workflow.id, workflow.name, workflow.enabled, workflowLine(workflow)});
    m_workflowRows.setRows(rows);
    rows.clear();
    for (const auto& job : m_jobs)
        rows.append({job.id, job.name, job.runnerKind.toUpper(), automationJobLine(job)});
    m_jobRows.setRows(rows);
    rows.clear();
    // One timestamp is taken for all run rows so that their relative times agree with each other.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& run : m_runs.mid(0, 15))
        rows.append({run.id, workflowRunTitle(run), run.status.toUpper(), workflowRunTone(run.status),
                     workflowRunTime(run, now)});
    m_runRows.setRows(rows);
    rows.clear();
    // Executions are cut to the first 12 rows, although up to 15 are fetched.
    for (const auto& run : m_executions.mid(0, 12))
        rows.append({run.id, jobRunTitle(run), run.status.toUpper(), jobRunTone(run.status),
                     run.renderedCommand.value_or(QString()), jobRunOutput(run),
                     jobRunAwaitingApproval(run)});
    m_executionRows.setRows(rows);
    emit countsChanged();
}

// Empties every stored list and republishes through the same path a load uses, so all four models
// end up empty, the counts read zero and countsChanged is emitted.
void WorkflowsController::clear() {
    m_workflows.clear();
    m_runs.clear();
    m_jobs.clear();
    m_executions.clear();
    publish();
}

// An id that is not in the loaded workflows does nothing. The name is copied before the work
// starts, so the success message still names the workflow after a reload replaces m_workflows.
void WorkflowsController::runWorkflow(const QString& id) {
    const auto it =
        std::find_if(m_workflows.cbegin(), m_workflows.cend(), [&](const auto& w) { return w.id == id; });
    if (it == m_workflows.cend())
        return;
    const QString name = it->name;
    core::ActionRunner::Work work = [this, id, name](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(service().runWorkflowTest(id));
        runner()->showSuccess(run, QStringLiteral("Triggered workflow \u201C%1\u201D.").arg(name));
        reloadAfter(run);
    };
    act(id, std::move(work), QString(), QStringLiteral("Workflow run failed."));
}

void WorkflowsController::triggerJob(const QString& id) {
    const auto it = std::find_if(m_jobs.cbegin(), m_jobs.cend(), [&](const auto& j) { return j.id == id; });
    if (it == m_jobs.cend())
        return;
    const QString name = it->name;
    core::ActionRunner::Work work = [this, id, name](core::ActionRun run) -> QCoro::Task<> {
        // The job is started with an empty JSON object as its input. The status of the returned
        // run becomes part of the success text through jobTriggeredText.
        const client::AutomationJobRun started =
            co_await run.guard(service().runAutomationJob(id, QJsonObject()));
        runner()->showSuccess(run, jobTriggeredText(name, started.status));
        reloadAfter(run);
    };
    act(id, std::move(work), QString(), QStringLiteral("Automation job trigger failed."));
}

void WorkflowsController::approveRun(const QString& id) {
    decide(id, true);
}

void WorkflowsController::rejectRun(const QString& id) {
    decide(id, false);
}

void WorkflowsController::decide(const QString& id, bool approve) {
    const auto it =
        std::find_if(m_executions.cbegin(), m_executions.cend(), [&](const auto& r) { return r.id == id; });
    // Only a run that waits for approval takes a decision.
    if (it == m_executions.cend() || !jobRunAwaitingApproval(*it))
        return;
    // Both decisions share this work; only the client call and the success message depend on
    // approve.
    core::ActionRunner::Work work = [this, id, approve](core::ActionRun run) -> QCoro::Task<> {
        if (approve)
            co_await run.guard(service().approveAutomationJobRun(id));
        else
            co_await run.guard(service().rejectAutomationJobRun(id));
        runner()->showSuccess(run, approve ? QStringLiteral("Approved automation run.")
                                           : QStringLiteral("Rejected automation run."));
        reloadAfter(run);
    };
    act(id, std::move(work), QString(), QStringLiteral("Could not update run."));
}

} // namespace tollvane::operations
