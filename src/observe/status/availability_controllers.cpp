/*
 * Three QML controllers for the status area, all reading from the application context.
 * StatusController republishes the context's uptime checks whenever they change or the search or
 * filter changes, and fetches status pages once on start and again after each workspace change.
 * UptimeDetailController and CascadesController each fetch from the client in a coroutine tagged
 * with a sequence number and the session scope. An answer is applied only if both still match, so
 * a late answer from an older request or another workspace is dropped. Every await goes through
 * core::guarded with the Lifetime's alive token, and on OwnerGone the coroutine returns without
 * touching any member.
 */
#include "availability_controllers.h"

#include <action_runner.h>
#include <app_context.h>
#include <navigation_routes.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QSet>

namespace tollvane::observe::status {

namespace {
// Trims before both the check and the copy; whitespace-only text or a missing clipboard copies
// nothing and returns false.
bool copyToClipboard(const QString& text) {
    const QString trimmed = text.trimmed();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (trimmed.isEmpty() || !clipboard)
        return false;
    clipboard->setText(trimmed);
    return true;
}
} // namespace

// --- StatusController

StatusController::StatusController(QObject* parent)
    : StatusController(core::AppContext::instance(), parent) {}

// The role names fix the column order that every appended row must follow. Without a context
// nothing is connected and no publish runs, so both lists stay empty.
StatusController::StatusController(core::AppContext* root, QObject* parent)
    : QObject(parent)
    , m_root(root)
    , m_checks({"key", "name", "url", "status"})
    , m_pages({"key", "pageTitle", "pageAddress", "pageBadge"}) {
    if (!root)
        return;
    connect(root->checks(), &core::UptimeChecksState::checksChanged, this, &StatusController::publish);
    // The pages are cleared at once, but a new load starts only after start() and while signed in;
    // a screen not yet shown loads on its own start().
    connect(root->session(), &core::SessionState::selectedOrgChanged, this, [this] {
        m_pages.clear();
        if (m_started && m_root->session()->signedIn())
            core::runDetached(loadPages(m_root->session()->scope()));
    });
    // Fills counts and rows from the checks the context already holds, since checksChanged fires
    // only on later changes.
    publish();
}

StatusController::~StatusController() = default;

void StatusController::setSearch(const QString& search) {
    if (search == m_search)
        return;
    m_search = search;
    emit filterChanged();
    publish();
}

void StatusController::setFilter(const QString& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit filterChanged();
    publish();
}

// A context that has gone (null QPointer) publishes empty rows and zero counts. Counts are taken
// over all checks and rows over the filtered ones only, so title, up, down and total ignore the
// search and filter.
void StatusController::publish() {
    const QList<client::UptimeCheck> checks =
        m_root ? m_root->checks()->checks() : QList<client::UptimeCheck>();
    m_counts = checkCounts(checks);
    QList<ui::RowListModel::Row> rows;
    for (int i : filterChecks(checks, m_filter, m_search)) {
        const auto& check = checks.at(i);
        rows.append({check.id, check.name, check.url, check.status});
    }
    m_checks.setRows(std::move(rows));
    emit checksChanged();
}

// m_started is set before the load, so a second start() does nothing.
void StatusController::start() {
    if (m_started || !m_root)
        return;
    m_started = true;
    core::runDetached(loadPages(m_root->session()->scope()));
}

// Only the scope is checked, not a sequence, so two loads for the same workspace both apply and
// the last to finish wins. A failed call yields an empty list that still replaces the rows and
// emits pagesLoaded.
QCoro::Task<> StatusController::loadPages(quint64 scope) {
    QList<client::StatusPage> pages;
    try {
        pages = co_await core::guarded(m_lifetime.alive(), m_root->client().listStatusPages());
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        pages.clear(); // left out silently
    }
    // Checked after the await because the context may have been destroyed while the call was
    // pending.
    if (!m_root || scope != m_root->session()->scope())
        co_return;
    QList<ui::RowListModel::Row> rows;
    for (const auto& page : pages)
        rows.append({page.id, page.title, statusPageAddress(page), statusPageBadge(page)});
    m_pages.setRows(std::move(rows));
    emit pagesLoaded();
}

// m_refreshing blocks a second pull until pullRefresh clears it.
void StatusController::refresh() {
    if (!m_root || m_refreshing)
        return;
    m_refreshing = true;
    emit refreshingChanged();
    core::runDetached(pullRefresh());
}

QCoro::Task<> StatusController::pullRefresh() {
    QCoro::Task<> refresh = m_root->refresh()->refresh();
    try {
        co_await core::guarded(m_lifetime.alive(), std::move(refresh));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        // Shows as the workspace error.
    }
    // Reached on success and on failure alike, so the flag clears unless the owner has gone.
    m_refreshing = false;
    emit refreshingChanged();
}

// Looks the id up among the checks the context holds now; false when the context is gone or the id
// is unknown, otherwise the result of the navigation push.
bool StatusController::openCheck(const QString& id) {
    if (!m_root)
        return false;
    for (const auto& check : m_root->checks()->checks()) {
        if (check.id == id) {
            return m_root->navigation()->push(QString::fromLatin1(core::routes::UptimeDetail),
                                              {{QStringLiteral("checkId"), check.id},
                                               {QStringLiteral("name"), check.name},
                                               {QStringLiteral("url"), check.url},
                                               {QStringLiteral("state"), check.status}});
        }
    }
    return false;
}

// --- UptimeDetailController

UptimeDetailController::UptimeDetailController(QObject* parent)
    : UptimeDetailController(core::AppContext::instance(), parent) {}

// Nothing is connected here; loading starts only when a check id is set.
UptimeDetailController::UptimeDetailController(core::AppContext* root, QObject* parent)
    : QObject(parent)
    , m_root(root)
    , m_rows({"key", "ok", "line", "failure", "traceId"}) {}

UptimeDetailController::~UptimeDetailController() = default;

// The previous check's availability and runs are dropped and published empty before the reload, so
// they never show under the new id.
void UptimeDetailController::setCheckId(const QString& id) {
    if (id == m_checkId)
        return;
    m_checkId = id;
    m_availability.reset();
    m_results.clear();
    publish();
    emit checkChanged();
    reload();
}

void UptimeDetailController::setFilter(const QString& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    publish();
}

// Incrementing m_sequence makes every load still in flight stale; an empty id starts none.
void UptimeDetailController::reload() {
    if (!m_root || m_checkId.isEmpty())
        return;
    core::runDetached(runLoad(++m_sequence, m_root->session()->scope(), m_checkId));
}

void UptimeDetailController::refresh() {
    m_refreshing = true;
    emit loadingChanged();
    reload();
}

// The id is taken by value so the coroutine keeps its own copy across the suspension.
QCoro::Task<> UptimeDetailController::runLoad(quint64 sequence, quint64 scope, QString id) {
    // m_loading starts true, so the first load emits nothing here.
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }
    if (!m_error.isEmpty()) {
        m_error.clear();
        emit errorChanged();
    }
    std::optional<client::UptimeCheckDetail> detail;
    QString failure;
    try {
        detail = co_await core::guarded(m_lifetime.alive(), m_root->client().getUptimeCheckDetail(id));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        failure = core::ActionRunner::messageOf(std::current_exception(),
                                                QStringLiteral("Could not load probe runs."));
    }
    // A stale answer leaves the loading flags alone for the newer load to clear.
    if (sequence != m_sequence || !m_root || scope != m_root->session()->scope())
        co_return;
    if (detail) {
        // Read from the raw JSON: a missing, null or non-numeric value resets the availability to
        // none, which the badge shows as "–".
        const QJsonValue pct = detail->raw.value(QStringLiteral("uptimePct90d"));
        if (pct.isDouble())
            m_availability = pct.toDouble();
        else
            m_availability.reset();
        // Parsed results are used only when the raw "results" value is an array; otherwise the
        // list is empty.
        m_results = detail->raw.value(QStringLiteral("results")).isArray() ? detail->results
                                                                           : QList<client::ProbeResult>();
    } else {
        // A failed call clears the runs but keeps the availability from the previous answer.
        m_results.clear();
    }
    publish();
    // A successful load sets the error back to empty; the signal fires only on a real change.
    if (failure != m_error) {
        m_error = failure;
        emit errorChanged();
    }
    m_loading = false;
    m_refreshing = false;
    emit loadingChanged();
    emit loaded();
}

