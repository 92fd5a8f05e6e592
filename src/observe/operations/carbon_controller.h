#pragma once

#include "operations_screen.h"

#include <observability_records.h>
#include <row_list_model.h>

namespace tollvane::operations {

// Carbon and GreenOps: the last 24 hours' footprint and energy, the sleep schedules, and the
// emergency wake of a schedule's workloads (the view asks first).
class CarbonController : public tollvane::operations::OperationsScreen {
    Q_OBJECT
    QML_ELEMENT
    // Roles: key, name, line, message (the wake question).
    Q_PROPERTY(tollvane::ui::RowListModel* schedules READ schedules CONSTANT FINAL)
    Q_PROPERTY(double co2Kg READ co2Kg NOTIFY footprintChanged FINAL)
    Q_PROPERTY(double energyKwh READ energyKwh NOTIFY footprintChanged FINAL)
    // The tiles: the figures rounded to whole numbers, halves up.
    Q_PROPERTY(int co2Tile READ co2Tile NOTIFY footprintChanged FINAL)
    Q_PROPERTY(int energyTile READ energyTile NOTIFY footprintChanged FINAL)
    Q_PROPERTY(int enabledSchedules READ enabledSchedules NOTIFY enabledSchedulesChanged FINAL)

public:
    explicit CarbonController(QObject* parent = nullptr);

    ui::RowListModel* schedules() { return &m_rows; }
    double co2Kg() const { return m_co2; }
    double energyKwh() const { return m_energy; }
    int co2Tile() const;
    int energyTile() const;
    int enabledSchedules() const { return m_enabled; }

    // Wakes the schedule's workloads now (the view confirms before calling it).
    Q_INVOKABLE void wake(const QString& id);

signals:
    void footprintChanged();
    void enabledSchedulesChanged();

protected:
    QCoro::Task<Apply> fetch() override;
    QString loadFailureText() const override { return QStringLiteral("Failed to load Carbon data"); }
    void clear() override;

private:
    void setFootprint(double co2, double energy);
    void applySchedules(const QList<client::SleepSchedule>& list);

    double m_co2 = 0;
    double m_energy = 0;
    int m_enabled = 0;
    QList<client::SleepSchedule> m_list;
    ui::RowListModel m_rows;
};

} // namespace tollvane::operations
