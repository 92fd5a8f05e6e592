/*
 * Keeps the detail screen in step with the incident held by the app's selection. followRoot copies
 * the selected detail, resets the per-incident inputs and lists when the held key changes, and
 * starts the context loads when the key, service or environment change. Capabilities are worked
 * out from the held incident, the read-only session, the held-gone flag and the merge candidate
 * count, then published as a map that signals only on change. Lists live as plain members that the
 * publish methods copy into DetailListModel rows. Detached context loads drop their answers once
 * m_contextSequence has moved on, and template loads are tied to the session scope.
 */
#include "incident_detail_controller.h"

#include <app_context.h>
#include <formatters.h>
#include <link_trust.h>
#include <navigation_routes.h>
#include <vesperline_on_call_client.h>

#include <QDateTime>

namespace tollvane::incidents {

namespace {

// The fraction is cut by the cast: 1500.9 ms becomes 1970-01-01T00:00:01.500Z.
QString isoFromMs(double ms) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC).toString(Qt::ISODateWithMs);
}

// The task's value, or none when it failed.
template <class T> QCoro::Task<std::optional<T>> valueOrNone(QCoro::Task<T> task) {
    // Every exception is swallowed, so callers read a failure as "no data".
    try {
        co_return co_await std::move(task);
    } catch (...) {
    }
    co_return std::nullopt;
}

} // namespace

// The role names of each model must follow the order of the fields in its rows; the timeline rows,
// for example, are id, time, kind and text.
IncidentDetailController::IncidentDetailController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance())
    , m_timelineModel({"itemId", "time", "kind", "text"})
    , m_rolesModel({"itemId", "roleName", "assigneeEmail", "label"})
    , m_tasksModel({"itemId", "title", "done"})
    , m_recentChangesModel({"title", "subtitle"})
    , m_linksModel({"itemId", "severity", "title", "subtitle"})
    , m_similarModel({"itemId", "severity", "title", "subtitle"})
    , m_mergeModel({"itemId", "title", "severity"})
    , m_templatesModel({"itemId", "name", "subtitle"}) {
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this,
            &IncidentDetailController::busyActionChanged);
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this,
            &IncidentDetailController::errorMessageChanged);
    connect(&m_runner, &core::ActionRunner::successMessageChanged, this,
            &IncidentDetailController::successMessageChanged);
    // Without a root nothing is connected, and followRoot holds no incident.
    if (m_root) {
        connect(m_root->selection(), &core::IncidentSelection::detailChanged, this,
                &IncidentDetailController::followRoot);
        connect(m_root->selection(), &core::IncidentSelection::heldGoneChanged, this,
                &IncidentDetailController::updateCapabilities);
        connect(m_root->feed(), &core::IncidentFeed::incidentsReplaced, this, [this] {
            // Merge candidates are updated first because capabilities() counts m_mergeModel.
            updateMergeCandidates();
            updateCapabilities();
        });
        connect(m_root->session(), &core::SessionState::userRoleChanged, this,
                &IncidentDetailController::updateCapabilities);
    }
    // Seeded so the first publish compares against "0 tasks · 0 roles" and signals only on a real
    // change.
    m_tasksRolesLabel = tasksRolesLabel();
    followRoot();
    updateCapabilities();
}

IncidentDetailController::~IncidentDetailController() {
    // Ends m_lifetime, whose alive() tokens the context and template loads pass to core::guarded.
    m_lifetime.end();
}

// ---------------------------------------------------------------- held detail

