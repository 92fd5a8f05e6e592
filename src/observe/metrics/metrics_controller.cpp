/*
 * Drives the metrics screen from the shared AppContext. attach() follows workspace changes (which
 * clear everything and reload), membership changes (which reload only when the workspace limits
 * differ) and the selected incident's environment. Nothing loads until start(). After that, load()
 * starts runLoad(), which fetches limits if needed, then environments, then the overview and
 * metrics together. runLoad() applies the answer only while its sequence number and session scope
 * are still current. publishMetrics() turns the stored metrics, search, type filter and window
 * into rows, and it runs again on every filter or window change without fetching.
 */
#include "metrics_controller.h"

#include <action_runner.h>
#include <app_context.h>

#include <QCoroTask>
#include <QSet>

namespace tollvane::observe::metrics {

namespace obs = core::observe;

MetricsController::MetricsController(QObject* parent)
    : MetricsController(core::AppContext::instance(), parent) {}

MetricsController::MetricsController(core::AppContext* root, QObject* parent)
    : QObject(parent)
    , m_rows({"key", "name", "subtitle", "badge", "detail"}) {
    // Connections and the initial workspace and incident follow happen here. A null root leaves
    // the controller without connections and unable to load.
    attach(root);
}

MetricsController::~MetricsController() = default;

void MetricsController::attach(core::AppContext* root) {
    m_root = root;
    if (!root)
        return;
    connect(root->session(), &core::SessionState::selectedOrgChanged, this, [this] {
        // The bump makes every load still in flight stale, so nothing from the previous workspace
        // is applied.
        ++m_sequence;
        m_snapshot.reset();
        m_metrics.clear();
        m_envs.clear();
        m_requestLine = {};
        m_errorLine = {};
        emit snapshotChanged();
        emit envChanged();
        // Runs with the list already cleared, so the row model empties and keptCount becomes 0.
        publishMetrics();
        setError({});
        followWorkspace();
        load();
    });
    connect(root->session(), &core::SessionState::membershipsChanged, this, [this] {
        // Nothing happens when the workspace still has the same limits, or still has none. Any
        // other change re-derives the window and reloads.
        const obs::Limits workspace =
            obs::workspaceLimits(m_root->session()->memberships(), m_root->session()->selectedOrg());
        const bool same = workspace.has_value() == m_limitsFromWorkspace &&
                          (!workspace || (m_limits && workspace->raw == m_limits->raw));
        if (same)
            return;
        followWorkspace();
        load();
    });
    connect(root->selection(), &core::IncidentSelection::selectedIncidentChanged, this,
            &MetricsController::followIncident);
    followWorkspace();
    followIncident();
}

void MetricsController::followWorkspace() {
    const obs::Limits workspace =
        obs::workspaceLimits(m_root->session()->memberships(), m_root->session()->selectedOrg());
    // Without workspace limits, m_limits becomes empty and runLoad() asks the service for query
    // limits instead.
    m_limitsFromWorkspace = workspace.has_value();
    m_limits = workspace;
    // The window resets only when the workspace supplies limits; otherwise the current window is
    // kept.
    if (workspace)
        m_window = initialWindowMinutes(workspace);
    emit windowChanged();
}

void MetricsController::followIncident() {
    const auto& incident = m_root->selection()->selectedIncident();
    // Ignored when no incident is selected, when it has no environment, or when its environment is
    // already the active one.
    if (!incident || incident->environment.isEmpty() || incident->environment == m_env)
        return;
    m_env = incident->environment;
    emit envChanged();
    load();
}

QVariantList MetricsController::ranges() const {
    QVariantList list;
    for (const auto& preset : obs::rangesFromLimits(m_limits))
        list.append(QVariantMap{{QStringLiteral("minutes"), preset.minutes},
                                {QStringLiteral("label"), preset.label}});
    return list;
}

QStringList MetricsController::pickerEnvs() const {
    if (!m_envs.isEmpty())
        return m_envs;
    // Before any environment list arrives, the picker offers the current environment, or
    // "development" when there is none.
    return {m_env.isEmpty() ? QStringLiteral("development") : m_env};
}

QString MetricsController::activeEnv() const {
    if (!m_env.isEmpty())
        return m_env;
    return m_envs.isEmpty() ? QStringLiteral("development") : m_envs.first();
}

QVariantList MetricsController::requestBars() const {
    QVariantList bars;
    for (double h : m_requestLine.barHeights)
        bars.append(h);
    return bars;
}

QVariantList MetricsController::errorBars() const {
    QVariantList bars;
    for (double h : m_errorLine.barHeights)
        bars.append(h);
    return bars;
}

void MetricsController::setSearch(const QString& search) {
    // Search and type changes only refilter the rows already held; they never fetch.
    if (search == m_search)
        return;
    m_search = search;
    emit filterChanged();
    publishMetrics();
}

void MetricsController::setTypeFilter(const QString& type) {
    if (type == m_typeFilter)
        return;
    m_typeFilter = type;
    emit filterChanged();
    publishMetrics();
}

void MetricsController::start() {
    // Only the first call loads. Before it, load() returns at once, so signals that call load()
    // fetch nothing.
    if (m_started || !m_root)
        return;
    m_started = true;
    load();
}

void MetricsController::reload() {
    if (!m_started) {
        start();
        return;
    }
    load();
}

void MetricsController::refresh() {
    // Set before reload() so that the refreshing state shows until a load that is not stale
    // finishes.
    m_refreshing = true;
    emit loadingChanged();
    reload();
}

void MetricsController::setWindow(int minutes) {
    // When clamping leaves the window unchanged, nothing is emitted or fetched.
    const int clamped = obs::clampWindowMinutes(minutes, m_limits, QStringLiteral("metrics"));
    if (clamped == m_window)
        return;
    m_window = clamped;
    emit windowChanged();
    // Republished before the fetch because each row's detail includes the window label.
    publishMetrics();
    load();
}

void MetricsController::setEnv(const QString& env) {
    if (env == m_env)
        return;
    m_env = env;
    emit envChanged();
    load();
}

void MetricsController::toggleExpanded(const QString& key) {
    // Calling with the already expanded key collapses it.
    m_expandedKey = m_expandedKey == key ? QString() : key;
    emit expandedChanged();
}

void MetricsController::load() {
    if (!m_started || !m_root || !m_root->session()->signedIn())
        return;
    // The sequence and scope are taken now, so a load started later, or a workspace switch, makes
    // this run stale.
    core::runDetached(runLoad(++m_sequence, m_root->session()->scope()));
}

QCoro::Task<> MetricsController::runLoad(quint64 sequence, quint64 scope) {
    const core::Alive alive = m_lifetime.alive();
    auto stale = [this, sequence, scope] {
        // Stale also covers a context that has gone away, since m_root is a QPointer.
        return sequence != m_sequence || !m_root || scope != m_root->session()->scope();
    };
    setLoading(true);
    setError({});
    auto& service = m_root->client();
    QString failure;
    try {
        obs::Limits limits = m_limits;
        // Workspace limits are used as they are; otherwise the service's limits are fetched on
        // every load.
        if (!m_limitsFromWorkspace)
            limits = co_await core::guarded(alive, service.getQueryLimits());
        if (stale())
            co_return;
        m_limits = limits;
        // A window outside the new limits is corrected, and this load continues with the corrected
        // value.
        const int window = obs::clampWindowMinutes(m_window, m_limits, QStringLiteral("metrics"));
        if (window != m_window)
            m_window = window;
        emit windowChanged();

        QStringList names;
        try {
            names = co_await core::guarded(alive, service.listEnvironments());
        } catch (const core::OwnerGone&) {
            // OwnerGone is rethrown untouched so the outer handler returns quietly. Any other
            // failure clears the environment list and becomes the load error.
            throw;
        } catch (...) {
            if (stale())
                co_return;
            m_envs.clear();
            emit envChanged();
            throw;
        }
        if (stale())
            co_return;
        // An empty list from the service is replaced by the single entry "development".
        m_envs = names.isEmpty() ? QStringList{QStringLiteral("development")} : names;
        const QString env = obs::resolveActiveEnvironment(m_env, m_envs);
        m_env = env;
        emit envChanged();

        // Both start before either is awaited.
        auto overviewTask = service.getOverview(window, env);
        auto metricsTask = service.listExplorerMetrics(window, env);
        // An overview failure is held until the metrics request has also been awaited, then
        // rethrown.
        std::exception_ptr overviewFailure;
        std::optional<client::OverviewSnapshot> snapshot;
        try {
            snapshot = co_await core::guarded(alive, std::move(overviewTask));
        } catch (const core::OwnerGone&) {
            throw;
        } catch (...) {
            overviewFailure = std::current_exception();
        }
        const QList<client::ExplorerMetric> metrics = co_await core::guarded(alive, std::move(metricsTask));
        if (overviewFailure)
            std::rethrow_exception(overviewFailure);
        if (stale())
            co_return; // a newer load owns the screen
        // snapshot is always set here, because a missing snapshot means overviewFailure was
        // rethrown above.
        applyAnswer(*snapshot, metrics);
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        failure =
            core::ActionRunner::messageOf(std::current_exception(), QStringLiteral("Failed to load metrics"));
    }
    // Checked again so that a failure from a superseded load does not overwrite the newer load's
    // state.
    if (stale())
        co_return;
    setError(failure);
    setLoading(false);
    if (m_refreshing) {
        m_refreshing = false;
        emit loadingChanged();
    }
    emit loaded();
}

void MetricsController::applyAnswer(const client::OverviewSnapshot& snapshot,
                                    const QList<client::ExplorerMetric>& metrics) {
    m_snapshot = snapshot;
    QList<double> requests;
    QList<double> errors;
    for (const auto& bucket : snapshot.series) {
        // Each series bucket contributes one point to the request line and one to the error line,
        // in bucket order.
        requests.append(bucket.requests);
        errors.append(bucket.errors);
    }
    m_requestLine = sparkline(requests);
    m_errorLine = sparkline(errors);
    m_metrics = metrics;
    emit snapshotChanged();
    publishMetrics();
}

void MetricsController::publishMetrics() {
    // filterMetrics returns indexes into m_metrics, which is why rows are read back with at().
    const QList<int> kept = filterMetrics(m_metrics, m_typeFilter, m_search);
    const QString label = windowLabel();
    QList<ui::RowListModel::Row> rows;
    QSet<QString> keys;
    for (int i : kept) {
        // Rows are capped at SHOWN_METRICS, but keptCount still counts every match.
        if (rows.size() >= SHOWN_METRICS)
            break;
        const auto& metric = m_metrics.at(i);
        QString key = metric.name + QLatin1Char('-') + metric.type;
        // Keys stay unique even when the service lists a metric twice.
        for (int n = 2; keys.contains(key); ++n)
            key = metric.name + QLatin1Char('-') + metric.type + QLatin1Char('#') + QString::number(n);
        keys.insert(key);
        rows.append(
            {key, metric.name, metricSubtitle(metric), metricBadge(metric), metricDetail(metric, label)});
    }
    m_keptCount = static_cast<int>(kept.size());
    m_rows.setRows(std::move(rows));
    emit metricsChanged();
}

void MetricsController::setLoading(bool loading) {
    // The signal fires only on a real change. refresh() emits loadingChanged itself because it
    // shares this signal.
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void MetricsController::setError(const QString& error) {
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

} // namespace tollvane::observe::metrics
