// The responder actions of the incident detail, each run through the controller's action runner:
// the host actions and their refresh, the service actions, tasks and roles, the conference bridge,
// response plays, the handoff and the navigation.

#include "incident_detail_controller.h"

#include <app_context.h>
#include <link_trust.h>
#include <navigation_routes.h>
#include <vesperline_on_call_client.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

namespace tollvane::incidents {

namespace {

// Sent as the "reason" field of the escalate request body, built inside the work.
constexpr char kEscalateReason[] = "Manually escalated from Tollvane mobile";
// The success text "Snoozed for 1 hour." states this value, so the two have to change together.
constexpr int kSnoozeMinutes = 60;
// How long the handoff notice stays before the timer in handoff() clears it: 4000 ms.
constexpr int kHandoffNoticeMs = 4000;

// Turns an input into an optional value. "  db down " gives "db down", and "   " gives none, so
// acknowledge then sends no note at all rather than an empty one.
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

} // namespace

using core::ActionRun;
using Work = core::ActionRunner::Work;

// Snapshot of root, kind and id taken when an action starts, so the work acts on the incident
// shown when the button was pressed even if the held detail is replaced meanwhile. With nothing
// held, kind and id are empty strings.
IncidentDetailController::Target IncidentDetailController::target() const {
    return Target{m_root, m_detail ? m_detail->incident.kind : QString(),
                  m_detail ? m_detail->incident.id : QString()};
}

// Takes the Target by value so the coroutine frame keeps its own copy across the await. It reads
// only target.root and never this, which is why snooze and escalate can call it from work that
// captures no this.
QCoro::Task<> IncidentDetailController::refreshAfter(Target target) {
    // Runs even when the screen has gone meanwhile: the action took place all the same.
    if (target.root)
        co_await target.root->refreshAfterAction(target.kind, target.id);
}

// ---------------------------------------------------------------- host actions
//
// The request itself is not tied to this screen: when the screen closes meanwhile, the answer still
// leads to the refresh. Everything that touches the screen first asks run.current().

void IncidentDetailController::acknowledge() {
    // Without the capability the call returns at once and shows no message.
    if (!capabilities().acknowledge)
        return;
    // The note is read before the request starts, so typing after the press does not change what
    // is sent.
    const std::optional<QString> note = trimmedOrNone(m_note);
    Work work = [this, target = target(), note](ActionRun run) -> QCoro::Task<> {
        co_await target.root->client().acknowledgeIncident(target.kind, target.id, note);
        // When the run is no longer current, for example after resetScope on a switch to another
        // incident, the note field is left as it is.
        if (run.current())
            setNoteText(QString());
        co_await refreshAfter(target);
    };
    // The key is the busy mark the runner publishes through busyKeyChanged, forwarded as
    // busyActionChanged. The two texts are the success and failure messages.
    m_runner.run(QStringLiteral("ack"), std::move(work), QStringLiteral("Incident acknowledged."),
                 QStringLiteral("Could not acknowledge incident."));
}

void IncidentDetailController::resolve() {
    if (!capabilities().resolve)
        return;
    // An empty summary is still sent here; only postNote refuses an empty body.
    const QString summary = m_note.trimmed();
    Work work = [this, target = target(), summary](ActionRun run) -> QCoro::Task<> {
        // Only the id is sent; this request takes no kind.
        co_await target.root->client().resolveDeclaredIncident(target.id, summary);
        if (run.current())
            setNoteText(QString());
        co_await refreshAfter(target);
    };
    m_runner.run(QStringLiteral("resolve"), std::move(work), QStringLiteral("Incident resolved."),
                 QStringLiteral("Could not resolve incident."));
}

void IncidentDetailController::postNote() {
    const QString body = m_note.trimmed();
    // The body is checked after trimming, so a note of spaces only posts nothing.
    if (!capabilities().addNote || body.isEmpty())
        return;
    Work work = [this, target = target(), body](ActionRun run) -> QCoro::Task<> {
        co_await target.root->client().addDeclaredNote(target.id, body);
        if (run.current())
            setNoteText(QString());
        co_await refreshAfter(target);
    };
    m_runner.run(QStringLiteral("note"), std::move(work), QStringLiteral("Timeline note posted."),
                 QStringLiteral("Could not post note."));
}

void IncidentDetailController::snooze() {
    if (!capabilities().snooze)
        return;
    // Captures only the Target because nothing on the screen changes apart from the refresh.
    Work work = [target = target()](ActionRun) -> QCoro::Task<> {
        co_await target.root->client().snoozeIncident(target.kind, target.id, kSnoozeMinutes);
        co_await refreshAfter(target);
    };
    m_runner.run(QStringLiteral("snooze"), std::move(work), QStringLiteral("Snoozed for 1 hour."),
                 QStringLiteral("Could not snooze incident."));
}

void IncidentDetailController::escalate() {
    if (!capabilities().escalate)
        return;
    Work work = [target = target()](ActionRun) -> QCoro::Task<> {
        const QJsonObject body{{QStringLiteral("reason"), QString::fromLatin1(kEscalateReason)}};
        co_await target.root->client().escalateIncident(target.kind, target.id, body);
        co_await refreshAfter(target);
    };
    m_runner.run(QStringLiteral("escalate"), std::move(work),
                 QStringLiteral("Escalated to next responder level."),
                 QStringLiteral("Could not escalate incident."));
}

void IncidentDetailController::submitReassign() {
    // The email is trimmed and lowercased before the empty check and before it is sent.
    const QString email = m_commanderEmail.trimmed().toLower();
    if (!capabilities().reassign || email.isEmpty())
        return;
    Work work = [this, target = target(), email](ActionRun run) -> QCoro::Task<> {
        co_await target.root->client().reassignDeclaredIncident(target.id, email);
        // Both the input and the open panel are cleared only while the run is still current.
        if (run.current()) {
            setCommanderEmail(QString());
            setPanel(QString());
        }
        co_await refreshAfter(target);
    };
    m_runner.run(QStringLiteral("reassign"), std::move(work),
                 QStringLiteral("Incident commander reassigned."),
                 QStringLiteral("Could not reassign commander."));
}

void IncidentDetailController::changeSeverity(const QString& severity) {
    // Matching is case-sensitive, so "p1" or "P5" is ignored without a message.
    static const QStringList levels{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"),
                                    QStringLiteral("P4")};
    if (!capabilities().changeSeverity || !levels.contains(severity))
        return;
    Work work = [this, target = target(), severity](ActionRun run) -> QCoro::Task<> {
        client::DeclaredIncidentPatch patch;
        patch.severity = severity;
        co_await target.root->client().patchDeclaredIncident(target.id, patch);
        // The severity panel is closed only if it is still the open one, so a panel the user
        // opened meanwhile stays open.
        if (run.current() && m_panel == QLatin1String("severity"))
            setPanel(QString());
        co_await refreshAfter(target);
    };
    // The success text is fixed at the start, for example "Severity updated to P2.".
    m_runner.run(QStringLiteral("severity"), std::move(work),
                 QStringLiteral("Severity updated to %1.").arg(severity),
                 QStringLiteral("Could not update severity."));
}

void IncidentDetailController::applyPlay(const QString& templateId) {
    if (!capabilities().responsePlay || templateId.isEmpty())
        return;
    Work work = [this, target = target(), templateId](ActionRun run) -> QCoro::Task<> {
        // The play's name comes from the answer, so no success text can be given to run(). It is
        // shown after the refresh, and only if the run is still current.
        const QString name = co_await target.root->client().applyIncidentTemplate(target.id, templateId);
        if (run.current() && m_panel == QLatin1String("play"))
            setPanel(QString());
        co_await refreshAfter(target);
        if (run.current())
            m_runner.showSuccess(QString::fromUtf8("Applied response play \u201C%1\u201D.").arg(name));
    };
    m_runner.run(QStringLiteral("play"), std::move(work), QString(),
                 QStringLiteral("Could not apply response play."));
}

void IncidentDetailController::submitComms() {
    const QString message = m_commsMessage.trimmed();
    if (!capabilities().comms || message.isEmpty())
        return;
    // The channel is copied now. setCommsChannel admits only internal, customers and status_page.
    const QString channel = m_commsChannel;
    Work work = [this, target = target(), channel, message](ActionRun run) -> QCoro::Task<> {
        co_await target.root->client().postDeclaredComms(target.id, channel, message);
        if (run.current()) {
            setCommsMessage(QString());
            setPanel(QString());
        }
        co_await refreshAfter(target);
    };
    // The success text is worked out from the channel at the start, not from the answer.
    m_runner.run(QStringLiteral("comms"), std::move(work), commsSuccessText(channel),
                 QStringLiteral("Could not post stakeholder update."));
}

// ---------------------------------------------------------------- service actions

void IncidentDetailController::markMitigated() {
    // The single stages capability gates mitigated, postmortem and the war-room.
    if (!capabilities().stages)
        return;
    Work work = [this, target = target()](ActionRun run) -> QCoro::Task<> {
        client::DeclaredIncidentPatch patch;
        patch.status = QStringLiteral("mitigated");
        co_await target.root->client().patchDeclaredIncident(target.id, patch);
        // The message is shown before the refresh is awaited, so it appears while the refresh is
        // still running.
        if (run.current())
            m_runner.showSuccess(QStringLiteral("Incident marked as Mitigated."));
        co_await refreshAfter(target);
    };
    m_runner.run(QStringLiteral("mitigated"), std::move(work), QString(),
                 QStringLiteral("Could not mark mitigated."));
}

void IncidentDetailController::moveToPostmortemStage() {
    if (!capabilities().stages)
        return;
    Work work = [this, target = target()](ActionRun run) -> QCoro::Task<> {
        client::DeclaredIncidentPatch patch;
        patch.status = QStringLiteral("postmortem");
        co_await target.root->client().patchDeclaredIncident(target.id, patch);
        if (run.current())
            m_runner.showSuccess(QStringLiteral("Incident moved to Postmortem stage."));
        co_await refreshAfter(target);
    };
    m_runner.run(QStringLiteral("postmortem"), std::move(work), QString(),
                 QStringLiteral("Could not move to postmortem."));
}

void IncidentDetailController::prepareWarRoom() {
    if (!capabilities().stages)
        return;
    Work work = [this, target = target()](ActionRun run) -> QCoro::Task<> {
        const client::WarRoom room = co_await target.root->client().provisionIncidentWarRoom(target.id);
        // A channelName of "inc-42" with the note "ready" shows "War-room #inc-42: ready".
        if (run.current())
            m_runner.showSuccess(QStringLiteral("War-room #%1: %2").arg(room.channelName, room.note));
        co_await refreshAfter(target);
    };
    m_runner.run(QStringLiteral("warroom"), std::move(work), QString(),
                 QStringLiteral("Could not prepare war-room."));
}

void IncidentDetailController::mergeIncident(const QString& candidateId) {
    if (!capabilities().merge)
        return;
    QString title;
    bool found = false;
    // Only an id found among the current merge candidates can be merged. If an id appears twice,
    // the last match gives the title.
    for (const auto& candidate : mergeCandidateList()) {
        if (candidate.id == candidateId) {
            title = candidate.title;
            found = true;
        }
    }
    if (!found)
        return;
    Work work = [this, target = target(), candidateId](ActionRun run) -> QCoro::Task<> {
        // Exactly one source incident is merged per call.
        const QStringList sources{candidateId};
        co_await target.root->client().mergeDeclaredIncidents(target.id, sources);
        if (run.current() && m_panel == QLatin1String("merge"))
            setPanel(QString());
        co_await refreshAfter(target);
    };
    // The candidate's title, looked up before the request, goes into the success text.
    m_runner.run(QStringLiteral("merge"), std::move(work),
                 QString::fromUtf8("Merged \u201C%1\u201D into this incident.").arg(title),
                 QStringLiteral("Could not merge incident."));
}

// ---------------------------------------------------------------- tasks and roles

void IncidentDetailController::addTask() {
    const QString title = m_newTask.trimmed();
    // Gated on declared() and canAct() instead of the capabilities map.
    if (!declared() || !canAct() || title.isEmpty())
        return;
    Work work = [this, target = target(), title](ActionRun run) -> QCoro::Task<> {
        const client::IncidentTask task =
            co_await run.guard(target.root->client().addIncidentTask(target.id, title));
        // A stale answer is dropped, so the task is never appended to another incident's list.
        if (!run.current())
            co_return;
        // The list is updated from the answer instead of through refreshAfter.
        m_tasks.append(task);
        publishTasks();
        setNewTaskTitle(QString());
    };
    m_runner.run(QStringLiteral("task"), std::move(work), QStringLiteral("Task added."),
                 QStringLiteral("Could not add task."));
}

void IncidentDetailController::assignRole() {
    // canAssignRole() is checked here as well as on each input change.
    if (!declared() || !canAct() || !canAssignRole())
        return;
    const QString name = m_roleName.trimmed();
    const QString email = m_roleEmail.trimmed().toLower();
    Work work = [this, target = target(), name, email](ActionRun run) -> QCoro::Task<> {
        const client::IncidentRole role =
            co_await run.guard(target.root->client().assignIncidentRole(target.id, name, email));
        if (!run.current())
            co_return;
        // The answer is folded into the local list; no refresh is requested.
        m_roles = replaceRole(m_roles, role);
        publishRoles();
        setRoleName(QString());
        setRoleEmail(QString());
    };
    m_runner.run(QStringLiteral("role"), std::move(work), QStringLiteral("Incident role assigned."),
                 QStringLiteral("Could not assign role."));
}

void IncidentDetailController::toggleTask(const QString& taskId) {
    if (!declared() || !canAct())
        return;
    // Flips a task only while its done flag still equals from, so a repeated or outdated call
    // changes nothing. The list is republished for each task it flips.
    const auto setDone = [this](const QString& id, bool from, bool to) {
        for (auto& task : m_tasks) {
            if (task.id == id && task.done == from) {
                task.done = to;
                publishTasks();
            }
        }
    };
    // done is the state being asked for: a task that is now done gives done = false.
    bool done = false;
    bool found = false;
    for (const auto& task : m_tasks) {
        if (task.id == taskId) {
            done = !task.done;
            found = true;
        }
    }
    if (!found)
        return;
    // Ticked at once; a refused change ticks it back without a message.
    Work work = [setDone, target = target(), taskId, done](ActionRun run) -> QCoro::Task<> {
        // The flip happens before the request, so the checkbox follows the tap at once.
        setDone(taskId, !done, done);
        bool accepted = true;
        try {
            co_await run.guard(target.root->client().toggleIncidentTask(target.id, taskId, done));
        } catch (const core::OwnerGone&) {
            throw;
        } catch (...) {
            accepted = false;
        }
        // The tick is reverted only while the run is current. Because the revert uses from = done,
        // a task changed meanwhile is left alone.
        if (!accepted && run.current())
            setDone(taskId, done, !done);
    };
    // No texts are given: success is silent, and a refusal is handled inside the work.
    m_runner.run(QStringLiteral("task-toggle"), std::move(work));
}

// ---------------------------------------------------------------- panels and bridge

void IncidentDetailController::togglePanel(const QString& panel) {
    // Any other panel name is ignored.
    static const QStringList panels{QStringLiteral("reassign"), QStringLiteral("severity"),
                                    QStringLiteral("play"), QStringLiteral("merge"), QStringLiteral("comms")};
    if (!panels.contains(panel))
        return;
    // Toggling the open panel again closes it.
    const bool opening = m_panel != panel;
    setPanel(opening ? panel : QString());
    // The templates are stale when they were read under a different session scope than the current
    // one.
    const bool stale = m_root && m_templatesScope != m_root->session()->scope();
    // Templates load only when the play panel opens with an empty or stale list and no load is
    // already running, so loads never overlap.
    if (opening && panel == QLatin1String("play") && (m_templates.isEmpty() || stale) && !m_templatesLoading)
        core::runDetached(loadTemplates());
}

void IncidentDetailController::toggleBridgePanel() {
    // The bridge panel exists only in "start" mode.
    if (bridgeMode() != QLatin1String("start"))
        return;
    setBridgePanelOpen(!m_bridgePanel);
}

void IncidentDetailController::joinBridge() {
    // The stored conference URL is trimmed before it is opened.
    if (m_detail && m_detail->incident.conferenceUrl)
        core::safeOpenServiceUrl(m_detail->incident.conferenceUrl->trimmed());
}

void IncidentDetailController::startBridge(const QString& provider) {
    if (bridgeMode() != QLatin1String("start") || !bridgeProviders().contains(provider) || heldGone() ||
        readOnly())
        return;
    Work work = [this, target = target(), provider](ActionRun run) -> QCoro::Task<> {
        const client::ConferenceBridge bridge =
            co_await run.guard(target.root->client().provisionConferenceBridge(target.id, provider));
        if (!run.current())
            co_return;
        setBridgePanelOpen(false);
        // A missing or empty URL in the answer opens nothing; the success message is still shown.
        if (bridge.conferenceUrl && !bridge.conferenceUrl->isEmpty())
            core::safeOpenServiceUrl(*bridge.conferenceUrl);
    };
    m_runner.run(QStringLiteral("bridge"), std::move(work),
                 QStringLiteral("Started %1 bridge").arg(bridgeProviderLabel(provider)),
                 QStringLiteral("Could not start bridge"));
}

// ---------------------------------------------------------------- handoff and navigation

QCoro::Task<QString> IncidentDetailController::handoffTextTask() {
    // Gives an empty string when nothing is held, and handoff() then copies nothing.
    if (!m_detail || !m_root)
        co_return QString();
    // This is a copy because m_detail can be replaced while the short link is awaited.
    const client::IncidentSummary incident = m_detail->incident;
    std::optional<QString> consoleLink;
    if (incident.consoleUrl && !incident.consoleUrl->isEmpty()) {
        // Only local copies are used past this await.
        auto shortLink = m_root->client().createShortLink(*incident.consoleUrl);
        try {
            consoleLink = co_await std::move(shortLink);
        } catch (...) {
            consoleLink = *incident.consoleUrl;
        }
        // An empty short link falls back to the full console URL as well.
        if (consoleLink && consoleLink->isEmpty())
            consoleLink = *incident.consoleUrl;
    }
    // consoleLink stays empty when the incident has no console URL.
    co_return handoffText(incident, consoleLink);
}

void IncidentDetailController::handoff() {
    if (!m_detail)
        return;
    Work work = [this](ActionRun run) -> QCoro::Task<> {
        const QString text = co_await run.guard(handoffTextTask());
        QClipboard* clipboard = QGuiApplication::clipboard();
        // The text is dropped when the run is stale, the text is empty or there is no clipboard.
        if (!run.current() || text.isEmpty() || !clipboard)
            co_return;
        clipboard->setText(text);
        const QString notice = QStringLiteral("Handoff copied to the clipboard.");
        m_runner.showSuccess(notice);
        // A short notice: it goes away by itself unless something else was shown meanwhile.
        const quint64 scope = m_runner.scope();
        QTimer::singleShot(kHandoffNoticeMs, this, [this, scope, notice] {
            if (m_runner.scope() == scope && m_runner.successMessage() == notice)
                m_runner.clearMessages();
        });
    };
    m_runner.run(QStringLiteral("handoff"), std::move(work));
}

void IncidentDetailController::navigateTo(const char* route) {
    // Navigation needs both the root and a held incident.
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
    // A Route target goes to the runbook screen, an External one opens its URL, and None does
    // nothing.
    const RunbookTarget target = runbookTarget(m_detail->links.runbookUrl);
    if (target.kind == RunbookTarget::Kind::Route)
        navigateTo(core::routes::Runbook);
    else if (target.kind == RunbookTarget::Kind::External)
        core::safeOpenExternalUrl(target.url);
}

} // namespace tollvane::incidents