void IncidentDetailController::followRoot() {
    std::optional<client::IncidentDetail> next;
    if (m_root)
        next = m_root->selection()->selectedDetail();
    // The key is empty when nothing is held.
    const QString nextKey = next ? next->incident.key() : QString();
    // The held detail is handed over again after every fetch, mostly unchanged.
    const bool same =
        next.has_value() == m_detail.has_value() && (!next || next->toJson() == m_detail->toJson());
    m_detail = std::move(next);
    // The reset happens only on a key change, so a refetched copy of the same incident keeps typed
    // inputs and lists.
    if (nextKey != m_heldKey) {
        m_heldKey = nextKey;
        resetForNewIncident();
    }
    QString signature;
    if (m_detail) {
        const auto& incident = m_detail->incident;
        // NUL separators keep the fields apart: key "a" with service "bc" differs from key "ab"
        // with service "c".
        signature = incident.key() + QChar(0) + incident.service + QChar(0) + incident.environment;
    }
    if (signature != m_contextSignature) {
        m_contextSignature = signature;
        // Answers of the loads for the previous signature are dropped.
        ++m_contextSequence;
        // With nothing held the sequence still moves on, which drops any load still pending.
        if (m_detail)
            loadContext();
    }
    // Identical detail skips the republishing and signals below.
    if (same)
        return;
    publishTimeline();
    updateMergeCandidates();
    emit detailChanged();
    updateCapabilities();
}

void IncidentDetailController::resetForNewIncident() {
    // Busy mark and messages go; answers of actions for the previous incident are dropped.
    m_runner.resetScope();
    setNoteText(QString());
    setPanel(QString());
    setBridgePanelOpen(false);
    setCommanderEmail(QString());
    setCommsMessage(QString());
    setCommsChannel(QStringLiteral("internal"));
    setNewTaskTitle(QString());
    setRoleName(QString());
    setRoleEmail(QString());
    // The lists belong to the previous incident: none of them may stand beside this one.
    m_roles.clear();
    m_tasks.clear();
    m_similar.clear();
    m_links.clear();
    m_recentChanges.clear();
    publishRoles();
    publishTasks();
    publishSimilar();
    publishLinks();
    publishRecentChanges();
    // The response plays belong to the workspace they were read for.
    if (m_root && m_templatesScope != m_root->session()->scope()) {
        m_templates.clear();
        m_templatesModel.clear();
    }
}

QVariantMap IncidentDetailController::incidentMap() const {
    return m_detail ? m_detail->incident.toJson().toVariantMap() : QVariantMap();
}

bool IncidentDetailController::declared() const {
    return m_detail && m_detail->incident.kind == QLatin1String("declared");
}

bool IncidentDetailController::readOnly() const {
    return m_root && m_root->session()->readOnly();
}

bool IncidentDetailController::heldGone() const {
    // Gives false when nothing is held, even if the selection reports the held incident as gone.
    return m_detail && m_root && m_root->selection()->heldGone();
}

bool IncidentDetailController::canAct() const {
    return m_detail && m_root && !readOnly() && !heldGone();
}

DetailCapabilities IncidentDetailController::capabilities() const {
    // Nothing held, no root, or a gone incident gives default capabilities.
    if (!m_detail || !m_root || heldGone())
        return {};
    // The merge count comes from m_mergeModel, so updateMergeCandidates must have run first.
    return detailCapabilities(m_detail->incident, readOnly(), appHandlersFor(m_detail->incident.kind),
                              m_mergeModel.count());
}

void IncidentDetailController::updateCapabilities() {
    if (const bool value = readOnly(); value != m_readOnly) {
        m_readOnly = value;
        emit readOnlyChanged();
    }
    if (const bool value = heldGone(); value != m_heldGone) {
        m_heldGone = value;
        // Nothing acts on an incident that left the feed: its panels close.
        if (m_heldGone) {
            setPanel(QString());
            setBridgePanelOpen(false);
        }
        emit heldGoneChanged();
    }
    const DetailCapabilities c = capabilities();
    // Besides DetailCapabilities, the map adds tasks, postmortem and runbook, worked out here.
    QVariantMap can{
        {QStringLiteral("acknowledge"), c.acknowledge},
        {QStringLiteral("resolve"), c.resolve},
        {QStringLiteral("addNote"), c.addNote},
        {QStringLiteral("snooze"), c.snooze},
        {QStringLiteral("escalate"), c.escalate},
        {QStringLiteral("reassign"), c.reassign},
        {QStringLiteral("changeSeverity"), c.changeSeverity},
        {QStringLiteral("responsePlay"), c.responsePlay},
        {QStringLiteral("stages"), c.stages},
        {QStringLiteral("merge"), c.merge},
        {QStringLiteral("comms"), c.comms},
        {QStringLiteral("stickyBar"), c.stickyBar},
        {QStringLiteral("tasks"), declared() && canAct()},
        {QStringLiteral("postmortem"), m_detail.has_value()},
        {QStringLiteral("runbook"),
         m_detail && runbookTarget(m_detail->links.runbookUrl).kind != RunbookTarget::Kind::None},
    };
    // An equal map emits no capabilitiesChanged.
    if (can == m_can)
        return;
    m_can = std::move(can);
    emit capabilitiesChanged();
}

