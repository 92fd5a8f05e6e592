/*
 * Drives the home dashboard from the application context: signals from the feed, uptime checks,
 * session and workspace refresh are collapsed into one queued recompute. Each recompute reads a
 * HomeInputs snapshot, summarizes it, pushes the attention rows into the list model and emits
 * changed. The shortcuts navigate directly, or open an incident through the action runner under
 * one key. Pull-to-refresh is guarded by the controller's lifetime, so a refresh that ends after
 * the controller is destroyed leaves it untouched.
 */
#include "home_controller.h"

#include <app_context.h>
#include <navigation_routes.h>

#include <memory>

namespace tollvane::incidents::home {

namespace routes = core::routes;

namespace {

QString tabName(const char* name) {
    return QString::fromLatin1(name);
}

const char OPEN_KEY[] = "open";

// Starts an action coroutine whose result nobody waits for.
void start(QCoro::Task<bool> task) {
    // The inner task is moved into a wrapper that catches every exception, so a failed action ends
    // silently and never escapes.
    [](QCoro::Task<bool> inner) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
        }
    }(std::move(task));
}

} // namespace

HomeController::HomeController(QObject* parent) : HomeController(core::AppContext::instance(), parent) {}

HomeController::HomeController(core::AppContext* root, QObject* parent) : QObject(parent) {
    attachRoot(root);
}

void HomeController::attachRoot(core::AppContext* root) {
    m_root = root;
    // Without a context the dashboard shows the summary of empty inputs and connects to nothing,
    // so later recomputes do nothing.
    if (!root) {
        apply(HomeInputs{});
        return;
    }
    // The dashboard reads the counters, on-call, readiness, checks, role and workspace name.
    connect(root->feed(), &core::IncidentFeed::countsChanged, this, &HomeController::scheduleRecompute);
    connect(root->feed(), &core::IncidentFeed::onCallNowChanged, this, &HomeController::scheduleRecompute);
    connect(root->feed(), &core::IncidentFeed::setupChanged, this, &HomeController::scheduleRecompute);
    connect(root->checks(), &core::UptimeChecksState::checksChanged, this,
            &HomeController::scheduleRecompute);
    connect(root->session(), &core::SessionState::userRoleChanged, this, &HomeController::scheduleRecompute);
    connect(root->session(), &core::SessionState::selectedOrgChanged, this,
            &HomeController::scheduleRecompute);
    connect(root->refresh(), &core::WorkspaceRefresh::workspaceErrorChanged, this,
            &HomeController::workspaceErrorChanged);
    // Row-level changes to the feed model also change the counts and the top incident, so each of
    // them schedules a recompute as well.
    QAbstractItemModel* feed = root->feed()->model();
    connect(feed, &QAbstractItemModel::rowsInserted, this, &HomeController::scheduleRecompute);
    connect(feed, &QAbstractItemModel::rowsRemoved, this, &HomeController::scheduleRecompute);
    connect(feed, &QAbstractItemModel::rowsMoved, this, &HomeController::scheduleRecompute);
    connect(feed, &QAbstractItemModel::dataChanged, this, &HomeController::scheduleRecompute);
    connect(feed, &QAbstractItemModel::modelReset, this, &HomeController::scheduleRecompute);
    // Runs at once, so the first frame already has a summary.
    recompute();
}

void HomeController::setInputs(const HomeInputs& inputs) {
    apply(inputs);
}

// A feed diff reports row by row; the dashboard follows once per event-loop turn.
void HomeController::scheduleRecompute() {
    // For example, a diff that inserts three rows and changes one emits four signals but queues
    // only one recompute.
    if (m_recomputeQueued)
        return;
    m_recomputeQueued = true;
    QMetaObject::invokeMethod(this, &HomeController::recompute, Qt::QueuedConnection);
}

void HomeController::recompute() {
    // The flag is cleared before reading, so a signal raised during apply can queue the next pass.
    m_recomputeQueued = false;
    if (m_root)
        apply(readRoot());
}

HomeInputs HomeController::readRoot() const {
    HomeInputs inputs;
    inputs.counts = m_root->feed()->counts();
    inputs.incidents = m_root->feed()->incidents();
    inputs.pagingReady = m_root->feed()->pagingReady();
    inputs.readOnly = m_root->session()->readOnly();
    inputs.onCallNow = m_root->feed()->onCallNow();
    for (const auto& check : m_root->checks()->checks())
        inputs.checkStatuses.append(check.status);
    // The workspace name stays empty when no organization is selected or no membership has that
    // id.
    if (const auto& orgId = m_root->session()->selectedOrg()) {
        for (const auto& membership : m_root->session()->memberships()) {
            if (membership.id == *orgId) {
                inputs.workspaceName = membership.name;
                break;
            }
        }
    }
    return inputs;
}

void HomeController::apply(const HomeInputs& inputs) {
    m_inputs = inputs;
    m_summary = summarizeHome(inputs);
    m_attention.setItems(m_summary.attention);
    emit changed();
}

QString HomeController::priorityKey() const {
    return m_summary.priorityIncident ? m_summary.priorityIncident->key() : QString();
}

QString HomeController::priorityTitle() const {
    return m_summary.priorityIncident ? m_summary.priorityIncident->title : QString();
}

QString HomeController::prioritySummary() const {
    return m_summary.priorityIncident ? m_summary.priorityIncident->summary : QString();
}

