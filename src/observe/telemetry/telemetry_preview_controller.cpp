/*
 * Drives one logs or traces preview on top of the shared application context. Session and
 * incident-selection signals feed followScope() or workspaceChanged(). start() and prepare() load
 * the query limits and environment list. followScope() turns route parameters and the locked
 * incident into an environment and service, and search() starts runSearch() only when the request
 * key changed. Answers go through applyFilter() into the items model. Two sequence counters
 * discard answers from superseded loads, and the lifetime guard ends pending coroutines once the
 * controller is gone.
 */
#include "telemetry_preview_controller.h"

#include <action_runner.h>
#include <app_context.h>
#include <navigation_routes.h>

#include <QClipboard>
#include <QGuiApplication>

namespace tollvane::observe::telemetry {

namespace obs = core::observe;

namespace {
// Order matters: applyFilter() builds each row's values in exactly this order, and the first value
// is the key the items model reads.
const QByteArrayList kRoles = {"key",     "ts",        "severity",   "preview",    "message",    "shortened",
                               "traceId", "operation", "durationMs", "errorCount", "barPercent", "tone"};

// A missing, invalid or null entry gives nullopt. Any other value is converted with toString(), so
// an empty string stays present.
std::optional<QString> paramOf(const QVariantMap& params, const char* key) {
    const QString name = QString::fromLatin1(key);
    if (!params.contains(name) || !params.value(name).isValid() || params.value(name).isNull())
        return std::nullopt;
    return params.value(name).toString();
}
} // namespace

TelemetryPreviewController::TelemetryPreviewController(QObject* parent)
    : TelemetryPreviewController(core::AppContext::instance(), parent) {}

TelemetryPreviewController::TelemetryPreviewController(core::AppContext* root, QObject* parent)
    : QObject(parent)
    , m_items(kRoles) {
    attach(root);
}

TelemetryPreviewController::~TelemetryPreviewController() = default;

// Organization and sign-in changes reset the whole preview. Incident selection only matters while
// the preview is locked to the incident.
void TelemetryPreviewController::attach(core::AppContext* root) {
    m_root = root;
    if (!root)
        return;
    connect(root->session(), &core::SessionState::selectedOrgChanged, this,
            &TelemetryPreviewController::workspaceChanged);
    connect(root->session(), &core::SessionState::signedInChanged, this,
            &TelemetryPreviewController::workspaceChanged);
    connect(root->selection(), &core::IncidentSelection::selectedIncidentChanged, this, [this] {
        if (m_lock)
            followScope();
    });
}

void TelemetryPreviewController::setKind(const QString& kind) {
    // Any kind other than "traces" is stored as "logs". keptChanged is emitted because summary and
    // emptyText read the kind.
    const QString next = kind == QLatin1String("traces") ? kind : QStringLiteral("logs");
    if (next == m_kind)
        return;
    m_kind = next;
    emit kindChanged();
    emit keptChanged();
}

void TelemetryPreviewController::setLockToIncident(bool lock) {
    if (lock == m_lock)
        return;
    m_lock = lock;
    emit inputsChanged();
    followScope();
}

void TelemetryPreviewController::setRouteParams(const QVariantMap& params) {
    if (params == m_routeParams)
        return;
    m_routeParams = params;
    emit inputsChanged();
    followScope();
}

QString TelemetryPreviewController::env() const {
    return obs::resolveActiveEnvironment(m_chosenEnv, m_envs);
}

int TelemetryPreviewController::effectiveWindow() const {
    return obs::clampWindowMinutes(m_chosenWindow, m_limits, m_kind);
}

// Four presets of 15, 60, 360 and 1440 minutes, each labelled through labelRangeMinutes().
QVariantList TelemetryPreviewController::windowPresets() {
    QVariantList presets;
    for (int minutes : {15, 60, 360, 1440})
        presets.append(QVariantMap{{QStringLiteral("minutes"), minutes},
                                   {QStringLiteral("label"), obs::labelRangeMinutes(minutes)}});
    return presets;
}

void TelemetryPreviewController::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    emit filterChanged();
    applyFilter();
}

void TelemetryPreviewController::setFilter(const QString& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit filterChanged();
    applyFilter();
}