QString IncidentDetailController::bridgeMode() const {
    if (!m_detail)
        return {};
    return incidents::bridgeMode(m_detail->incident.conferenceUrl, declared());
}

bool IncidentDetailController::snoozed() const {
    return m_detail && isSnoozed(m_detail->incident.snoozedUntil, QDateTime::currentMSecsSinceEpoch());
}

QString IncidentDetailController::snoozeLabel() const {
    if (!snoozed())
        return {};
    return QStringLiteral("SNOOZED UNTIL ") + ui::formatClockTime(*m_detail->incident.snoozedUntil);
}

QString IncidentDetailController::startedLabel() const {
    return m_detail ? ui::formatRelativeTime(m_detail->incident.startedAt) : QString();
}

QString IncidentDetailController::notePlaceholder() const {
    // Reads the cached m_can, so it follows the last updateCapabilities, not the live
    // capabilities.
    return m_can.value(QStringLiteral("addNote")).toBool()
               ? QStringLiteral("Timeline note or resolution summary (optional)")
               : QStringLiteral("Note (optional)");
}

// ---------------------------------------------------------------- inputs and panels

void IncidentDetailController::setInput(QString& member, const QString& value,
                                        void (IncidentDetailController::*changed)()) {
    // An unchanged value emits no signal.
    if (member == value)
        return;
    member = value;
    emit(this->*changed)();
}

void IncidentDetailController::setNoteText(const QString& value) {
    setInput(m_note, value, &IncidentDetailController::noteTextChanged);
}

void IncidentDetailController::setCommanderEmail(const QString& value) {
    setInput(m_commanderEmail, value, &IncidentDetailController::commanderEmailChanged);
}

void IncidentDetailController::setCommsMessage(const QString& value) {
    setInput(m_commsMessage, value, &IncidentDetailController::commsMessageChanged);
}

void IncidentDetailController::setCommsChannel(const QString& value) {
    static const QStringList channels{QStringLiteral("internal"), QStringLiteral("customers"),
                                      QStringLiteral("status_page")};
    // Any other channel is ignored without a signal.
    if (channels.contains(value))
        setInput(m_commsChannel, value, &IncidentDetailController::commsChannelChanged);
}

void IncidentDetailController::setNewTaskTitle(const QString& value) {
    setInput(m_newTask, value, &IncidentDetailController::newTaskTitleChanged);
}

void IncidentDetailController::setRoleName(const QString& value) {
    setInput(m_roleName, value, &IncidentDetailController::roleNameChanged);
    // canAssignRole is worked out again after each input change, with a signal only when it flips.
    if (canAssignRole() != m_canAssignRole) {
        m_canAssignRole = canAssignRole();
        emit canAssignRoleChanged();
    }
}

void IncidentDetailController::setRoleEmail(const QString& value) {
    setInput(m_roleEmail, value, &IncidentDetailController::roleEmailChanged);
    if (canAssignRole() != m_canAssignRole) {
        m_canAssignRole = canAssignRole();
        emit canAssignRoleChanged();
    }
}

void IncidentDetailController::setPanel(const QString& panel) {
    setInput(m_panel, panel, &IncidentDetailController::openPanelChanged);
}

void IncidentDetailController::setBridgePanelOpen(bool open) {
    if (m_bridgePanel == open)
        return;
    m_bridgePanel = open;
    emit bridgePanelOpenChanged();
}

void IncidentDetailController::setTemplatesLoading(bool loading) {
    if (m_templatesLoading == loading)
        return;
    m_templatesLoading = loading;
    emit templatesLoadingChanged();
}

