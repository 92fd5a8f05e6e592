#include "incident_detail_controller.h"

#include <app_context.h>
#include <formatters.h>
#include <lifetime.h>
#include <link_trust.h>
#include <navigation_routes.h>
#include <vesperline_on_call_client.h>

#include <QDateTime>

namespace tollvane::incidents {

namespace {

QString isoFromMs(double ms) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

IncidentDetailController::IncidentDetailController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance()) {
    if (m_root) {
        connect(m_root->selection(), &core::IncidentSelection::detailChanged, this,
                &IncidentDetailController::followRoot);
        connect(m_root->feed(), &core::IncidentFeed::incidentsReplaced, this,
                &IncidentDetailController::changed);
        connect(m_root->session(), &core::SessionState::userRoleChanged, this,
                &IncidentDetailController::changed);
    }
    followRoot();
}

IncidentDetailController::~IncidentDetailController() = default;

client::VesperlineOnCallClient* IncidentDetailController::client() const {
    return m_root ? &m_root->client() : nullptr;
}

// ---------------------------------------------------------------- held detail

void IncidentDetailController::followRoot() {
    std::optional<client::IncidentDetail> next;
    if (m_root)
        next = m_root->selection()->selectedDetail();
    const QString nextKey = next ? next->incident.key() : QString();
    m_detail = std::move(next);
    if (nextKey != m_heldKey) {
        m_heldKey = nextKey;
        ++m_heldSequence;
        resetForNewIncident();
    }
    QString signature;
    if (m_detail) {
        const auto& incident = m_detail->incident;
        signature = incident.key() + QChar(0) + incident.service + QChar(0) + incident.environment;
    }
    if (signature != m_contextSignature) {
        m_contextSignature = signature;
        if (m_detail)
            loadContext();
    }
    emit changed();
}

void IncidentDetailController::resetForNewIncident() {
    m_note.clear();
    m_busy.clear();
    m_error.clear();
    m_success.clear();
    m_panel.clear();
    m_bridgePanel = false;
    m_commanderEmail.clear();
    m_commsMessage.clear();
    m_commsChannel = QStringLiteral("internal");
    m_newTask.clear();
    m_roleName.clear();
    m_roleEmail.clear();
    // The lists belong to the previous incident: none of them may stand beside this one.
    m_roles.clear();
    m_tasks.clear();
    m_similar.clear();
    m_links.clear();
    m_recentChanges.clear();
}

QVariantMap IncidentDetailController::incidentMap() const {
    return m_detail ? m_detail->incident.toJson().toVariantMap() : QVariantMap();
}

QVariantList IncidentDetailController::timeline() const {
    QVariantList out;
    if (!m_detail)
        return out;
    for (const auto& entry : m_detail->timeline) {
        QString text = entry.summary;
        if (entry.actor && !entry.actor->isEmpty())
            text += QStringLiteral(" · ") + *entry.actor;
        out.append(QVariantMap{{QStringLiteral("id"), entry.id},
                               {QStringLiteral("time"), ui::formatClockTime(entry.ts)},
                               {QStringLiteral("kind"), entry.kind.toUpper()},
                               {QStringLiteral("text"), text}});
    }
    return out;
}

bool IncidentDetailController::declared() const {
    return m_detail && m_detail->incident.kind == QLatin1String("declared");
}

bool IncidentDetailController::readOnly() const {
    return m_root && m_root->session()->readOnly();
}

DetailCapabilities IncidentDetailController::capabilities() const {
    if (!m_detail || !m_root)
        return {};
    return detailCapabilities(m_detail->incident, readOnly(), appHandlersFor(m_detail->incident.kind),
                              static_cast<int>(mergeCandidateList().size()));
}

QVariantMap IncidentDetailController::can() const {
    const DetailCapabilities c = capabilities();
    return QVariantMap{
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
        {QStringLiteral("postmortem"), m_detail.has_value()},
        {QStringLiteral("runbook"),
         m_detail && runbookTarget(m_detail->links.runbookUrl).kind != RunbookTarget::Kind::None},
    };
}

QString IncidentDetailController::bridgeMode() const {
    if (!m_detail)
        return {};
    if (m_detail->incident.conferenceUrl && !m_detail->incident.conferenceUrl->trimmed().isEmpty())
        return QStringLiteral("join");
    return declared() ? QStringLiteral("start") : QString();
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
    return capabilities().addNote ? QStringLiteral("Timeline note or resolution summary (optional)")
                                  : QStringLiteral("Note (optional)");
}

// ---------------------------------------------------------------- inputs

#define TOLLVANE_DETAIL_SETTER(name, member)                                                                 \
    void IncidentDetailController::name(const QString& value) {                                              \
        if (member == value)                                                                                 \
            return;                                                                                          \
        member = value;                                                                                      \
        emit changed();                                                                                      \
    }
TOLLVANE_DETAIL_SETTER(setNoteText, m_note)
TOLLVANE_DETAIL_SETTER(setCommanderEmail, m_commanderEmail)
TOLLVANE_DETAIL_SETTER(setCommsMessage, m_commsMessage)
TOLLVANE_DETAIL_SETTER(setNewTaskTitle, m_newTask)
TOLLVANE_DETAIL_SETTER(setRoleName, m_roleName)
TOLLVANE_DETAIL_SETTER(setRoleEmail, m_roleEmail)
#undef TOLLVANE_DETAIL_SETTER

void IncidentDetailController::setCommsChannel(const QString& value) {
    static const QStringList channels{QStringLiteral("internal"), QStringLiteral("customers"),
                                      QStringLiteral("status_page")};
    if (!channels.contains(value) || value == m_commsChannel)
        return;
    m_commsChannel = value;
    emit changed();
}

// ---------------------------------------------------------------- lists

QVariantList IncidentDetailController::templates() const {
    QVariantList out;
    for (const auto& item : m_templates) {
        out.append(QVariantMap{
            {QStringLiteral("id"), item.id},
            {QStringLiteral("name"), item.name},
            {QStringLiteral("subtitle"),
             QStringLiteral("%1 · %2 tasks").arg(item.severity).arg(item.defaultTasks.size())},
        });
    }
    return out;
}

QVariantList IncidentDetailController::roles() const {
    QVariantList out;
    for (const auto& role : m_roles) {
        out.append(QVariantMap{
            {QStringLiteral("id"), role.id},
            {QStringLiteral("roleName"), role.roleName},
            {QStringLiteral("assigneeEmail"), role.assigneeEmail},
            {QStringLiteral("label"), role.roleName + QStringLiteral(": ") + role.assigneeEmail}});
    }
    return out;
}

QVariantList IncidentDetailController::tasks() const {
    QVariantList out;
    for (const auto& task : m_tasks) {
        out.append(QVariantMap{{QStringLiteral("id"), task.id},
                               {QStringLiteral("title"), task.title},
                               {QStringLiteral("done"), task.done}});
    }
    return out;
}

QString IncidentDetailController::tasksRolesLabel() const {
    return QStringLiteral("Tasks & Roles (%1 tasks · %2 roles)").arg(m_tasks.size()).arg(m_roles.size());
}

QVariantList IncidentDetailController::recentChanges() const {
    QVariantList out;
    for (const auto& change : m_recentChanges) {
        out.append(QVariantMap{
            {QStringLiteral("title"), change.title},
            {QStringLiteral("subtitle"),
             change.kind.toUpper() + QStringLiteral(" · ") + ui::formatRelativeTime(isoFromMs(change.atMs))},
        });
    }
    return out;
}

QVariantList IncidentDetailController::linkedIncidents() const {
    QVariantList out;
    for (const auto& link : m_links) {
        out.append(QVariantMap{
            {QStringLiteral("id"), link.id},
            {QStringLiteral("severity"), link.peerSeverity},
            {QStringLiteral("title"), link.peerTitle},
            {QStringLiteral("subtitle"),
             relationLabel(link.relation) + QStringLiteral(" · ") + link.peerStatus},
        });
    }
    return out;
}

QVariantList IncidentDetailController::similarIncidents() const {
    QVariantList out;
    for (const auto& similar : m_similar) {
        out.append(QVariantMap{{QStringLiteral("id"), similar.id},
                               {QStringLiteral("severity"), similar.severity},
                               {QStringLiteral("title"), similar.title},
                               {QStringLiteral("subtitle"), similarSubtitle(similar)}});
    }
    return out;
}

QList<client::IncidentSummary> IncidentDetailController::mergeCandidateList() const {
    if (!m_detail || !m_root)
        return {};
    return mergeCandidates(m_root->feed()->incidents(), m_detail->incident);
}

QVariantList IncidentDetailController::mergeCandidatesList() const {
    QVariantList out;
    for (const auto& candidate : mergeCandidateList()) {
        out.append(QVariantMap{{QStringLiteral("id"), candidate.id},
                               {QStringLiteral("title"), candidate.title},
                               {QStringLiteral("severity"), candidate.severity.toUpper()}});
    }
    return out;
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
    const quint64 sequence = ++m_contextSequence;
    const auto incident = m_detail->incident;
    core::runDetached(loadRecentChanges(sequence, contextQuery(incident)));
    if (incident.kind != QLatin1String("declared")) {
        m_roles.clear();
        m_tasks.clear();
        m_similar.clear();
        m_links.clear();
        return;
    }
    core::runDetached(loadExtras(sequence, incident.id));
    core::runDetached(loadSimilar(sequence, incident.id));
    core::runDetached(loadLinks(sequence, incident.id));
}

QCoro::Task<> IncidentDetailController::loadRecentChanges(quint64 sequence, ContextQuery query) {
    QPointer<IncidentDetailController> self(this);
    auto* service = client();
    if (!service)
        co_return;
    // Both start before either is awaited.
    auto recentTask = service->listRecentChanges(1440, query.environment, query.service);
    auto eventsTask = service->listChangeEvents(1440, query.service, query.environment);
    std::optional<QList<client::IncidentTimelineEvent>> recent;
    std::optional<QList<client::ChangeEvent>> events;
    try {
        recent = co_await std::move(recentTask);
    } catch (...) {
    }
    try {
        events = co_await std::move(eventsTask);
    } catch (...) {
    }
    if (!self || sequence != m_contextSequence)
        co_return;
    m_recentChanges = mergeRecentChanges(events, recent);
    emit changed();
}

QCoro::Task<> IncidentDetailController::loadExtras(quint64 sequence, QString id) {
    QPointer<IncidentDetailController> self(this);
    auto* service = client();
    if (!service)
        co_return;
    std::optional<client::IncidentExtras> extras;
    try {
        extras = co_await service->getIncidentExtras(id);
    } catch (...) {
    }
    if (!extras || !self || sequence != m_contextSequence)
        co_return;
    m_roles = extras->roles;
    m_tasks = extras->tasks;
    emit changed();
}

QCoro::Task<> IncidentDetailController::loadSimilar(quint64 sequence, QString id) {
    QPointer<IncidentDetailController> self(this);
    auto* service = client();
    if (!service)
        co_return;
    QList<client::SimilarIncident> similar;
    try {
        similar = co_await service->listSimilarIncidents(id);
    } catch (...) {
        similar.clear();
    }
    if (!self || sequence != m_contextSequence)
        co_return;
    m_similar = similar.mid(0, 5);
    emit changed();
}

QCoro::Task<> IncidentDetailController::loadLinks(quint64 sequence, QString id) {
    QPointer<IncidentDetailController> self(this);
    auto* service = client();
    if (!service)
        co_return;
    QList<client::IncidentLink> links;
    try {
        links = co_await service->listIncidentLinks(id);
    } catch (...) {
        links.clear();
    }
    if (!self || sequence != m_contextSequence)
        co_return;
    m_links = links.mid(0, 6);
    emit changed();
}

} // namespace tollvane::incidents