// Yields "Last <window label> · <scope label> · 12 matching" for 12 kept log lines, or "... · 12
// spans" for traces.
QString TelemetryPreviewController::summary() const {
    const QString head =
        QStringLiteral("Last %1 · %2 · %3").arg(windowLabel(), scopeLabel()).arg(m_kept.size());
    return head +
           (m_kind == QLatin1String("traces") ? QStringLiteral(" spans") : QStringLiteral(" matching"));
}

QString TelemetryPreviewController::emptyText() const {
    if (m_kind == QLatin1String("traces"))
        return QStringLiteral(
                   "No spans found in the last %1 for %2. Try widening the window or clearing filters.")
            .arg(windowLabel(), scopeLabel());
    return QStringLiteral(
               "No logs found in the last %1 for %2. Try widening the time range or clearing filters.")
        .arg(windowLabel(), scopeLabel());
}

obs::TailScopeInput TelemetryPreviewController::scopeInput() const {
    obs::TailScopeInput input;
    input.routeEnv = paramOf(m_routeParams, "env");
    input.routeService = paramOf(m_routeParams, "service");
    input.lockToIncident = m_lock;
    if (m_root) {
        if (const auto& incident = m_root->selection()->selectedIncident()) {
            input.incidentEnv = incident->environment;
            input.incidentService = incident->service;
        }
    }
    return input;
}

// m_chosenEnv is re-resolved against the known list. search() then does nothing until the
// environment list is known, or when the request key is unchanged.
void TelemetryPreviewController::followScope() {
    const obs::TailScopeInput input = scopeInput();
    const QString requested = obs::requestedEnvironment(input);
    m_chosenEnv = obs::followChosenEnvironment(m_chosenEnv, requested, m_envs);
    m_lastRequested = requested;
    m_service = obs::scopeService(input);
    emit scopeChanged();
    emit keptChanged();
    search();
}

// Runs once and needs a context. The default window comes from the workspace limits, before
// prepare() loads the rest.
void TelemetryPreviewController::start() {
    if (m_started || !m_root)
        return;
    m_started = true;
    m_limits = obs::workspaceLimits(m_root->session()->memberships(), m_root->session()->selectedOrg());
    m_chosenWindow = obs::defaultTailMinutes(m_limits, m_kind);
    emit windowChanged();
    core::runDetached(prepare(m_root->session()->scope()));
}

void TelemetryPreviewController::workspaceChanged() {
    // Bumping both counters makes any pending prepare() or runSearch() drop its answer when it
    // resumes.
    ++m_prepareSequence;
    ++m_searchSequence;
    m_envs.clear();
    m_envsKnown = false;
    m_envsFailed = false;
    m_searchedFor.clear();
    setLines({});
    m_spans.clear();
    m_expandedKey.clear();
    emit expandedChanged();
    // With the lists cleared, this empties the items model through the merge walk.
    applyFilter();
    setError({});
    if (!m_started || !m_root || !m_root->session()->signedIn())
        return;
    m_limits = obs::workspaceLimits(m_root->session()->memberships(), m_root->session()->selectedOrg());
    emit windowChanged();
    followScope();
    core::runDetached(prepare(m_root->session()->scope()));
}

// The sequence number is taken before the first await. An answer is applied only if no later
// prepare() started and the session scope is still the one passed in.
QCoro::Task<> TelemetryPreviewController::prepare(quint64 scope) {
    const quint64 sequence = ++m_prepareSequence;
    const core::Alive alive = m_lifetime.alive();
    setLoading(true);
    setError({});
    auto& service = m_root->client();
    // Both start before either is awaited.
    auto limitsTask = obs::loadQueryLimits(service, m_limits);
    auto envsTask = service.listEnvironments();
    std::optional<QStringList> names;
    QString failure;
    try {
        // An environment-list failure is kept as a message rather than thrown, so the limits are
        // still awaited and applied.
        names = co_await core::guarded(alive, std::move(envsTask));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        failure = core::ActionRunner::messageOf(std::current_exception(),
                                                QStringLiteral("Could not load environments."));
    }
    const obs::Limits limits = co_await core::guarded(alive, std::move(limitsTask));
    if (sequence != m_prepareSequence || !m_root || scope != m_root->session()->scope())
        co_return;
    m_limits = limits;
    emit windowChanged();
    // A failed list leaves m_envsKnown false, which keeps search() idle until reload() retries
    // prepare().
    if (!names) {
        m_envsFailed = true;
        setError(failure);
        setLoading(false);
        m_refreshing = false;
        emit loadingChanged();
        co_return;
    }
    m_envsFailed = false;
    // An empty environment list becomes the single entry "development".
    m_envs = names->isEmpty() ? QStringList{QStringLiteral("development")} : *names;
    m_envsKnown = true;
    followScope();
}

