/*
 * Shows the carbon footprint and energy figures and the sleep schedule list, and queues emergency
 * wakes for single schedules. fetch asks for the overview and the schedules together and returns
 * an Apply closure that updates only the parts whose call succeeded. setFootprint and
 * applySchedules emit their signals only when a value changes, and wake looks the id up in the
 * list kept by the last applySchedules.
 */
#include "carbon_controller.h"

#include "operations_rules.h"

#include <vesperline_on_call_client.h>

namespace tollvane::operations {

CarbonController::CarbonController(QObject* parent)
    : OperationsScreen(parent)
    , m_rows({"key", "name", "line", "message"}) {}

int CarbonController::co2Tile() const {
    // Halves round up, so 2.5 kg shows as 3 while 2.4 shows as 2.
    return static_cast<int>(roundHalfUp(m_co2));
}

int CarbonController::energyTile() const {
    return static_cast<int>(roundHalfUp(m_energy));
}

QCoro::Task<OperationsScreen::Apply> CarbonController::fetch() {
    auto& client = service();
    auto overviewTask = settle(client.getCarbonOverview(1440));
    auto schedulesTask = settle(client.listCarbonSleepSchedules());
    auto overview = co_await std::move(overviewTask);
    auto schedules = co_await std::move(schedulesTask);
    // The load counts as failed only when both calls fail; the overview's error is the one raised.
    if (!overview.ok() && !schedules.ok())
        std::rethrow_exception(overview.error);
    Apply apply = [this, overview, schedules] {
        // A call that failed alone leaves its part as it was.
        if (overview.ok())
            setFootprint(carbonKg(*overview.value), carbonEnergyKwh(*overview.value));
        if (schedules.ok())
            applySchedules(*schedules.value);
    };
    co_return apply;
}

void CarbonController::setFootprint(double co2, double energy) {
    if (co2 == m_co2 && energy == m_energy)
        return;
    m_co2 = co2;
    m_energy = energy;
    emit footprintChanged();
}

void CarbonController::applySchedules(const QList<client::SleepSchedule>& list) {
    m_list = list;
    QList<ui::RowListModel::Row> rows;
    int enabled = 0;
    for (const auto& schedule : m_list) {
        enabled += schedule.enabled ? 1 : 0;
        rows.append({schedule.id, schedule.name, sleepScheduleLine(schedule),
                     QStringLiteral("Immediately wake sleeping workloads in %1/%2 (%3)?")
                         .arg(schedule.cluster, schedule.namespaceName, schedule.name)});
    }
    m_rows.setRows(rows);
    // The signal fires only when the enabled count moves, not on every schedule refresh.
    if (enabled != m_enabled) {
        m_enabled = enabled;
        emit enabledSchedulesChanged();
    }
}

void CarbonController::clear() {
    setFootprint(0, 0);
    applySchedules({});
}

void CarbonController::wake(const QString& id) {
    const auto it = std::find_if(m_list.cbegin(), m_list.cend(), [&](const auto& s) { return s.id == id; });
    if (it == m_list.cend())
        return;
    // The name is copied out now because a reload may replace m_list before the success message is
    // built.
    const QString name = it->name;
    core::ActionRunner::Work work = [this, id, name](core::ActionRun run) -> QCoro::Task<> {
        co_await run.guard(service().triggerCarbonEmergencyWake(id));
        runner()->showSuccess(run, QStringLiteral("Emergency wake queued for %1.").arg(name));
        reloadAfter(run);
    };
    act(id, std::move(work), QString(), QStringLiteral("Emergency wake failed"));
}

} // namespace tollvane::operations