// ---------------------------------------------------------------- lists

void IncidentDetailController::publishTimeline() {
    QList<DetailListModel::Row> rows;
    if (m_detail) {
        for (const auto& entry : m_detail->timeline) {
            QString text = entry.summary;
            // An actor that is missing or empty is left out. Otherwise it is appended after " · ".
            if (entry.actor && !entry.actor->isEmpty())
                text += QStringLiteral(" · ") + *entry.actor;
            // The kind is uppercased, so "ack" shows as "ACK".
            rows.append({entry.id, ui::formatClockTime(entry.ts), entry.kind.toUpper(), text});
        }
    }
    m_timelineModel.setItems(std::move(rows));
}

void IncidentDetailController::publishRoles() {
    QList<DetailListModel::Row> rows;
    for (const auto& role : m_roles)
        rows.append({role.id, role.roleName, role.assigneeEmail,
                     role.roleName + QStringLiteral(": ") + role.assigneeEmail});
    m_rolesModel.setItems(std::move(rows));
    // Roles and tasks share the label, so both publish methods update it.
    if (const QString label = tasksRolesLabel(); label != m_tasksRolesLabel) {
        m_tasksRolesLabel = label;
        emit tasksRolesLabelChanged();
    }
}

void IncidentDetailController::publishTasks() {
    QList<DetailListModel::Row> rows;
    for (const auto& task : m_tasks)
        rows.append({task.id, task.title, task.done});
    m_tasksModel.setItems(std::move(rows));
    if (const QString label = tasksRolesLabel(); label != m_tasksRolesLabel) {
        m_tasksRolesLabel = label;
        emit tasksRolesLabelChanged();
    }
}

QString IncidentDetailController::tasksRolesLabel() const {
    // There is no plural handling: 1 role shows as "1 roles".
    return QStringLiteral("Tasks & Roles (%1 tasks · %2 roles)").arg(m_tasks.size()).arg(m_roles.size());
}

void IncidentDetailController::publishRecentChanges() {
    QList<DetailListModel::Row> rows;
    for (const auto& change : m_recentChanges)
        rows.append({change.title, change.kind.toUpper() + QStringLiteral(" · ") +
                                       ui::formatRelativeTime(isoFromMs(change.atMs))});
    m_recentChangesModel.setItems(std::move(rows));
}

void IncidentDetailController::publishLinks() {
    QList<DetailListModel::Row> rows;
    for (const auto& link : m_links)
        rows.append({link.id, link.peerSeverity, link.peerTitle,
                     relationLabel(link.relation) + QStringLiteral(" · ") + link.peerStatus});
    m_linksModel.setItems(std::move(rows));
}

void IncidentDetailController::publishSimilar() {
    QList<DetailListModel::Row> rows;
    for (const auto& similar : m_similar)
        rows.append({similar.id, similar.severity, similar.title, similarSubtitle(similar)});
    m_similarModel.setItems(std::move(rows));
}

QList<client::IncidentSummary> IncidentDetailController::mergeCandidateList() const {
    if (!m_detail || !m_root)
        return {};
    // Candidates are taken from the live feed, so they change when incidentsReplaced fires.
    return incidents::mergeCandidates(m_root->feed()->incidents(), m_detail->incident);
}

void IncidentDetailController::updateMergeCandidates() {
    QList<DetailListModel::Row> rows;
    for (const auto& candidate : mergeCandidateList())
        rows.append({candidate.id, candidate.title, candidate.severity.toUpper()});
    m_mergeModel.setItems(std::move(rows));
}

QVariantList IncidentDetailController::bridgeProviderList() const {
    QVariantList out;
    for (const QString& provider : bridgeProviders()) {
        out.append(QVariantMap{{QStringLiteral("id"), provider},
                               {QStringLiteral("label"), bridgeProviderLabel(provider)}});
    }
    return out;
}

// ---------------------------------------------------------------- context

