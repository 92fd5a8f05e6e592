/*
 * Ties the inbox screen to the application context. Rows come from a filter proxy over the
 * context's feed model, while selection, role and refresh belong to the context; the controller
 * adds the search text, layout widths, a refresh flag and the acknowledgement actions. The proxy's
 * row signals are merged into one queued rowsChanged and selectedRowChanged, and derived texts
 * such as the bulk count and the empty state are computed again on every read. Acknowledgements
 * run on m_actions under the key "ack" or "bulkAck", so the busy key tells which one is in flight.
 * Without a root, readers return their empty or read-only values and the actions reach nothing.
 */
#include "inbox_controller.h"

#include "inbox_rules.h"

#include <app_context.h>
#include <layout.h>
#include <lifetime.h>
#include <navigation_routes.h>

#include <QCoroTask>

namespace tollvane::incidents {

using core::AppContext;

namespace {

// bulkInFlight compares the runner's busy key with BULK_ACK_KEY. Both kinds of acknowledgement
// share the one runner.
const char QUICK_ACK_KEY[] = "ack";
const char BULK_ACK_KEY[] = "bulkAck";

// Each acknowledgement of a bulk run fails on its own, silently.
QCoro::Task<> ignoringFailure(QCoro::Task<> call) {
    // Swallowing each failure lets the bulk loop await every call after one has thrown. Without
    // it, the first exception would abandon the remaining awaits and skip the refresh.
    try {
        co_await std::move(call);
    } catch (...) {
    }
}

} // namespace

// When no context has been installed, the controller is rootless.
InboxController::InboxController(QObject* parent) : InboxController(AppContext::instance(), parent) {}

InboxController::InboxController(AppContext* root, QObject* parent) : QObject(parent), m_root(root) {
    // A rootless controller connects nothing and stays at its empty values.
    if (!m_root)
        return;
    // The proxy gets the feed model and the current kind filter here. The lambda below keeps the
    // kind in step afterwards.
    m_rows.setFeed(m_root->feed()->model());
    m_rows.setKind(m_root->feed()->kindFilter());
    connect(m_root->feed(), &core::IncidentFeed::kindFilterChanged, this,
            [this] { m_rows.setKind(m_root->feed()->kindFilter()); });
    // Any change of the visible rows may change the bulk count, the empty state or the selected row.
    // A refresh or a new search reaches the proxy as many runs of rows, and the bulk count walks
    // every visible row: the readers hear of it once, after the change.
    connect(&m_rows, &QAbstractItemModel::rowsInserted, this, &InboxController::notifyRowsChanged);
    connect(&m_rows, &QAbstractItemModel::rowsRemoved, this, &InboxController::notifyRowsChanged);
    connect(&m_rows, &QAbstractItemModel::rowsMoved, this, &InboxController::notifyRowsChanged);
    connect(&m_rows, &QAbstractItemModel::modelReset, this, &InboxController::notifyRowsChanged);
    connect(&m_rows, &QAbstractItemModel::layoutChanged, this, &InboxController::notifyRowsChanged);
    connect(&m_rows, &QAbstractItemModel::dataChanged, this, &InboxController::notifyRowsChanged);
    // The selected row is derived from the key, so both signals fire.
    connect(m_root->selection(), &core::IncidentSelection::selectedKeyChanged, this, [this] {
        emit selectedKeyChanged();
        emit selectedRowChanged();
    });
    // A role change flips readOnly, and showBulk depends on readOnly, so rowsChanged fires as
    // well.
    connect(m_root->session(), &core::SessionState::userRoleChanged, this, &InboxController::readOnlyChanged);
    connect(m_root->session(), &core::SessionState::userRoleChanged, this, &InboxController::rowsChanged);
    connect(m_root->feed(), &core::IncidentFeed::onCallNowChanged, this, &InboxController::onCallChanged);
    // Only a change of bulkInFlight() matters to readers. A quick acknowledge moves the busy key
    // from empty to "ack" and back without changing it, so m_bulkShown suppresses the emission in
    // that case.
    connect(&m_actions, &core::ActionRunner::busyKeyChanged, this, [this] {
        if (bulkInFlight() == m_bulkShown)
            return;
        m_bulkShown = bulkInFlight();
        emit rowsChanged();
    });
}

void InboxController::setWindowWidth(double width) {
    if (qFuzzyCompare(m_windowWidth, width))
        return;
    m_windowWidth = width;
    emit layoutChanged();
}

void InboxController::setAvailableWidth(double width) {
    if (qFuzzyCompare(m_availableWidth, width))
        return;
    m_availableWidth = width;
    emit layoutChanged();
}

bool InboxController::split() const {
    return useSplitPaneLayout(m_windowWidth);
}

// Split layout takes the smaller of the tab's width and the tier's pane limit. With a limit of
// 400, a 900-wide tab gives 400.
double InboxController::masterWidth() const {
    if (!split())
        return m_availableWidth;
    const int limit = masterPaneMaxWidth(ui::contentMaxWidthForTier(ui::layoutTier(m_windowWidth)));
    return std::min<double>(m_availableWidth, limit);
}

// The first notification sets the flag and queues one emission for a later turn of the event loop.
// Further notifications before that turn are dropped, so a reset followed by many inserts yields
// one rowsChanged. The flag is cleared before emitting, so changes caused by the readers schedule
// a fresh round.
void InboxController::notifyRowsChanged() {
    if (m_rowsChangePending)
        return;
    m_rowsChangePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rowsChangePending = false;
            emit rowsChanged();
            emit selectedRowChanged();
        },
        Qt::QueuedConnection);
}

