/*
 * Drives the Observe overview screen by following the session, the incident selection and the
 * console hubs of an AppContext. It loads the query limits and then the home snapshot, for either
 * the workspace or the selected incident's service and environment, and pushes navigation routes
 * for the screen's links. Each load is numbered by m_sequence and checks that number and the
 * session scope after every await, so a workspace change or a newer load discards older answers.
 * Nothing loads until start runs. Limits are fetched once per workspace and reused until
 * workspaceChanged drops them.
 */
#include "observe_overview_controller.h"

#include <action_runner.h>
#include <app_context.h>
#include <navigation_routes.h>

namespace tollvane::observe::overview {

namespace obs = core::observe;

ObserveOverviewController::ObserveOverviewController(QObject* parent)
    : ObserveOverviewController(core::AppContext::instance(), parent) {}

ObserveOverviewController::ObserveOverviewController(core::AppContext* root, QObject* parent)
    : QObject(parent)
    , m_hubs({"hubId", "hubTitle", "hubPath", "lastHub"}) {
    // With a null root the controller stays inert: it makes no connections, its hub model stays
    // empty, and start refuses to begin.
    attach(root);
}

ObserveOverviewController::~ObserveOverviewController() = default;

void ObserveOverviewController::attach(core::AppContext* root) {
    m_root = root;
    if (!root)
        return;
    connect(root->session(), &core::SessionState::selectedOrgChanged, this,
            &ObserveOverviewController::workspaceChanged);
    connect(root->session(), &core::SessionState::signedInChanged, this,
            &ObserveOverviewController::workspaceChanged);
    connect(root->selection(), &core::IncidentSelection::selectedIncidentChanged, this,
            &ObserveOverviewController::incidentMoved);
    connect(root->hubs(), &core::ConsoleHubsState::hubsChanged, this, &ObserveOverviewController::syncHubs);
    syncHubs();
}

void ObserveOverviewController::syncHubs() {
    QList<ui::RowListModel::Row> rows;
    if (m_root) {
        const auto& hubs = m_root->hubs()->hubs();
        // lastHub is true only for the final hub. With three hubs, only index 2 gets true; with no
        // hubs the model is emptied.
        for (qsizetype i = 0; i < hubs.size(); ++i)
            rows.append({hubs.at(i).id, hubs.at(i).title, hubs.at(i).path, i == hubs.size() - 1});
    }
    m_hubs.setRows(std::move(rows));
}

void ObserveOverviewController::setIncidentScoped(bool scoped) {
    // Setting the same value neither emits nor reloads. A change reloads only once start has run,
    // because load returns early before that.
    if (scoped == m_incidentScoped)
        return;
    m_incidentScoped = scoped;
    emit scopeChanged();
    load();
}

QString ObserveOverviewController::scopeLine() const {
    // The line describes the incident only while the flag is set and an incident is selected; with
    // the flag on but no incident, the workspace line is shown.
    const bool scoped = m_incidentScoped && hasIncident();
    return snapshotScopeLine(scoped, incidentService(), incidentEnvironment());
}

int ObserveOverviewController::windowMinutes() const {
    // Asks for a 60-minute window, bounded by the workspace's metrics limits. Before the limits
    // load, m_limits is in its reset state.
    return obs::clampWindowMinutes(60, m_limits, QStringLiteral("metrics"));
}

QString ObserveOverviewController::snapshotTitle() const {
    return obs::labelRangeMinutes(windowMinutes()) + QStringLiteral(" snapshot");
}

bool ObserveOverviewController::hasIncident() const {
    return m_root && m_root->selection()->selectedIncident().has_value();
}

QString ObserveOverviewController::incidentTitle() const {
    return hasIncident() ? m_root->selection()->selectedIncident()->title : QString();
}

QString ObserveOverviewController::incidentService() const {
    return hasIncident() ? m_root->selection()->selectedIncident()->service : QString();
}

QString ObserveOverviewController::incidentEnvironment() const {
    return hasIncident() ? m_root->selection()->selectedIncident()->environment : QString();
}

void ObserveOverviewController::incidentMoved() {
    emit incidentChanged();
    emit scopeChanged();
    // Only a scoped snapshot follows the incident.
    if (m_incidentScoped)
        load();
}

void ObserveOverviewController::workspaceChanged() {
    // Bumping the sequence makes any load still in flight drop its answer. Resetting the limits
    // forces the next load to fetch them for the new workspace.
    ++m_sequence;
    m_snapshot.reset();
    m_limits.reset();
    m_limitsKnown = false;
    emit snapshotChanged();
    emit windowChanged();
    setError({});
    // A signed-out session has its screen cleared without starting a load.
    if (m_started && m_root && m_root->session()->signedIn())
        load();
}

void ObserveOverviewController::start() {
    if (m_started || !m_root)
        return;
    m_started = true;
    load();
}

void ObserveOverviewController::reload() {
    // Before start has run, a reload becomes the first start, which performs the load itself.
    if (!m_started) {
        start();
        return;
    }
    load();
}

void ObserveOverviewController::refresh() {
    // refreshing stays set until some load applies its answer and clears it, while refreshCounter
    // rises on every call.
    m_refreshing = true;
    ++m_refreshCounter;
    emit refreshingChanged();
    reload();
}

void ObserveOverviewController::load() {
    if (!m_started || !m_root)
        return;
    const bool scoped = m_incidentScoped && hasIncident();
    // The scope is captured here so that runLoad queries the service and environment chosen when
    // the load began.
    m_scopeEnv = scoped ? incidentEnvironment() : QString();
    m_scopeService = scoped ? incidentService() : QString();
    core::runDetached(runLoad(++m_sequence, m_root->session()->scope()));
}

QCoro::Task<> ObserveOverviewController::runLoad(quint64 sequence, quint64 scope) {
    setError({});
    const core::Alive alive = m_lifetime.alive();
    auto& service = m_root->client();
    // Limits are fetched only once. If that call throws or the load is superseded, m_limitsKnown
    // stays false and the next load tries again.
    if (!m_limitsKnown) {
        const auto workspace =
            obs::workspaceLimits(m_root->session()->memberships(), m_root->session()->selectedOrg());
        const obs::Limits limits = co_await core::guarded(alive, obs::loadQueryLimits(service, workspace));
        if (sequence != m_sequence || !m_root || scope != m_root->session()->scope())
            co_return;
        m_limits = limits;
        m_limitsKnown = true;
        emit windowChanged();
    }
    std::optional<client::HomeSnapshot> home;
    QString failure;
    try {
        home = co_await core::guarded(alive, service.getHome(windowMinutes(), m_scopeEnv, m_scopeService));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        failure =
            core::ActionRunner::messageOf(std::current_exception(), QStringLiteral("Failed to load home"));
    }
    if (sequence != m_sequence || !m_root || scope != m_root->session()->scope())
        co_return; // a newer load owns the screen
    if (home) {
        // A home answer without an overview still sets an empty snapshot, so hasSnapshot becomes
        // true. A failed call keeps the previous snapshot and only sets the error.
        if (home->overview)
            m_snapshot = home->overview;
        else
            m_snapshot = client::OverviewSnapshot{};
        emit snapshotChanged();
    }
    setError(failure);
    if (m_refreshing) {
        m_refreshing = false;
        emit refreshingChanged();
    }
    emit loaded();
}

bool ObserveOverviewController::open(const QString& route) {
    return m_root && m_root->navigation()->push(route);
}

bool ObserveOverviewController::openHub(const QString& id) {
    if (!m_root)
        return false;
    for (const auto& hub : m_root->hubs()->hubs()) {
        if (hub.id == id) {
            // routeForHub maps the hub's id, title and path to a route with parameters. An id that
            // is not among the current hubs makes the method return false.
            const obs::HubTarget target = obs::routeForHub(hub.id, hub.title, hub.path);
            return m_root->navigation()->push(target.route, target.params);
        }
    }
    return false;
}

bool ObserveOverviewController::openIncidentTelemetry(const QString& route) {
    if (!m_root || !hasIncident())
        return false;
    // The route receives the selected incident's environment and service as its env and service
    // parameters.
    const QVariantMap params{{QStringLiteral("env"), incidentEnvironment()},
                             {QStringLiteral("service"), incidentService()}};
    return m_root->navigation()->push(route, params);
}

void ObserveOverviewController::openIncidentDetail() {
    if (!m_root || !hasIncident())
        return;
    // The incident is opened by the selection's current key rather than by anything stored in this
    // controller.
    m_root->selection()->openIncident(m_root->selection()->selectedKey());
}

void ObserveOverviewController::setError(const QString& error) {
    // Emits only on a real change, so the clear at the start of every load stays silent when there
    // was no error.
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

} // namespace tollvane::observe::overview
