/*
 * Runs the overview's operations panel, listing pending AI approval actions and carbon sleep
 * schedules for the signed-in workspace. A user who is not read-only can approve or reject an
 * action or trigger an emergency wake. Each load fetches both lists and is applied only if its
 * sequence number and the session scope still match; workspaceChanged bumps the sequence, resets
 * the action runner and clears both lists. Actions run through m_runner under keys made of a verb
 * prefix and an id, which busyId turns back into the id. Whether the panel is shown is recomputed
 * from both list sizes and the runner's note after each change to them.
 */
#include "ops_action_panel_controller.h"

#include <ai_action_summary.h>
#include <app_context.h>
#include <vesperline_on_call_client.h>

#include <algorithm>
#include <optional>

namespace tollvane::observe::overview {

namespace {
// These are the runner key prefixes, with the id following the colon; approving action 42 runs
// under "approve:42".
constexpr char kApprove[] = "approve:";
constexpr char kReject[] = "reject:";
constexpr char kWake[] = "wake:";
} // namespace

OpsActionPanelController::OpsActionPanelController(QObject* parent)
    : OpsActionPanelController(core::AppContext::instance(), parent) {}

OpsActionPanelController::OpsActionPanelController(core::AppContext* root, QObject* parent)
    : QObject(parent)
    , m_actionRows({"key", "summary"})
    , m_scheduleRows({"key", "name", "line"}) {
    // busyId is derived from the runner key, so it changes whenever the key does.
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, &OpsActionPanelController::busyIdChanged);
    // The panel's visibility depends on the note, so a new error or success message can show or
    // hide the panel.
    const auto noteMoved = [this] {
        emit noteChanged();
        updateShown();
    };
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this, noteMoved);
    connect(&m_runner, &core::ActionRunner::successMessageChanged, this, noteMoved);
    attach(root);
}

OpsActionPanelController::~OpsActionPanelController() {
    // Ending the lifetime here makes loads that are awaiting through guarded stop with OwnerGone
    // instead of touching the controller.
    m_lifetime.end();
}

void OpsActionPanelController::attach(core::AppContext* root) {
    m_root = root;
    // readOnly is true when there is no root. The cached value lets the role handler emit
    // readOnlyChanged only when the value flips.
    m_readOnly = readOnly();
    if (!root)
        return;
    connect(root->session(), &core::SessionState::selectedOrgChanged, this,
            &OpsActionPanelController::workspaceChanged);
    connect(root->session(), &core::SessionState::signedInChanged, this,
            &OpsActionPanelController::workspaceChanged);
    connect(root->session(), &core::SessionState::userRoleChanged, this, [this] {
        if (const bool value = readOnly(); value != m_readOnly) {
            m_readOnly = value;
            emit readOnlyChanged();
        }
    });
}

bool OpsActionPanelController::readOnly() const {
    return !m_root || m_root->session()->readOnly();
}

QString OpsActionPanelController::note() const {
    // An error message takes precedence over a success message.
    return m_runner.errorMessage().isEmpty() ? m_runner.successMessage() : m_runner.errorMessage();
}

QString OpsActionPanelController::busyId() const {
    const QString key = m_runner.busyKey();
    // Strips everything up to and including the first colon, so "wake:s1" gives "s1". With no busy
    // key the result is empty, because indexOf returns -1 and mid(0) of an empty key is empty.
    return key.mid(key.indexOf(QLatin1Char(':')) + 1);
}

void OpsActionPanelController::setRefreshTick(int tick) {
    if (tick == m_refreshTick)
        return;
    m_refreshTick = tick;
    emit refreshTickChanged();
    // A tick that arrives before start is only stored and does not trigger a load.
    if (m_started)
        reload();
}

void OpsActionPanelController::start() {
    if (m_started)
        return;
    m_started = true;
    reload();
}

void OpsActionPanelController::reload() {
    // reload itself does not check m_started; start and setRefreshTick do that before calling it.
    if (!m_root || !m_root->session()->signedIn())
        return;
    core::runDetached(load(++m_sequence, m_root->session()->scope()));
}

void OpsActionPanelController::workspaceChanged() {
    // Nothing of the previous workspace stays or acts.
    ++m_sequence;
    m_runner.resetScope();
    // Clearing both lists also recomputes whether the panel is shown.
    setActions({});
    setSchedules({});
    if (m_started)
        reload();
}