void TelemetryPreviewController::setWindow(int minutes) {
    if (minutes == m_chosenWindow)
        return;
    m_chosenWindow = minutes;
    emit windowChanged();
    emit keptChanged();
    search();
}

void TelemetryPreviewController::setEnv(const QString& env) {
    if (env == m_chosenEnv)
        return;
    m_chosenEnv = env;
    emit scopeChanged();
    emit keptChanged();
    search();
}

// Retry in three stages: start if never started, reload the environments if unknown, else force a
// new search by clearing the last request key.
void TelemetryPreviewController::reload() {
    if (!m_root)
        return;
    if (!m_started) {
        start();
        return;
    }
    if (!m_envsKnown) {
        core::runDetached(prepare(m_root->session()->scope()));
        return;
    }
    m_searchedFor.clear();
    search();
}

// m_refreshing is cleared by whichever answer comes next: a search answer or a failed environment
// list.
void TelemetryPreviewController::refresh() {
    m_refreshing = true;
    emit loadingChanged();
    reload();
}

void TelemetryPreviewController::search() {
    if (!m_envsKnown || !m_root)
        return;
    const int minutes = effectiveWindow();
    const QString environment = env();
    const std::optional<QString> service = m_service;
    // Example: 60 minutes, "production", service "api" gives "60|production|1|api". Without a
    // service it gives "60|production|0|". The flag keeps "no service" apart from an empty service
    // name.
    const QString wanted = QStringLiteral("%1|%2|%3|%4")
                               .arg(minutes)
                               .arg(environment, service ? QStringLiteral("1") : QStringLiteral("0"),
                                    service.value_or(QString()));
    if (wanted == m_searchedFor)
        return;
    m_searchedFor = wanted;
    core::runDetached(runSearch(++m_searchSequence, minutes, environment, service));
}

// Only one of lines or spans is filled, depending on the kind read when the search starts. The
// request limit also depends on that kind.
QCoro::Task<> TelemetryPreviewController::runSearch(quint64 sequence, int minutes, QString environment,
                                                    std::optional<QString> service) {
    setLoading(true);
    setError({});
    const core::Alive alive = m_lifetime.alive();
    client::TelemetryQuery query;
    query.minutes = minutes;
    query.env = environment;
    query.service = service;
    const bool traces = m_kind == QLatin1String("traces");
    query.limit = traces ? SPAN_REQUEST_LIMIT : LOG_REQUEST_LIMIT;
    std::optional<QList<client::LogLine>> lines;
    std::optional<QList<client::SpanSummary>> spans;
    QString failure;
    try {
        if (traces)
            spans = co_await core::guarded(alive, m_root->client().searchSpans(query));
        else
            lines = co_await core::guarded(alive, m_root->client().searchLogs(query));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        failure = core::ActionRunner::messageOf(std::current_exception(),
                                                traces ? QStringLiteral("Could not load traces.")
                                                       : QStringLiteral("Could not load logs."));
    }
    // Checked after the await, so a slower older answer never overwrites a newer one.
    if (sequence != m_searchSequence)
        co_return; // a newer search owns the screen
    // On failure both optionals are empty, so the list empties and the error text is shown
    // instead.
    setLines(lines.value_or(QList<client::LogLine>()));
    m_spans = spans.value_or(QList<client::SpanSummary>());
    applyFilter();
    setError(failure);
    setLoading(false);
    if (m_refreshing) {
        m_refreshing = false;
        emit loadingChanged();
    }
    emit searched();
}

// Same application path as a search answer, but without the sequence check and without setting an
// error.
void TelemetryPreviewController::applyLogLines(QList<client::LogLine> lines) {
    setLines(std::move(lines));
    applyFilter();
    setLoading(false);
}

void TelemetryPreviewController::applySpans(QList<client::SpanSummary> spans) {
    m_spans = std::move(spans);
    applyFilter();
    setLoading(false);
}

void TelemetryPreviewController::setLines(QList<client::LogLine> lines) {
    m_lines = std::move(lines);
    // Marks the cached log rows and search index for a rebuild on the next applyFilter(), so
    // filtering alone does not rebuild them.
    m_logRowsStale = true;
}

