/*
 * Builds the You hub from the application context. readRoot gathers the email, selected
 * membership, role, setup, incident counts and down checks into HubInputs; summarizeHub turns them
 * into the profile texts and two row lists, and recompute loads those rows into the two row
 * models. Signals from the feed, checks and session only queue a recompute, so several changes in
 * one turn cost one rebuild. open finds a row of the current summary by id and navigates to it,
 * and refresh runs the context's workspace refresh detached, tied to this object's lifetime.
 */
#include "you_hub_controller.h"

#include <app_context.h>
#include <membership_role.h>

namespace tollvane::account::you {

namespace {

// Copies each HubRow into a model row in ROW_ROLES order; tab and route stay out of the model
// because open reads them from m_summary.
QList<ui::RowListModel::Row> rowsOf(const QList<HubRow>& rows) {
    QList<ui::RowListModel::Row> out;
    out.reserve(rows.size());
    for (const auto& row : rows)
        out.append(ui::RowListModel::Row{row.id, row.title, row.subtitle, row.badge, row.icon});
    return out;
}

// Column role names; their order must match the Row fields built in rowsOf.
const QByteArrayList ROW_ROLES{"itemId", "title", "subtitle", "badge", "iconName"};

} // namespace

YouHubController::YouHubController(QObject* parent)
    : YouHubController(core::AppContext::instance(), parent) {}

YouHubController::YouHubController(core::AppContext* root, QObject* parent)
    : QObject(parent)
    , m_root(root)
    , m_attention(ROW_ROLES)
    , m_tools(ROW_ROLES) {
    // Without a context the controller still builds once from default inputs, showing "Signed in"
    // and "No workspace selected".
    if (root) {
        connect(root->feed(), &core::IncidentFeed::countsChanged, this, &YouHubController::scheduleRecompute);
        connect(root->feed(), &core::IncidentFeed::setupChanged, this, &YouHubController::scheduleRecompute);
        connect(root->checks(), &core::UptimeChecksState::checksChanged, this,
                &YouHubController::scheduleRecompute);
        connect(root->session(), &core::SessionState::userEmailChanged, this,
                &YouHubController::scheduleRecompute);
        connect(root->session(), &core::SessionState::userRoleChanged, this,
                &YouHubController::scheduleRecompute);
        connect(root->session(), &core::SessionState::selectedOrgChanged, this,
                &YouHubController::scheduleRecompute);
        connect(root->session(), &core::SessionState::membershipsChanged, this,
                &YouHubController::scheduleRecompute);
    }
    // Runs directly, not queued, so the models hold rows as soon as the object exists.
    recompute();
}

YouHubController::~YouHubController() {
    // Ended before the members go; pullRefresh's guarded await is tied to this lifetime and
    // returns on OwnerGone.
    m_lifetime.end();
}

HubInputs YouHubController::readRoot() const {
    HubInputs inputs;
    // A context that is gone yields default inputs.
    if (!m_root)
        return inputs;
    const core::SessionState* session = m_root->session();
    inputs.email = session->userEmail();
    inputs.selected = core::findMembership(session->memberships(), session->selectedOrg());
    inputs.role = session->userRole();
    inputs.setup = m_root->feed()->setup();
    inputs.counts = m_root->feed()->counts();
    inputs.downChecks = m_root->checks()->downCount();
    return inputs;
}

// Several parts change in one refresh; the hub follows once per event-loop turn.
void YouHubController::scheduleRecompute() {
    // A second signal before the queued call runs is dropped; recompute clears the flag.
    if (m_recomputeQueued)
        return;
    m_recomputeQueued = true;
    QMetaObject::invokeMethod(this, &YouHubController::recompute, Qt::QueuedConnection);
}

void YouHubController::recompute() {
    // Cleared first, so a change raised during this rebuild queues another one.
    m_recomputeQueued = false;
    HubSummary next = summarizeHub(readRoot());
    // The models get new rows on every pass; profileChanged fires only when either profile text
    // differs.
    const bool profile =
        next.profileTitle != m_summary.profileTitle || next.profileSubtitle != m_summary.profileSubtitle;
    m_summary = std::move(next);
    m_attention.setRows(rowsOf(m_summary.attention));
    m_tools.setRows(rowsOf(m_summary.tools));
    if (profile)
        emit profileChanged();
}

bool YouHubController::open(const QString& rowId) {
    if (!m_root)
        return false;
    // Attention rows are searched before tools; the first matching id wins.
    for (const QList<HubRow>* rows : {&m_summary.attention, &m_summary.tools}) {
        for (const HubRow& row : *rows) {
            if (row.id != rowId)
                continue;
            core::NavigationModel* navigation = m_root->navigation();
            // An empty tab means the You stack: the push row opens You at Settings, while the
            // incidents row opens the Incidents tab at Inbox.
            return row.tab.isEmpty() ? navigation->navigate(QString::fromLatin1(core::routes::You), row.route)
                                     : navigation->navigate(row.tab, row.route);
        }
    }
    return false;
}

void YouHubController::refresh() {
    // A pull while one is running is ignored; the flag stays set until that one ends.
    if (!m_root || m_refreshing)
        return;
    setRefreshing(true);
    core::runDetached(pullRefresh());
}

QCoro::Task<> YouHubController::pullRefresh() {
    QCoro::Task<> refresh = m_root->refresh()->refresh();
    try {
        // If the controller was destroyed meanwhile, OwnerGone returns before setRefreshing
        // touches a dead object.
        co_await core::guarded(m_lifetime.alive(), std::move(refresh));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        // Shows as the workspace error.
    }
    setRefreshing(false);
}

void YouHubController::setRefreshing(bool refreshing) {
    // Emits only on an actual change.
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}

} // namespace tollvane::account::you
