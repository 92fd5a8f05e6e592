// The responder actions of the incident detail: the action runner and every action it runs, the
// conference bridge, task toggles, response plays, the handoff and the navigation.

#include "incident_detail_controller.h"

#include <action_runner.h>
#include <app_context.h>
#include <client_errors.h>
#include <lifetime.h>
#include <link_trust.h>
#include <navigation_routes.h>
#include <vesperline_on_call_client.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace tollvane::incidents {

namespace {

constexpr char kEscalateReason[] = "Manually escalated from Tollvane mobile";
constexpr int kSnoozeMinutes = 60;
constexpr int kHandoffNoticeMs = 4000;

QString messageOf(const std::exception_ptr& error, const QString& fallback) {
    try {
        std::rethrow_exception(error);
    } catch (const client::ClientError& e) {
        return e.message().isEmpty() ? fallback : e.message();
    } catch (const core::ActionError& e) {
        return e.message().isEmpty() ? fallback : e.message();
    } catch (...) {
    }
    return fallback;
}

std::optional<QString> trimmedOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

// ---------------------------------------------------------------- runner

void IncidentDetailController::start(const QString& key, Work work, const QString& successText,
                                     const QString& failureText) {
    core::runDetached(runAction(key, std::move(work), successText, failureText));
}

QCoro::Task<> IncidentDetailController::runAction(QString key, Work work, QString successText,
                                                  QString failureText) {
    QPointer<IncidentDetailController> self(this);
    Run run;
    run.key = key;
    run.held = m_heldSequence;
    run.token = ++m_busyToken;
    run.kind = m_detail ? m_detail->incident.kind : QString();
    run.id = m_detail ? m_detail->incident.id : QString();
    run.root = m_root;
    m_busy = key;
    m_error.clear();
    m_success.clear();
    emit changed();

    std::exception_ptr error;
    try {
        co_await work(run);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (m_busyToken == run.token)
        m_busy.clear();
    // An answer for an incident that is no longer held shows nothing here.
    if (current(run)) {
        if (error)
            m_error =
                messageOf(error, failureText.isEmpty() ? QStringLiteral("Action failed.") : failureText);
        else if (!successText.isEmpty())
            m_success = successText;
    }
    emit changed();
}

void IncidentDetailController::succeed(const Run& run, const QString& text) {
    if (!current(run))
        return;
    m_success = text;
    emit changed();
}

QCoro::Task<> IncidentDetailController::refreshAfter(Run run) {
    // Runs even when the screen has gone meanwhile: the action took place all the same.
    if (run.root)
        co_await run.root->refreshAfterAction(run.kind, run.id);
}

// ---------------------------------------------------------------- host actions

void IncidentDetailController::acknowledge() {
    if (!capabilities().acknowledge || !m_busy.isEmpty())
        return;
    const std::optional<QString> note = trimmedOrNone(m_note);
    start(
        QStringLiteral("ack"),
        [this, note](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            co_await client()->acknowledgeIncident(run.kind, run.id, note);
            if (self && current(run))
                setNoteText(QString());
            co_await refreshAfter(run);
        },
        QStringLiteral("Incident acknowledged."), QStringLiteral("Could not acknowledge incident."));
}

void IncidentDetailController::resolve() {
    if (!capabilities().resolve || !m_busy.isEmpty())
        return;
    const QString summary = m_note.trimmed();
    start(
        QStringLiteral("resolve"),
        [this, summary](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            co_await client()->resolveDeclaredIncident(run.id, summary);
            if (self && current(run))
                setNoteText(QString());
            co_await refreshAfter(run);
        },
        QStringLiteral("Incident resolved."), QStringLiteral("Could not resolve incident."));
}

void IncidentDetailController::postNote() {
    const QString body = m_note.trimmed();
    if (!capabilities().addNote || body.isEmpty() || !m_busy.isEmpty())
        return;
    start(
        QStringLiteral("note"),
        [this, body](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            co_await client()->addDeclaredNote(run.id, body);
            if (self && current(run))
                setNoteText(QString());
            co_await refreshAfter(run);
        },
        QStringLiteral("Timeline note posted."), QStringLiteral("Could not post note."));
}

void IncidentDetailController::snooze() {
    if (!capabilities().snooze)
        return;
    start(
        QStringLiteral("snooze"),
        [this](Run run) -> QCoro::Task<> {
            co_await client()->snoozeIncident(run.kind, run.id, kSnoozeMinutes);
            co_await refreshAfter(run);
        },
        QStringLiteral("Snoozed for 1 hour."), QStringLiteral("Could not snooze incident."));
}

void IncidentDetailController::escalate() {
    if (!capabilities().escalate)
        return;
    start(
        QStringLiteral("escalate"),
        [this](Run run) -> QCoro::Task<> {
            const QJsonObject body{{QStringLiteral("reason"), QString::fromLatin1(kEscalateReason)}};
            co_await client()->escalateIncident(run.kind, run.id, body);
            co_await refreshAfter(run);
        },
        QStringLiteral("Escalated to next responder level."), QStringLiteral("Could not escalate incident."));
}

void IncidentDetailController::submitReassign() {
    const QString email = m_commanderEmail.trimmed().toLower();
    if (!capabilities().reassign || email.isEmpty() || !m_busy.isEmpty())
        return;
    start(
        QStringLiteral("reassign"),
        [this, email](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            co_await client()->reassignDeclaredIncident(run.id, email);
            if (self && current(run)) {
                m_commanderEmail.clear();
                m_panel.clear();
                emit changed();
            }
            co_await refreshAfter(run);
        },
        QStringLiteral("Incident commander reassigned."), QStringLiteral("Could not reassign commander."));
}

void IncidentDetailController::changeSeverity(const QString& severity) {
    static const QStringList levels{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                                    QStringLiteral("P4")};
    if (!capabilities().changeSeverity || !levels.contains(severity) || !m_busy.isEmpty())
        return;
    start(
        QStringLiteral("severity"),
        [this, severity](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            client::DeclaredIncidentPatch patch;
            patch.severity = severity;
            co_await client()->patchDeclaredIncident(run.id, patch);
            if (self && current(run) && m_panel == QLatin1String("severity")) {
                m_panel.clear();
                emit changed();
            }
            co_await refreshAfter(run);
        },
        QStringLiteral("Severity updated to %1.").arg(severity),
        QStringLiteral("Could not update severity."));
}

void IncidentDetailController::applyPlay(const QString& templateId) {
    if (!capabilities().responsePlay || templateId.isEmpty() || !m_busy.isEmpty())
        return;
    start(
        QStringLiteral("play"),
        [this, templateId](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            const QString name = co_await client()->applyIncidentTemplate(run.id, templateId);
            if (self && current(run) && m_panel == QLatin1String("play")) {
                m_panel.clear();
                emit changed();
            }
            co_await refreshAfter(run);
            if (self)
                succeed(run, QString::fromUtf8("Applied response play \u201C%1\u201D.").arg(name));
        },
        QString(), QStringLiteral("Could not apply response play."));
}

void IncidentDetailController::submitComms() {
    const QString message = m_commsMessage.trimmed();
    if (!capabilities().comms || message.isEmpty() || !m_busy.isEmpty())
        return;
    const QString channel = m_commsChannel;
    start(
        QStringLiteral("comms"),
        [this, channel, message](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            co_await client()->postDeclaredComms(run.id, channel, message);
            if (self && current(run)) {
                m_commsMessage.clear();
                m_panel.clear();
                emit changed();
            }
            co_await refreshAfter(run);
        },
        commsSuccessText(channel), QStringLiteral("Could not post stakeholder update."));
}

// ---------------------------------------------------------------- service actions

void IncidentDetailController::markMitigated() {
    if (!capabilities().stages)
        return;
    start(
        QStringLiteral("mitigated"),
        [this](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            client::DeclaredIncidentPatch patch;
            patch.status = QStringLiteral("mitigated");
            co_await client()->patchDeclaredIncident(run.id, patch);
            if (self)
                succeed(run, QStringLiteral("Incident marked as Mitigated."));
            co_await refreshAfter(run);
        },
        QString(), QStringLiteral("Could not mark mitigated."));
}

void IncidentDetailController::moveToPostmortemStage() {
    if (!capabilities().stages)
        return;
    start(
        QStringLiteral("postmortem"),
        [this](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            client::DeclaredIncidentPatch patch;
            patch.status = QStringLiteral("postmortem");
            co_await client()->patchDeclaredIncident(run.id, patch);
            if (self)
                succeed(run, QStringLiteral("Incident moved to Postmortem stage."));
            co_await refreshAfter(run);
        },
        QString(), QStringLiteral("Could not move to postmortem."));
}

void IncidentDetailController::prepareWarRoom() {
    if (!capabilities().stages)
        return;
    start(
        QStringLiteral("warroom"),
        [this](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            const client::WarRoom room = co_await client()->provisionIncidentWarRoom(run.id);
            if (self)
                succeed(run, QStringLiteral("War-room #%1: %2").arg(room.channelName, room.note));
            co_await refreshAfter(run);
        },
        QString(), QStringLiteral("Could not prepare war-room."));
}

void IncidentDetailController::mergeIncident(const QString& candidateId) {
    if (!capabilities().merge || !m_busy.isEmpty())
        return;
    QString title;
    bool found = false;
    for (const auto& candidate : mergeCandidateList()) {
        if (candidate.id == candidateId) {
            title = candidate.title;
            found = true;
        }
    }
    if (!found)
        return;
    start(
        QStringLiteral("merge"),
        [this, candidateId](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            const QStringList sources{candidateId};
            co_await client()->mergeDeclaredIncidents(run.id, sources);
            if (self && current(run) && m_panel == QLatin1String("merge")) {
                m_panel.clear();
                emit changed();
            }
            co_await refreshAfter(run);
        },
        QString::fromUtf8("Merged \u201C%1\u201D into this incident.").arg(title),
        QStringLiteral("Could not merge incident."));
}

void IncidentDetailController::addTask() {
    const QString title = m_newTask.trimmed();
    if (!declared() || readOnly() || title.isEmpty() || !m_busy.isEmpty())
        return;
    start(
        QStringLiteral("task"),
        [this, title](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            const client::IncidentTask task = co_await client()->addIncidentTask(run.id, title);
            if (!self || !current(run))
                co_return;
            m_tasks.append(task);
            m_newTask.clear();
            emit changed();
        },
        QStringLiteral("Task added."), QStringLiteral("Could not add task."));
}

void IncidentDetailController::assignRole() {
    if (!declared() || readOnly() || !canAssignRole() || !m_busy.isEmpty())
        return;
    const QString name = m_roleName.trimmed();
    const QString email = m_roleEmail.trimmed().toLower();
    start(
        QStringLiteral("role"),
        [this, name, email](Run run) -> QCoro::Task<> {
            QPointer<IncidentDetailController> self(this);
            const client::IncidentRole role = co_await client()->assignIncidentRole(run.id, name, email);
            if (!self || !current(run))
                co_return;
            m_roles = replaceRole(m_roles, role);
            m_roleName.clear();
            m_roleEmail.clear();
            emit changed();
        },
        QStringLiteral("Incident role assigned."), QStringLiteral("Could not assign role."));
}

// ---------------------------------------------------------------- tasks

void IncidentDetailController::toggleTask(const QString& taskId) {
    if (!declared() || readOnly())
        return;
    for (auto& task : m_tasks) {
        if (task.id == taskId) {
            task.done = !task.done;
            emit changed();
            core::runDetached(toggleTaskTask(taskId, task.done));
            return;
        }
    }
}

QCoro::Task<> IncidentDetailController::toggleTaskTask(QString taskId, bool done) {
    QPointer<IncidentDetailController> self(this);
    const quint64 held = m_heldSequence;
    const QString id = m_detail->incident.id;
    bool failed = false;
    try {
        co_await client()->toggleIncidentTask(id, taskId, done);
    } catch (...) {
        failed = true;
    }
    if (!failed || !self || held != m_heldSequence)
        co_return;
    for (auto& task : m_tasks) {
        if (task.id == taskId && task.done == done) {
            task.done = !done;
            emit changed();
        }
    }
}

// ---------------------------------------------------------------- panels and bridge

void IncidentDetailController::togglePanel(const QString& panel) {
    static const QStringList panels{QStringLiteral("reassign"), QStringLiteral("severity"),
                                    QStringLiteral("play"), QStringLiteral("merge"), QStringLiteral("comms")};
    if (!panels.contains(panel))
        return;
    const bool opening = m_panel != panel;
    m_panel = opening ? panel : QString();
    emit changed();
    if (opening && panel == QLatin1String("play") && m_templates.isEmpty() && !m_templatesLoading)
        core::runDetached(loadTemplates());
}

QCoro::Task<> IncidentDetailController::loadTemplates() {
    QPointer<IncidentDetailController> self(this);
    auto* service = client();
    if (!service)
        co_return;
    m_templatesLoading = true;
    emit changed();
    QList<client::IncidentTemplate> loaded;
    try {
        loaded = co_await service->listIncidentTemplates();
    } catch (...) {
        loaded.clear();
    }
    if (!self)
        co_return;
    m_templates = loaded;
    m_templatesLoading = false;
    emit changed();
}

void IncidentDetailController::toggleBridgePanel() {
    if (bridgeMode() != QLatin1String("start"))
        return;
    m_bridgePanel = !m_bridgePanel;
    emit changed();
}

void IncidentDetailController::joinBridge() {
    if (m_detail && m_detail->incident.conferenceUrl)
        core::safeOpenExternalUrl(m_detail->incident.conferenceUrl->trimmed());
}

void IncidentDetailController::startBridge(const QString& provider) {
    if (bridgeMode() != QLatin1String("start") || !bridgeProviders().contains(provider) || !m_busy.isEmpty())
        return;
    core::runDetached(startBridgeTask(provider));
}

QCoro::Task<> IncidentDetailController::startBridgeTask(QString provider) {
    QPointer<IncidentDetailController> self(this);
    const quint64 held = m_heldSequence;
    const quint64 token = ++m_busyToken;
    const QString id = m_detail->incident.id;
    m_busy = QStringLiteral("bridge");
    emit changed();
    std::optional<client::ConferenceBridge> bridge;
    std::exception_ptr error;
    try {
        bridge = co_await client()->provisionConferenceBridge(id, provider);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (m_busyToken == token)
        m_busy.clear();
    if (held == m_heldSequence) {
        if (bridge) {
            m_bridgePanel = false;
            m_success = QStringLiteral("Started %1 bridge").arg(bridgeProviderLabel(provider));
            if (bridge->conferenceUrl && !bridge->conferenceUrl->isEmpty())
                core::safeOpenExternalUrl(*bridge->conferenceUrl);
        } else {
            m_error = messageOf(error, QStringLiteral("Could not start bridge"));
        }
    }
    emit changed();
}

// ---------------------------------------------------------------- handoff and navigation

QCoro::Task<QString> IncidentDetailController::handoffTextTask() {
    QPointer<IncidentDetailController> self(this);
    if (!m_detail)
        co_return QString();
    const client::IncidentSummary incident = m_detail->incident;
    std::optional<QString> consoleLink;
    auto* service = client();
    if (service && incident.consoleUrl && !incident.consoleUrl->isEmpty()) {
        try {
            consoleLink = co_await service->createShortLink(*incident.consoleUrl);
        } catch (...) {
            consoleLink = *incident.consoleUrl;
        }
        if (consoleLink && consoleLink->isEmpty())
            consoleLink = *incident.consoleUrl;
    }
    co_return handoffText(incident, consoleLink);
}

QCoro::Task<> IncidentDetailController::handoffTask() {
    QPointer<IncidentDetailController> self(this);
    const quint64 held = m_heldSequence;
    const QString text = co_await handoffTextTask();
    if (!self || held != m_heldSequence || text.isEmpty())
        co_return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(text);
        const QString notice = QStringLiteral("Handoff copied to the clipboard.");
        m_success = notice;
        emit changed();
        // A short notice: it goes away by itself unless something else was shown meanwhile.
        QTimer::singleShot(kHandoffNoticeMs, this, [this, held, notice] {
            if (held == m_heldSequence && m_success == notice) {
                m_success.clear();
                emit changed();
            }
        });
    }
}

void IncidentDetailController::handoff() {
    if (m_detail)
        core::runDetached(handoffTask());
}

void IncidentDetailController::navigateTo(const char* route) {
    if (m_root && m_detail)
        m_root->navigation()->navigateIncidentsScreen(QString::fromLatin1(route));
}

void IncidentDetailController::openPostmortem() {
    navigateTo(core::routes::Postmortem);
}

void IncidentDetailController::openLogs() {
    navigateTo(core::routes::Logs);
}

void IncidentDetailController::openTraces() {
    navigateTo(core::routes::Traces);
}

void IncidentDetailController::openAiAssist() {
    navigateTo(core::routes::AiSheet);
}

void IncidentDetailController::openRunbook() {
    if (!m_detail)
        return;
    const RunbookTarget target = runbookTarget(m_detail->links.runbookUrl);
    if (target.kind == RunbookTarget::Kind::Route)
        navigateTo(core::routes::Runbook);
    else if (target.kind == RunbookTarget::Kind::External)
        core::safeOpenExternalUrl(target.url);
}

} // namespace tollvane::incidents