// Emits at once rather than waiting for the queued round. The proxy's own row signals will still
// queue one more.
void InboxController::setSearchText(const QString& text) {
    if (text == m_searchText)
        return;
    m_searchText = text;
    m_rows.setSearch(text);
    emit searchTextChanged();
    emit rowsChanged();
    emit selectedRowChanged();
}

// Walks every visible row and maps it through the proxy to its feed index. This runs on every read
// of the count, showBulk and bulkText.
int InboxController::bulkEligibleCount() const {
    if (!m_root)
        return 0;
    const auto* feed = m_root->feed()->model();
    int eligible = 0;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const int sourceRow = m_rows.mapToSource(m_rows.index(row, 0)).row();
        eligible += isBulkEligible(feed->incidents().at(sourceRow));
    }
    return eligible;
}

bool InboxController::showBulk() const {
    return showBulkButton(bulkEligibleCount(), readOnly());
}

bool InboxController::bulkInFlight() const {
    return m_actions.busyKey() == QLatin1String(BULK_ACK_KEY);
}

QString InboxController::bulkText() const {
    return bulkButtonText(bulkEligibleCount(), bulkInFlight());
}

// The argument is whether the whole feed is empty, not the filtered rows, so a search that hides
// every row gets the other text. Without a root, the feed counts as empty.
QString InboxController::emptyTitle() const {
    return emptyStateText(!m_root || m_root->feed()->incidents().isEmpty()).title;
}

QString InboxController::emptySubtitle() const {
    return emptyStateText(!m_root || m_root->feed()->incidents().isEmpty()).subtitle;
}

QString InboxController::selectedKey() const {
    return m_root ? m_root->selection()->selectedKey() : QString();
}

// Returns -1 when no key is selected; otherwise it returns whatever rowOfKey gives.
int InboxController::selectedRow() const {
    const QString key = selectedKey();
    return key.isEmpty() ? -1 : m_rows.rowOfKey(key);
}

bool InboxController::readOnly() const {
    return !m_root || m_root->session()->readOnly();
}

QString InboxController::onCallText() const {
    return m_root ? onCallRespondersText(m_root->feed()->activeResponders()) : QString();
}

// Only incidents visible under the current search and kind filter are found. A key hidden by the
// filter yields none, so canAcknowledge, titleOf and needsConfirmation answer false or empty for
// it.
std::optional<client::IncidentSummary> InboxController::visibleIncident(const QString& key) const {
    const int row = m_rows.rowOfKey(key);
    if (!m_root || row < 0)
        return std::nullopt;
    return m_root->feed()->incidents().at(m_rows.mapToSource(m_rows.index(row, 0)).row());
}

bool InboxController::canAcknowledge(const QString& key) const {
    const auto incident = visibleIncident(key);
    return incident && incident->canAcknowledge && !readOnly();
}

QString InboxController::titleOf(const QString& key) const {
    const auto incident = visibleIncident(key);
    return incident ? incident->title : QString();
}

void InboxController::openOnCall() {
    if (m_root)
        m_root->navigation()->selectTab(QString::fromLatin1(core::routes::OnCall));
}

void InboxController::openDeclare() {
    if (m_root && !readOnly())
        m_root->navigation()->navigateIncidentsScreen(QString::fromLatin1(core::routes::Declare));
}

// Only the exact lowercase severity "critical" asks first.
bool InboxController::needsConfirmation(const QString& key) const {
    const auto incident = visibleIncident(key);
    return incident && incident->severity == QLatin1String("critical");
}

void InboxController::quickAcknowledge(const QString& key) {
    core::runDetached(quickAcknowledgeTask(key));
}

