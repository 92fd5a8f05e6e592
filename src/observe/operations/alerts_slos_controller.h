#pragma once

#include "operations_screen.h"

#include <observability_records.h>
#include <row_list_model.h>

namespace tollvane::operations {

// Alerts and SLOs: the alert rules with their firing state and the SLOs with their budget burn,
// filtered by one search text.
class AlertsSlosController : public tollvane::operations::OperationsScreen {
    Q_OBJECT
    QML_ELEMENT
    // Roles: key, name, state, tone, line, budget. The first 30 that pass the filter.
    Q_PROPERTY(tollvane::ui::RowListModel* slos READ slos CONSTANT FINAL)
    // Roles: key, name, state, tone, line. The first 35 that pass the filter.
    Q_PROPERTY(tollvane::ui::RowListModel* rules READ rules CONSTANT FINAL)
    Q_PROPERTY(int ruleCount READ ruleCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int firingCount READ firingCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int sloCount READ sloCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int breachingCount READ breachingCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(int shownSlos READ shownSlos NOTIFY countsChanged FINAL)
    Q_PROPERTY(int shownRules READ shownRules NOTIFY countsChanged FINAL)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged FINAL)

public:
    explicit AlertsSlosController(QObject* parent = nullptr);

    ui::RowListModel* slos() { return &m_sloRows; }
    ui::RowListModel* rules() { return &m_ruleRows; }
    int ruleCount() const { return static_cast<int>(m_rules.size()); }
    int firingCount() const;
    int sloCount() const { return static_cast<int>(m_slos.size()); }
    int breachingCount() const;
    int shownSlos() const { return m_shownSlos; }
    int shownRules() const { return m_shownRules; }
    QString filter() const { return m_filter; }
    void setFilter(const QString& value);

signals:
    void countsChanged();
    void filterChanged();

protected:
    QCoro::Task<Apply> fetch() override;
    QString loadFailureText() const override { return QStringLiteral("Could not load alerts and SLOs"); }
    void clear() override;

private:
    void publish();

    QList<client::AlertRule> m_rules;
    QList<client::Slo> m_slos;
    QString m_filter;
    int m_shownSlos = 0;
    int m_shownRules = 0;
    ui::RowListModel m_sloRows;
    ui::RowListModel m_ruleRows;
};

} // namespace tollvane::operations