QCoro::Task<> OpsActionPanelController::load(quint64 sequence, quint64 scope) {
    const core::Alive alive = m_lifetime.alive();
    auto& service = m_root->client();
    // Both start before either is awaited.
    auto actionsTask = service.listPendingAiApprovals();
    auto schedulesTask = service.listCarbonSleepSchedules();
    std::optional<QList<client::AiApprovalAction>> actions;
    std::optional<QList<client::SleepSchedule>> schedules;
    // Any failure other than OwnerGone is swallowed and leaves that optional empty. A failed
    // actions call still lets the schedules result apply.
    try {
        actions = co_await core::guarded(alive, std::move(actionsTask));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
    }
    try {
        schedules = co_await core::guarded(alive, std::move(schedulesTask));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
    }
    if (sequence != m_sequence || !m_root || scope != m_root->session()->scope())
        co_return;
    // A call that failed leaves its list as it was.
    if (actions)
        setActions(panelActions(*actions));
    if (schedules)
        setSchedules(wakeSchedules(*schedules));
    emit loaded();
}

void OpsActionPanelController::setActions(QList<client::AiApprovalAction> actions) {
    m_actions = std::move(actions);
    QList<ui::RowListModel::Row> rows;
    for (const auto& action : std::as_const(m_actions))
        rows.append({action.id, core::formatMobileAiActionSummary(action)});
    m_actionRows.setRows(std::move(rows));
    updateShown();
}

void OpsActionPanelController::setSchedules(QList<client::SleepSchedule> schedules) {
    m_schedules = std::move(schedules);
    QList<ui::RowListModel::Row> rows;
    for (const auto& schedule : std::as_const(m_schedules))
        rows.append({schedule.id, schedule.name, wakeScheduleLine(schedule)});
    m_scheduleRows.setRows(std::move(rows));
    updateShown();
}

void OpsActionPanelController::updateShown() {
    // shownChanged fires only when the computed visibility flips.
    const bool shown = opsPanelShown(m_actions.size(), m_schedules.size(), note());
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

void OpsActionPanelController::decide(const QString& actionId, bool approving) {
    const bool listed = std::any_of(m_actions.cbegin(), m_actions.cend(),
                                    [&actionId](const auto& action) { return action.id == actionId; });
    // Does nothing without a root, for read-only users, or for an id that is not in the current
    // list.
    if (!m_root || readOnly() || !listed)
        return;
    core::ActionRunner::Work work = [this, actionId, approving](core::ActionRun run) -> QCoro::Task<> {
        // The captures are copied into locals before the first co_await, so they live in the
        // coroutine frame rather than in the lambda object.
        const QString id = actionId;
        const bool approve = approving;
        co_await run.guard(m_root->client().decideAiApproval(id, approve ? QStringLiteral("approve")
                                                                         : QStringLiteral("reject")));
        // A run that is no longer current leaves both the list and the note untouched.
        if (!run.current())
            co_return;
        // The decided action is removed locally instead of reloading, and setActions also rebuilds
        // the rows and the shown flag.
        QList<client::AiApprovalAction> rest = m_actions;
        rest.removeIf([&id](const client::AiApprovalAction& action) { return action.id == id; });
        setActions(std::move(rest));
        m_runner.showSuccess(run, QString::fromUtf8(approve ? OPS_APPROVED_NOTE : OPS_REJECTED_NOTE));
    };
    m_runner.run(QLatin1String(approving ? kApprove : kReject) + actionId, std::move(work), QString(),
                 QString::fromUtf8(OPS_DECISION_FAILED));
}

void OpsActionPanelController::wake(const QString& scheduleId) {
    const auto it = std::find_if(m_schedules.cbegin(), m_schedules.cend(),
                                 [&scheduleId](const auto& schedule) { return schedule.id == scheduleId; });
    if (!m_root || readOnly() || it == m_schedules.cend())
        return;
    // The success text is built from the schedule as it was listed when the wake was requested,
    // before the call runs.
    const QString queued = wakeQueuedNote(*it);
    core::ActionRunner::Work work = [this, scheduleId, queued](core::ActionRun run) -> QCoro::Task<> {
        const QString id = scheduleId;
        const QString text = queued;
        co_await run.guard(m_root->client().triggerCarbonEmergencyWake(id));
        // A wake changes no list; only the note reports it.
        m_runner.showSuccess(run, text);
    };
    m_runner.run(QLatin1String(kWake) + scheduleId, std::move(work), QString(),
                 QString::fromUtf8(OPS_WAKE_FAILED));
}

} // namespace tollvane::observe::overview