// Eligibility is checked again when the task runs, since the row, the role or the feed may have
// changed after the press.
QCoro::Task<> InboxController::quickAcknowledgeTask(QString key) {
    const auto incident = visibleIncident(key);
    if (!incident || readOnly() || !incident->canAcknowledge)
        co_return;
    // The work touches the root only: the screen may go while it runs.
    QPointer<AppContext> root = m_root;
    const QString kind = incident->kind;
    const QString id = incident->id;
    // After the call, whether it failed or not, the refresh is started detached. The runner's run
    // therefore ends once the acknowledgement is answered, not when the refresh ends.
    core::ActionRunner::Work work = [root, kind, id](core::ActionRun) -> QCoro::Task<> {
        try {
            co_await root->client().acknowledgeIncident(kind, id);
        } catch (...) {
            // Silent: the refresh below shows the true state.
        }
        if (root)
            core::runDetached(root->refreshAfterAction(kind, id));
    };
    // While any acknowledgement holds the runner, this run does not navigate the work; the bool
    // result is not used.
    QCoro::Task<bool> run = m_actions.runAndWait(QString::fromLatin1(QUICK_ACK_KEY), std::move(work));
    co_await std::move(run);
}

void InboxController::bulkAcknowledge() {
    core::runDetached(bulkAcknowledgeTask());
}

// Copies the eligible incidents in visible order, so later changes of the feed leave the list as
// it was.
QList<client::IncidentSummary> InboxController::bulkEligibleRows() const {
    QList<client::IncidentSummary> eligible;
    if (!m_root)
        return eligible;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const auto& incident = m_root->feed()->incidents().at(m_rows.mapToSource(m_rows.index(row, 0)).row());
        if (isBulkEligible(incident))
            eligible.append(incident);
    }
    return eligible;
}

// Keeps a copy for the next bulkAcknowledgeTask. The count may be 0.
int InboxController::prepareBulk() {
    m_bulkPrepared = bulkEligibleRows();
    return static_cast<int>(m_bulkPrepared->size());
}

void InboxController::cancelBulk() {
    m_bulkPrepared.reset();
}

// Clearing the prepared list at the start means each preparation serves at most one press, even
// when the task returns early.
QCoro::Task<> InboxController::bulkAcknowledgeTask() {
    const std::optional<QList<client::IncidentSummary>> prepared =
        std::exchange(m_bulkPrepared, std::nullopt);
    if (!m_root || readOnly())
        co_return;
    const QList<client::IncidentSummary> eligible = prepared ? *prepared : bulkEligibleRows();
    // Without a preparation, at least two eligible rows are needed. A prepared list of one row is
    // still sent, while an unprepared single row sends nothing.
    if (eligible.size() < 2 && !prepared)
        co_return;
    if (eligible.isEmpty())
        co_return;

    // The work touches the root only: the screen may go while it runs.
    QPointer<AppContext> root = m_root;
    // The refresh is awaited inside the work, so the busy key stays "bulkAck" and bulkInFlight
    // stays true until the refresh has ended.
    core::ActionRunner::Work work = [root, eligible](core::ActionRun) -> QCoro::Task<> {
        // All requests leave together.
        std::vector<QCoro::Task<>> calls;
        calls.reserve(eligible.size());
        for (const auto& incident : eligible)
            calls.push_back(ignoringFailure(root->client().acknowledgeIncident(incident.kind, incident.id)));
        for (auto& call : calls)
            co_await std::move(call);
        if (root)
            co_await root->refresh()->refresh();
    };
    QCoro::Task<bool> run = m_actions.runAndWait(QString::fromLatin1(BULK_ACK_KEY), std::move(work));
    co_await std::move(run);
}

void InboxController::refresh() {
    core::runDetached(refreshTask());
}

QCoro::Task<> InboxController::refreshTask() {
    // The flag makes a second request a no-op while one is running.
    if (!m_root || m_refreshing)
        co_return;
    setRefreshing(true);
    QCoro::Task<> refresh = m_root->refresh()->refresh();
    try {
        // If the controller goes while waiting, guarded throws OwnerGone and the task returns
        // without touching members. Any other failure still clears the flag below.
        co_await core::guarded(m_lifetime.alive(), std::move(refresh));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        // A failed refresh shows in the workspace error, not here.
    }
    setRefreshing(false);
}

void InboxController::setRefreshing(bool refreshing) {
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}

QString InboxController::moveSelection(int delta) {
    const int count = m_rows.rowCount();
    if (!m_root || count == 0)
        return {};
    const int current = selectedRow();
    // With 5 rows, selected row 3 and delta +4, clamp(7, 0, 4) gives row 4. With no visible
    // selection, the target is row 0 whatever the delta is.
    const int target = current < 0 ? 0 : std::clamp(current + delta, 0, count - 1);
    const QString key = m_rows.keyAt(target);
    // selectKey is called only for a different key, which avoids a needless selection change.
    if (key != selectedKey())
        m_root->selection()->selectKey(key);
    return key;
}

void InboxController::autoSelect() {
    if (!m_root || m_root->selection()->selectedIncident())
        return;
    // Selection changes only when incidentToAutoSelect yields a key.
    if (const auto key = incidentToAutoSelect(m_root->feed()->incidents()))
        m_root->selection()->selectKey(*key);
}

} // namespace tollvane::incidents