void TelemetryPreviewController::applyFilter() {
    QList<TelemetryItemsModel::Item> items;
    // Span rows are rebuilt on every filter because bar percentages depend on a scale taken from
    // the kept set.
    if (m_kind == QLatin1String("traces")) {
        m_kept = filterSpans(m_spans, m_filter, m_query);
        const double scale = durationScale(m_spans, m_kept);
        items.reserve(m_kept.size());
        for (int i : m_kept) {
            const client::SpanSummary& span = m_spans.at(i);
            // Each item's position is its index in the received list, which setItems() expects in
            // ascending order. The empty values fill the log-only roles so each row stays aligned
            // with kRoles.
            items.append({i,
                          {spanKey(i, span), QString(), QString(), QString(), QString(), false, span.traceId,
                           span.operation, span.durationMs, span.errorCount,
                           spanBarPercent(span.durationMs, scale), spanBarTone(span)}});
        }
    } else {
        if (m_logRowsStale) {
            m_logRows.clear();
            m_logRows.reserve(m_lines.size());
            for (int i = 0; i < m_lines.size(); ++i) {
                const client::LogLine& line = m_lines.at(i);
                m_logRows.append({logKey(i, line), line.ts, line.severity,
                                  formatLogMessagePreview(line.message), line.message,
                                  isShortened(line.message), QString(), QString(), 0, 0, 0, QString()});
            }
            m_logIndex = logSearchIndex(m_lines);
            m_logRowsStale = false;
        }
        // Filtering only picks indices. Log rows come from the cache built once per answer.
        m_kept = filterLogs(m_logIndex, m_filter, m_query);
        items.reserve(m_kept.size());
        for (int i : m_kept)
            items.append({i, m_logRows.at(i)});
    }
    m_items.setItems(std::move(items));
    emit keptChanged();
}

void TelemetryPreviewController::toggleExpanded(const QString& key) {
    // The same key collapses the item, while any other key replaces the expanded one.
    m_expandedKey = m_expandedKey == key ? QString() : key;
    emit expandedChanged();
}

QString TelemetryPreviewController::keyAt(int index) const {
    return m_items.keyAt(index);
}

int TelemetryPreviewController::indexOfKey(const QString& key) const {
    return m_items.indexOfKey(key);
}

// Returns false for blank text or when no clipboard is available.
bool TelemetryPreviewController::copyText(const QString& text) {
    const QString trimmed = text.trimmed();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (trimmed.isEmpty() || !clipboard)
        return false;
    clipboard->setText(trimmed);
    return true;
}

bool TelemetryPreviewController::copyExpanded() {
    // A model row maps to m_kept at the same index, since the model was filled from m_kept in
    // order. m_kept then gives the index in the received list.
    const int index = indexOfKey(m_expandedKey);
    if (index < 0)
        return false;
    if (m_kind == QLatin1String("traces"))
        return copyTraceId(m_spans.at(m_kept.at(index)).traceId);
    return copyText(logCopyText(m_lines.at(m_kept.at(index))));
}

bool TelemetryPreviewController::copyMessage(const QString& key) {
    const int index = indexOfKey(key);
    if (index < 0 || m_kind == QLatin1String("traces"))
        return false;
    return copyText(m_lines.at(m_kept.at(index)).message);
}

bool TelemetryPreviewController::copyLogLine(const QString& key) {
    const int index = indexOfKey(key);
    if (index < 0 || m_kind == QLatin1String("traces"))
        return false;
    return copyText(logCopyText(m_lines.at(m_kept.at(index))));
}

bool TelemetryPreviewController::copyTraceId(const QString& traceId) {
    if (!copyText(traceId))
        return false;
    // The copied trace ID is recorded only after the clipboard accepted it.
    m_copiedTraceId = traceId;
    emit copiedChanged();
    return true;
}

void TelemetryPreviewController::openRelatedLogs() {
    if (!m_root)
        return;
    // The service parameter is added only when the scope has one, so the Logs route sees the same
    // environment and service.
    QVariantMap params{{QStringLiteral("env"), env()}};
    if (m_service)
        params.insert(QStringLiteral("service"), *m_service);
    m_root->navigation()->push(QString::fromLatin1(core::routes::Logs), params);
}

// Signals fire only on an actual change, so repeated calls are cheap.
void TelemetryPreviewController::setLoading(bool loading) {
    if (loading == m_loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void TelemetryPreviewController::setError(const QString& error) {
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

} // namespace tollvane::observe::telemetry