// Counts cover all results, shownCount every filtered result, while the rows stop at SHOWN_PROBES,
// so shownCount can exceed the row count. Each row's key is the result's index in m_results, which
// stays unique even when runs repeat.
void UptimeDetailController::publish() {
    m_counts = probeCounts(m_results);
    const QList<int> kept = filterProbes(m_results, m_filter);
    m_shownCount = static_cast<int>(kept.size());
    QList<ui::RowListModel::Row> rows;
    for (int i : kept) {
        if (rows.size() >= SHOWN_PROBES)
            break;
        const auto& result = m_results.at(i);
        QString line = formatTimingWaterfall(result);
        // A non-empty region is prefixed, e.g. "eu · DNS 3ms · TTFB 40ms".
        if (result.region && !result.region->isEmpty())
            line = *result.region + QStringLiteral(" · ") + line;
        rows.append({QString::number(i), result.ok, line, result.error.value_or(QString()),
                     result.traceId.value_or(QString())});
    }
    m_rows.setRows(std::move(rows));
    emit detailChanged();
}

bool UptimeDetailController::copyTraceId(const QString& traceId) {
    if (!copyToClipboard(traceId))
        return false;
    // The untrimmed id is stored although the clipboard got the trimmed text.
    m_copiedTraceId = traceId;
    emit copiedChanged();
    return true;
}

