/*
 * Builds the services list by merging the services named by applications, alert rules and SLOs
 * with a seed drawn from the incident feed and uptime checks. Each feed or check change
 * republishes rows so health follows at once, while a full reload runs only when the seed's
 * entries differ. publish() filters the merged entries by environment and search and pairs each
 * with its health from the current incidents; open() navigates to logs or traces for a row's
 * environment and service.
 */
#include "services_controller.h"

#include <app_context.h>
#include <incident_feed.h>
#include <navigation_model.h>
#include <vesperline_on_call_client.h>
#include <workspace_lists.h>

namespace tollvane::operations {

ServicesController::ServicesController(QObject* parent)
    : OperationsScreen(parent)
    , m_rows({"key", "name", "environment", "health", "tone", "active"}) {
    if (root()) {
        connect(root()->feed(), &core::IncidentFeed::incidentsReplaced, this,
                &ServicesController::seedChanged);
        connect(root()->checks(), &core::UptimeChecksState::checksChanged, this,
                &ServicesController::seedChanged);
    }
    m_seed = seed();
}

QList<ServiceEntry> ServicesController::seed() const {
    if (!root())
        return {};
    return serviceSeed(root()->feed()->incidents(), root()->checks()->checks());
}

void ServicesController::seedChanged() {
    // The heartbeat replaces the feed every 30 seconds: load again only when what it names changed,
    // but follow the health of each service at once.
    const auto next = seed();
    publish();
    if (next == m_seed)
        return;
    m_seed = next;
    reload();
}

void ServicesController::setEnvironment(const QString& value) {
    if (m_environment == value)
        return;
    m_environment = value;
    emit environmentChanged();
    publish();
}

void ServicesController::setSearch(const QString& value) {
    if (m_search == value)
        return;
    m_search = value;
    emit searchChanged();
    publish();
}

QCoro::Task<OperationsScreen::Apply> ServicesController::fetch() {
    auto& client = service();
    // The seed is read before the first await, since fetch() may resume after the screen has gone.
    const QList<ServiceEntry> seedEntries = seed();
    // All three requests start before any is awaited, and settle() keeps each failure separately
    // so one failing call does not drop the other lists.
    auto appsTask = settle(client.listApplications());
    auto rulesTask = settle(client.listAlertRules());
    auto slosTask = settle(client.listSlos());
    auto apps = co_await std::move(appsTask);
    auto rules = co_await std::move(rulesTask);
    auto slos = co_await std::move(slosTask);
    QList<ServiceEntry> collected;
    if (apps.ok())
        for (const auto& app : *apps.value)
            collected.append({app.id, app.name, app.environment});
    if (rules.ok())
        for (const auto& rule : *rules.value)
            if (!rule.service.isEmpty())
                collected.append({rule.service.toLower(), rule.service, QStringLiteral("production")});
    if (slos.ok())
        for (const auto& slo : *slos.value)
            if (!slo.service.isEmpty())
                collected.append({slo.service.toLower(), slo.service, QStringLiteral("production")});
    const QList<ServiceEntry> merged = mergeServiceEntries(collected + seedEntries);
    // The application failure counts only when nothing at all is known.
    if (merged.isEmpty() && !apps.ok())
        std::rethrow_exception(apps.error);
    Apply apply = [this, merged] { setEntries(merged); };
    co_return apply;
}

void ServicesController::setEntries(const QList<ServiceEntry>& entries) {
    const QStringList before = environments();
    m_entries = entries;
    // A selected environment missing from the new entries is cleared before the rows are rebuilt.
    if (!m_environment.isEmpty() && !environments().contains(m_environment)) {
        m_environment.clear();
        emit environmentChanged();
    }
    if (environments() != before)
        emit environmentsChanged();
    publish();
}

void ServicesController::publish() {
    const QList<client::IncidentSummary> incidents =
        root() ? root()->feed()->incidents() : QList<client::IncidentSummary>();
    QList<ui::RowListModel::Row> rows;
    for (const auto& entry : m_entries) {
        if (!serviceShown(entry, m_environment, m_search))
            continue;
        const ServiceHealth health = serviceHealth(incidents, entry.name);
        rows.append({entry.id, entry.name, entry.environment, serviceHealthLabel(health),
                     serviceHealthTone(health), health.active > 0});
    }
    m_rows.setRows(rows);
}

void ServicesController::clear() {
    m_seed = seed();
    // The seed is refreshed before emptying, so the next feed change compares against the new
    // workspace's seed.
    setEntries({});
}

void ServicesController::open(const char* route, const QString& key) {
    const auto it =
        std::find_if(m_entries.cbegin(), m_entries.cend(), [&](const auto& e) { return e.id == key; });
    // An unknown key, such as a row removed by a reload, does nothing.
    if (it == m_entries.cend() || !root())
        return;
    root()->navigation()->navigateObserveScreen(
        QString::fromLatin1(route),
        QVariantMap{{QStringLiteral("env"), it->environment}, {QStringLiteral("service"), it->name}});
}

void ServicesController::openLogs(const QString& key) {
    open("Logs", key);
}

void ServicesController::openTraces(const QString& key) {
    open("Traces", key);
}

void ServicesController::openMetrics() {
    if (root())
        root()->navigation()->navigateObserveScreen(QStringLiteral("Metrics"));
}

} // namespace tollvane::operations
