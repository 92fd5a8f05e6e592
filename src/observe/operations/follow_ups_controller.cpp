/*
 * Lists follow-ups, carries the small add form of title, owner e-mail and priority, and sends
 * create and status-toggle requests. The open and overdue counts come from the server's summary,
 * not from counting the list, and change together under summaryChanged. add copies the form fields
 * when it is called, so later edits don't reach the request, and after the create is awaited it
 * clears title and owner but keeps the chosen priority.
 */
#include "follow_ups_controller.h"

#include "operations_rules.h"

#include <vesperline_on_call_client.h>

namespace tollvane::operations {

FollowUpsController::FollowUpsController(QObject* parent)
    : OperationsScreen(parent)
    , m_items({"key", "title", "line", "overdue", "done"}) {}

QString FollowUpsController::overdueTitle() const {
    return operations::overdueTitle(m_overdue);
}

void FollowUpsController::setTitle(const QString& value) {
    if (m_title == value)
        return;
    m_title = value;
    emit titleChanged();
}

void FollowUpsController::setOwnerEmail(const QString& value) {
    if (m_owner == value)
        return;
    m_owner = value;
    emit ownerEmailChanged();
}

void FollowUpsController::setPriority(const QString& value) {
    static const QStringList priorities{"P1", "P2", "P3", "P4"};
    // Anything but P1 to P4 is ignored without a signal, so the form keeps the last valid
    // priority.
    if (m_priority == value || !priorities.contains(value))
        return;
    m_priority = value;
    emit priorityChanged();
}

QCoro::Task<OperationsScreen::Apply> FollowUpsController::fetch() {
    const client::FollowUpList list = co_await service().listFollowUps(false);
    Apply apply = [this, list] { this->apply(list); };
    co_return apply;
}

void FollowUpsController::apply(const client::FollowUpList& list) {
    m_list = list.followUps;
    // The done role is true only for the exact status "done".
    QList<ui::RowListModel::Row> rows;
    for (const auto& item : m_list)
        rows.append({item.id, QStringLiteral("[%1] %2").arg(item.priority, item.title), followUpLine(item),
                     item.overdue, item.status == QLatin1String("done")});
    m_items.setRows(rows);
    const int open = static_cast<int>(list.summary.openCount);
    const int overdue = static_cast<int>(list.summary.overdueCount);
    if (open != m_open || overdue != m_overdue) {
        m_open = open;
        m_overdue = overdue;
        emit summaryChanged();
    }
}

void FollowUpsController::clear() {
    apply({});
}

void FollowUpsController::add() {
    if (!canAdd())
        return;
    client::FollowUpInput input;
    input.title = m_title.trimmed();
    // A blank owner leaves ownerEmail unset instead of sending an empty string.
    if (!m_owner.trimmed().isEmpty())
        input.ownerEmail = m_owner.trimmed();
    input.priority = m_priority;
    core::ActionRunner::Work work = [this, input](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(service().createFollowUp(input));
        // When run.current() is false the work returns before touching the form or reloading.
        if (!run.current())
            co_return;
        setTitle(QString());
        setOwnerEmail(QString());
        reload();
    };
    act(QStringLiteral("add"), std::move(work), QString(), QStringLiteral("Could not create follow-up"));
}

void FollowUpsController::toggle(const QString& id) {
    const auto it =
        std::find_if(m_list.cbegin(), m_list.cend(), [&](const client::FollowUp& f) { return f.id == id; });
    if (it == m_list.cend())
        return;
    client::FollowUpPatch patch;
    patch.status = followUpToggledStatus(it->status);
    core::ActionRunner::Work work = [this, id, patch](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(service().updateFollowUp(id, patch));
        reloadAfter(run);
    };
    // Toggles are keyed by "toggle:" plus the id, apart from the single "add" key.
    act(QStringLiteral("toggle:") + id, std::move(work), QString(),
        QStringLiteral("Could not update follow-up"));
}

} // namespace tollvane::operations
