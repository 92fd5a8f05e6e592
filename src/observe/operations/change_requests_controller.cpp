/*
 * Keeps the change-request queue, counts the pending ones, and sends approve or reject decisions
 * for single requests. fetch makes one call with no settle wrapper or ok() check, unlike the
 * two-call screens, so the list call alone decides the load. apply rebuilds the row model from
 * scratch and signals only when the pending count changes, and decide checks each decision against
 * the list the screen last applied.
 */
#include "change_requests_controller.h"

#include "operations_rules.h"

#include <vesperline_on_call_client.h>

namespace tollvane::operations {

ChangeRequestsController::ChangeRequestsController(QObject* parent)
    : OperationsScreen(parent)
    , m_requests({"key", "title", "line", "approvals", "pending"}) {}

QString ChangeRequestsController::queueTitle() const {
    return changeQueueTitle(m_pending);
}

QCoro::Task<OperationsScreen::Apply> ChangeRequestsController::fetch() {
    const auto list = co_await service().listChangeRequests();
    Apply apply = [this, list] { this->apply(list); };
    co_return apply;
}

void ChangeRequestsController::apply(const QList<client::ChangeRequest>& list) {
    m_list = list;
    QList<ui::RowListModel::Row> rows;
    int pending = 0;
    for (const auto& request : m_list) {
        // The same pending test drives the count, the row's pending role and the guard in decide.
        const bool isPending = changeRequestPending(request.status);
        pending += isPending ? 1 : 0;
        rows.append({request.id, request.title, changeRequestLine(request), changeRequestApprovals(request),
                     isPending});
    }
    m_requests.setRows(rows);
    if (pending != m_pending) {
        m_pending = pending;
        emit pendingCountChanged();
    }
}

void ChangeRequestsController::clear() {
    apply({});
}

void ChangeRequestsController::approve(const QString& id) {
    decide(id, true);
}

void ChangeRequestsController::reject(const QString& id) {
    decide(id, false);
}

void ChangeRequestsController::decide(const QString& id, bool approve) {
    const auto it = std::find_if(m_list.cbegin(), m_list.cend(),
                                 [&](const client::ChangeRequest& r) { return r.id == id; });
    // Only a request that waits for a decision can take one.
    if (it == m_list.cend() || !changeRequestPending(it->status))
        return;
    // Rejections send a fixed reason text; approvals send none.
    core::ActionRunner::Work work = [this, id, approve](core::ActionRun run) -> QCoro::Task<> {
        if (approve)
            co_await run.guard(service().approveChangeRequest(id));
        else
            co_await run.guard(
                service().rejectChangeRequest(id, QStringLiteral("Rejected from Tollvane Mobile")));
        reloadAfter(run);
    };
    // Approve and reject both run under the request id as the action key, so the two decisions
    // share one key.
    act(id, std::move(work), QString(), QStringLiteral("Could not update change request"));
}

} // namespace tollvane::operations
