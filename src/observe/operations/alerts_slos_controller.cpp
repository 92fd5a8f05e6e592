/*
 * Loads alert rules and SLOs side by side, keeps the full lists, and republishes two capped row
 * models whenever the lists or the search filter change. fetch only builds an Apply closure; the
 * lists are replaced when that closure runs, and publish then rebuilds both models from the held
 * lists, so setFilter needs no new request.
 */
#include "alerts_slos_controller.h"

#include "operations_rules.h"

#include <vesperline_on_call_client.h>

namespace tollvane::operations {

AlertsSlosController::AlertsSlosController(QObject* parent)
    : OperationsScreen(parent)
    , m_sloRows({"key", "name", "state", "tone", "line", "budget"})
    , m_ruleRows({"key", "name", "state", "tone", "line"}) {}

int AlertsSlosController::firingCount() const {
    return static_cast<int>(std::count_if(m_rules.cbegin(), m_rules.cend(), alertRuleFiring));
}

int AlertsSlosController::breachingCount() const {
    return static_cast<int>(std::count_if(m_slos.cbegin(), m_slos.cend(), sloBreaching));
}

void AlertsSlosController::setFilter(const QString& value) {
    if (m_filter == value)
        return;
    m_filter = value;
    emit filterChanged();
    publish();
}

QCoro::Task<OperationsScreen::Apply> AlertsSlosController::fetch() {
    auto& client = service();
    // Both requests start before either is awaited; the load fails only if both fail, and then the
    // rules error is the one raised.
    auto rulesTask = settle(client.listAlertRules());
    auto slosTask = settle(client.listSlos());
    auto rules = co_await std::move(rulesTask);
    auto slos = co_await std::move(slosTask);
    if (!rules.ok() && !slos.ok())
        std::rethrow_exception(rules.error);
    Apply apply = [this, rules, slos] {
        // A list whose call failed alone keeps what it showed.
        if (rules.ok())
            m_rules = *rules.value;
        if (slos.ok())
            m_slos = *slos.value;
        publish();
    };
    co_return apply;
}

void AlertsSlosController::publish() {
    QList<ui::RowListModel::Row> rows;
    int shownSlos = 0;
    for (const auto& slo : m_slos) {
        if (!sloMatches(slo, m_filter))
            continue;
        // The counter keeps rising past the cap, so rows stop at 30 while m_shownSlos ends as the
        // count of all matches: 42 matching SLOs give 30 rows and a count of 42.
        if (++shownSlos > 30)
            continue;
        const QString state = sloBurnState(slo);
        rows.append({slo.id, slo.name && !slo.name->isEmpty() ? *slo.name : slo.id, state.toUpper(),
                     sloTone(state), sloLine(slo), sloBudgetPercent(slo)});
    }
    m_sloRows.setRows(rows);
    rows.clear();
    int shownRules = 0;
    for (const auto& rule : m_rules) {
        if (!alertRuleMatches(rule, m_filter))
            continue;
        if (++shownRules > 35)
            continue;
        const QString state = alertRuleState(rule);
        rows.append({rule.id, rule.name && !rule.name->isEmpty() ? *rule.name : rule.id, state.toUpper(),
                     alertRuleTone(state), alertRuleLine(rule)});
    }
    m_ruleRows.setRows(rows);
    m_shownSlos = shownSlos;
    m_shownRules = shownRules;
    emit countsChanged();
}

void AlertsSlosController::clear() {
    m_rules.clear();
    m_slos.clear();
    publish();
}

} // namespace tollvane::operations