void IncidentDetailController::loadContext() {
    // The sequence at start is what each load compares against before it publishes.
    const quint64 sequence = m_contextSequence;
    const auto incident = m_detail->incident;
    // Recent changes load for every kind of incident.
    core::runDetached(loadRecentChanges(sequence, contextQuery(incident)));
    // A non-declared incident has no roles, tasks, similar incidents or links, so those lists are
    // emptied and nothing more loads.
    if (incident.kind != QLatin1String("declared")) {
        m_roles.clear();
        m_tasks.clear();
        m_similar.clear();
        m_links.clear();
        publishRoles();
        publishTasks();
        publishSimilar();
        publishLinks();
        return;
    }
    core::runDetached(loadExtras(sequence, incident.id));
    core::runDetached(loadSimilar(sequence, incident.id));
    core::runDetached(loadLinks(sequence, incident.id));
}

QCoro::Task<> IncidentDetailController::loadRecentChanges(quint64 sequence, ContextQuery query) {
    if (!m_root)
        co_return;
    auto& service = m_root->client();
    const core::Alive alive = m_lifetime.alive();
    // Both start before either is awaited.
    auto recentTask = valueOrNone(service.listRecentChanges(1440, query.environment, query.service));
    auto eventsTask = valueOrNone(service.listChangeEvents(1440, query.service, query.environment));
    const auto recent = co_await std::move(recentTask);
    const auto events = co_await core::guarded(alive, std::move(eventsTask));
    // An answer for an older signature is dropped.
    if (sequence != m_contextSequence)
        co_return;
    m_recentChanges = mergeRecentChanges(events, recent);
    publishRecentChanges();
}

QCoro::Task<> IncidentDetailController::loadExtras(quint64 sequence, QString id) {
    if (!m_root)
        co_return;
    const auto extras =
        co_await core::guarded(m_lifetime.alive(), valueOrNone(m_root->client().getIncidentExtras(id)));
    // A failed extras load keeps the current lists, while similar and links fall back to empty.
    if (!extras || sequence != m_contextSequence)
        co_return;
    m_roles = extras->roles;
    m_tasks = extras->tasks;
    publishRoles();
    publishTasks();
}

QCoro::Task<> IncidentDetailController::loadSimilar(quint64 sequence, QString id) {
    if (!m_root)
        co_return;
    const auto similar =
        co_await core::guarded(m_lifetime.alive(), valueOrNone(m_root->client().listSimilarIncidents(id)));
    if (sequence != m_contextSequence)
        co_return;
    // At most five similar incidents are kept.
    m_similar = similar.value_or(QList<client::SimilarIncident>()).mid(0, 5);
    publishSimilar();
}

QCoro::Task<> IncidentDetailController::loadLinks(quint64 sequence, QString id) {
    if (!m_root)
        co_return;
    const auto links =
        co_await core::guarded(m_lifetime.alive(), valueOrNone(m_root->client().listIncidentLinks(id)));
    if (sequence != m_contextSequence)
        co_return;
    // At most six links are kept.
    m_links = links.value_or(QList<client::IncidentLink>()).mid(0, 6);
    publishLinks();
}

QCoro::Task<> IncidentDetailController::loadTemplates() {
    if (!m_root)
        co_return;
    // The scope is captured before the await so an answer read under another workspace can be
    // spotted.
    const quint64 scope = m_root->session()->scope();
    setTemplatesLoading(true);
    const auto loaded =
        co_await core::guarded(m_lifetime.alive(), valueOrNone(m_root->client().listIncidentTemplates()));
    // Loading is cleared before the scope check, so a dropped answer still ends the loading state.
    setTemplatesLoading(false);
    if (!m_root || scope != m_root->session()->scope())
        co_return;
    // Records the scope that togglePanel and resetForNewIncident compare to decide the list is
    // stale.
    m_templatesScope = scope;
    m_templates = loaded.value_or(QList<client::IncidentTemplate>());
    QList<DetailListModel::Row> rows;
    for (const auto& item : m_templates)
        rows.append({item.id, item.name,
                     QStringLiteral("%1 · %2 tasks").arg(item.severity).arg(item.defaultTasks.size())});
    m_templatesModel.setItems(std::move(rows));
}

} // namespace tollvane::incidents