QString HomeController::workspaceError() const {
    return m_root ? m_root->refresh()->workspaceError() : QString();
}

QString HomeController::declareIcon() {
    return QStringLiteral("megaphone");
}

QString HomeController::aiTriageIcon() {
    return QStringLiteral("sparkles");
}

QString HomeController::overrideIcon() {
    return QStringLiteral("arrow-left-right");
}

QString HomeController::uptimeIcon() {
    return QStringLiteral("activity");
}

QString HomeController::firingIcon() {
    return QStringLiteral("flame");
}

QString HomeController::investigatingIcon() {
    return QStringLiteral("search");
}

QString HomeController::acknowledgedIcon() {
    return QStringLiteral("circle-check");
}

QString HomeController::shieldIcon() {
    return QStringLiteral("shield");
}

QString HomeController::securityIcon() {
    return QStringLiteral("shield-check");
}

QString HomeController::quietIcon() {
    return QStringLiteral("leaf");
}

QCoro::Task<bool> HomeController::openTopIncidentTask() {
    // A pending recompute is run now, so the action acts on the current feed and not on the
    // summary from before the last change.
    if (m_recomputeQueued)
        recompute();
    if (!m_root)
        co_return false;
    // With no top incident, the inbox opens instead.
    if (!m_summary.topIncidentKey)
        co_return openInbox();
    co_return co_await openSelected(*m_summary.topIncidentKey, tabName(routes::Incidents),
                                    tabName(routes::Detail));
}

QCoro::Task<bool> HomeController::aiTriageTask() {
    if (m_recomputeQueued)
        recompute();
    if (!m_root)
        co_return false;
    // With no priority incident, the AI triage screen opens without an incident selected.
    if (!m_summary.priorityIncident)
        co_return m_root->navigation()->navigate(tabName(routes::Observe), tabName(routes::AiTriage));
    co_return co_await openSelected(m_summary.priorityIncident->key(), tabName(routes::Observe),
                                    tabName(routes::AiTriage));
}

QCoro::Task<bool> HomeController::openPriorityTask(QString tab, QString route) {
    if (m_recomputeQueued)
        recompute();
    // Unlike the top-incident shortcut, this one has no fallback screen: without a priority
    // incident it reports false.
    if (!m_root || !m_summary.priorityIncident)
        co_return false;
    co_return co_await openSelected(m_summary.priorityIncident->key(), tab, route);
}

QCoro::Task<bool> HomeController::openSelected(QString key, QString tab, QString route) {
    // The work touches the root only, and this coroutine nothing of the controller after its await:
    // the dashboard may go while the detail loads.
    const auto navigated = std::make_shared<bool>(false);
    QPointer<core::AppContext> root = m_root;
    core::ActionRunner::Work work = [root, key, tab, route, navigated](core::ActionRun) -> QCoro::Task<> {
        *navigated = co_await root->selection()->open(key, tab, route);
    };
    // Every open goes through the same runner key, so all home shortcuts that open an incident
    // share one run.
    QCoro::Task<bool> run = m_actions.runAndWait(QString::fromLatin1(OPEN_KEY), std::move(work));
    co_await std::move(run);
    co_return *navigated;
}

void HomeController::openTopIncident() {
    start(openTopIncidentTask());
}

void HomeController::openAiTriage() {
    start(aiTriageTask());
}

void HomeController::openPriority(const QString& tab, const QString& route) {
    start(openPriorityTask(tab, route));
}

bool HomeController::openInbox() {
    return m_root && m_root->navigation()->navigateIncidentsScreen(tabName(routes::Inbox));
}

bool HomeController::openDeclare() {
    // A read-only session is refused before any navigation.
    if (!m_root || m_root->session()->readOnly())
        return false;
    return m_root->navigation()->navigateIncidentsScreen(tabName(routes::Declare));
}

bool HomeController::openOnCall() {
    return m_root && m_root->navigation()->navigate(tabName(routes::OnCall));
}

bool HomeController::openObserve(const QString& route) {
    return m_root && m_root->navigation()->navigate(tabName(routes::Observe), route);
}

bool HomeController::openSetup() {
    return m_root && m_root->navigation()->navigate(tabName(routes::You), tabName(routes::Setup));
}

void HomeController::activateAttention(const QString& id) {
    // The ids are those of the attention rows; any other id does nothing.
    if (id == QLatin1String("setup"))
        openSetup();
    else if (id == QLatin1String("incidents"))
        openTopIncident();
    else if (id == QLatin1String("uptime"))
        openObserve(tabName(routes::Status));
}

void HomeController::retry() {
    // Unlike refresh(), this does not touch the refreshing flag.
    if (m_root)
        m_root->refresh()->refreshNow();
}

void HomeController::refresh() {
    // While a pull is running, a second pull is ignored.
    if (!m_root || m_refreshing)
        return;
    setRefreshing(true);
    core::runDetached(pullRefresh());
}

QCoro::Task<> HomeController::pullRefresh() {
    QCoro::Task<> refresh = m_root->refresh()->refresh();
    try {
        co_await core::guarded(m_lifetime.alive(), std::move(refresh));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        // Shows as the workspace error.
    }
    setRefreshing(false);
}

void HomeController::setRefreshing(bool refreshing) {
    // The signal fires only on a real change.
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}

} // namespace tollvane::incidents::home
