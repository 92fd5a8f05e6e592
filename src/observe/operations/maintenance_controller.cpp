/*
 * Implements the maintenance-window screen. fetch loads the window list and returns a callback
 * that passes it to apply, which stores it and rebuilds the four-column row model; create and
 * endWindow send changes through act. The form fields (entity type, duration, target, reason) are
 * setters that emit only on a real change, and entity type and duration also reject values outside
 * their fixed lists. create copies the form and the clock's time when called, so later edits do
 * not touch a request already sent. A successful create clears the form and reloads, while a
 * successful end removes the window locally.
 */
#include "maintenance_controller.h"

#include "operations_rules.h"

#include <vesperline_on_call_client.h>

namespace tollvane::operations {

namespace {
// Each pair is a selectable duration in minutes with its short label; setDurationMinutes accepts
// only these minute values, and durations() reports them in this order.
const QList<QPair<int, const char*>> kDurations{
    {30, "30m"}, {60, "1h"}, {120, "2h"}, {240, "4h"}, {1440, "24h"}};
}

MaintenanceWindowsController::MaintenanceWindowsController(QObject* parent)
    : OperationsScreen(parent)
    , m_windows({"key", "title", "reason", "until"}) {}

QStringList MaintenanceWindowsController::entityTypes() const {
    return {QStringLiteral("service"), QStringLiteral("host"), QStringLiteral("cluster"),
            QStringLiteral("namespace")};
}

QVariantList MaintenanceWindowsController::durations() const {
    QVariantList out;
    for (const auto& [minutes, label] : kDurations)
        out.append(QVariantMap{{QStringLiteral("minutes"), minutes},
                               {QStringLiteral("label"), QString::fromLatin1(label)}});
    return out;
}

void MaintenanceWindowsController::setEntityType(const QString& value) {
    // Unknown types are dropped silently and the last valid value stays; for example, "pod" leaves
    // "service" unchanged and emits nothing.
    if (m_entityType == value || !entityTypes().contains(value))
        return;
    m_entityType = value;
    emit entityTypeChanged();
}

void MaintenanceWindowsController::setDurationMinutes(int value) {
    // For example, 45 matches no entry and is ignored, while 120 is accepted and emits
    // durationMinutesChanged.
    const bool known = std::any_of(kDurations.cbegin(), kDurations.cend(),
                                   [value](const auto& d) { return d.first == value; });
    if (m_duration == value || !known)
        return;
    m_duration = value;
    emit durationMinutesChanged();
}

void MaintenanceWindowsController::setTarget(const QString& value) {
    if (m_target == value)
        return;
    m_target = value;
    emit targetChanged();
}

void MaintenanceWindowsController::setReason(const QString& value) {
    if (m_reason == value)
        return;
    m_reason = value;
    emit reasonChanged();
}

QCoro::Task<OperationsScreen::Apply> MaintenanceWindowsController::fetch() {
    const auto list = co_await service().listMaintenanceWindows();
    // The list is captured by value, so the callback carries its own copy of the fetched windows
    // whenever it runs.
    Apply apply = [this, list] { this->apply(list); };
    co_return apply;
}

void MaintenanceWindowsController::apply(const QList<client::MaintenanceWindow>& list) {
    // m_list is kept beside the rows because endWindow checks ids against it and filters a copy of
    // it.
    m_list = list;
    QList<ui::RowListModel::Row> rows;
    for (const auto& window : m_list)
        rows.append({window.id, window.entityType + QStringLiteral(": ") + window.entityId, window.reason,
                     maintenanceUntilLabel(window.endsAt)});
    m_windows.setRows(rows);
}

void MaintenanceWindowsController::clear() {
    // Clearing means applying an empty list, which empties both m_list and the model.
    apply({});
}

void MaintenanceWindowsController::create() {
    // Applies the same rule as the canCreate property: a target that is blank after trimming sends
    // nothing.
    if (!canCreate())
        return;
    client::MaintenanceWindowInput input;
    input.entityType = m_entityType;
    input.entityId = m_target.trimmed();
    // The end is the clock's current time plus the duration; for example, 10:00 UTC with 60
    // minutes gives 11:00 UTC.
    input.endsAt = maintenanceEndsAt(m_clock(), m_duration);
    input.reason =
        m_reason.trimmed().isEmpty() ? QString::fromLatin1(kDefaultMaintenanceReason) : m_reason.trimmed();
    // Copied out so the success message reports the duration this request used, even if the field
    // changes before the request completes.
    const int minutes = m_duration;
    core::ActionRunner::Work work = [this, input, minutes](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(service().createMaintenanceWindow(input));
        // A run that is no longer current stops here, so it neither clears the form nor reloads.
        if (!run.current())
            co_return;
        setTarget(QString());
        setReason(QString());
        runner()->showSuccess(run, QStringLiteral("Maintenance window active for %1m.").arg(minutes));
        reload();
    };
    act(QStringLiteral("create"), std::move(work), QString(),
        QStringLiteral("Could not create maintenance window."));
}

void MaintenanceWindowsController::endWindow(const QString& id) {
    // An id that is not in the loaded list is ignored, so no request is sent for a window the
    // screen does not show.
    if (std::none_of(m_list.cbegin(), m_list.cend(), [&](const auto& w) { return w.id == id; }))
        return;
    core::ActionRunner::Work work = [this, id](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(service().deleteMaintenanceWindow(id));
        if (!run.current())
            co_return;
        // Removes the window from a copy and reapplies that copy instead of reloading, so the list
        // updates as soon as the delete returns.
        auto list = m_list;
        list.removeIf([&](const client::MaintenanceWindow& w) { return w.id == id; });
        apply(list);
    };
    // The action key carries the id, so each window gets its own key.
    act(QStringLiteral("end:") + id, std::move(work), QString(),
        QStringLiteral("Could not end maintenance window."));
}

} // namespace tollvane::operations