// --- CascadesController

CascadesController::CascadesController(QObject* parent)
    : CascadesController(core::AppContext::instance(), parent) {}

CascadesController::CascadesController(core::AppContext* root, QObject* parent)
    : QObject(parent)
    , m_root(root)
    , m_rows({"key", "title", "summary", "status"}) {
    if (!root)
        return;
    // The old workspace's cascades are emptied and published at once; the new ones load only while
    // signed in.
    connect(root->session(), &core::SessionState::selectedOrgChanged, this, [this] {
        m_cascades.clear();
        publish();
        if (m_root->session()->signedIn())
            reload();
    });
}

CascadesController::~CascadesController() = default;

void CascadesController::setSearch(const QString& search) {
    if (search == m_search)
        return;
    m_search = search;
    emit filterChanged();
    publish();
}

void CascadesController::setFilter(const QString& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit filterChanged();
    publish();
}

// No start guard: each call starts a new load and makes older ones stale.
void CascadesController::reload() {
    if (!m_root)
        return;
    core::runDetached(runLoad(++m_sequence, m_root->session()->scope()));
}

void CascadesController::refresh() {
    m_refreshing = true;
    emit loadingChanged();
    reload();
}

QCoro::Task<> CascadesController::runLoad(quint64 sequence, quint64 scope) {
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }
    if (!m_error.isEmpty()) {
        m_error.clear();
        emit errorChanged();
    }
    std::optional<QList<client::AlertCascade>> cascades;
    QString failure;
    try {
        cascades = co_await core::guarded(m_lifetime.alive(), m_root->client().listAlertCascades(24));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        failure = core::ActionRunner::messageOf(std::current_exception(),
                                                QStringLiteral("Could not load cascades. Pull to retry."));
    }
    if (sequence != m_sequence || !m_root || scope != m_root->session()->scope())
        co_return;
    // A failed call replaces the list with an empty one, with the error set below.
    m_cascades = cascades.value_or(QList<client::AlertCascade>());
    publish();
    if (failure != m_error) {
        m_error = failure;
        emit errorChanged();
    }
    m_loading = false;
    m_refreshing = false;
    emit loadingChanged();
    emit loaded();
}

// Repeated ids get numbered suffixes, skipping keys already taken: ids "a#2", "a", "a" give "a#2",
// "a", "a#3". Keys are built over the filtered rows only, so a row's key can change with the
// search or filter.
void CascadesController::publish() {
    QList<ui::RowListModel::Row> rows;
    QSet<QString> keys;
    for (int i : filterCascades(m_cascades, m_filter, m_search)) {
        const auto& cascade = m_cascades.at(i);
        QString key = cascade.id;
        for (int n = 2; keys.contains(key); ++n)
            key = cascade.id + QLatin1Char('#') + QString::number(n);
        keys.insert(key);
        rows.append({key, cascade.title, cascade.summary, cascade.status});
    }
    m_rows.setRows(std::move(rows));
}

void CascadesController::toggleExpanded(const QString& key) {
    // Pressing the expanded key again collapses it; publish never clears the key, so it can name a
    // row that is filtered out.
    m_expandedKey = m_expandedKey == key ? QString() : key;
    emit expandedChanged();
}

// False when the context is gone, otherwise the result of the navigation push.
bool CascadesController::openAlertsSlos() {
    return m_root && m_root->navigation()->push(QString::fromLatin1(core::routes::AlertsSlos));
}

bool CascadesController::openLogs() {
    return m_root && m_root->navigation()->push(QString::fromLatin1(core::routes::Logs));
}

} // namespace tollvane::observe::status
