/*
 * Holds a copy of the selected incident summary and the last investigation answer, together with
 * the incident that answer is about. It republishes them as three row models: hypotheses,
 * recommended actions and a picker fed from the incident feed. Selection changes go through
 * followRoot, which keeps the answer when the same incident is refreshed but resets the runner,
 * answer and prompt for another. Analyses and approvals run as coroutines through one action
 * runner whose busy key, "analyse" or "approve:<id>", drives analysing and approving. Each
 * coroutine rechecks the held incident before touching state.
 */
#include "ai_assist_controller.h"

#include <app_context.h>
#include <vesperline_on_call_client.h>

#include <QClipboard>
#include <QGuiApplication>

namespace tollvane::incidents::triage {

AiAssistController::AiAssistController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance())
    , m_hypotheses({"key", "title", "rationale", "evidence"})
    , m_actions({"key", "title", "command", "approved", "copied"})
    , m_picker({"key", "title", "subtitle"}) {
    // One busy key covers both analysing and approving, so both properties notify through
    // busyChanged.
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, &AiAssistController::busyChanged);
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this,
            &AiAssistController::errorMessageChanged);
    if (m_root) {
        // Key and incident changes both arrive at followRoot, which tells a refresh of the same
        // incident from a switch.
        connect(m_root->selection(), &core::IncidentSelection::selectedKeyChanged, this,
                &AiAssistController::followRoot);
        connect(m_root->selection(), &core::IncidentSelection::selectedIncidentChanged, this,
                &AiAssistController::followRoot);
        // The picker is rebuilt whenever the feed's list is replaced, independently of the
        // selection.
        connect(m_root->feed(), &core::IncidentFeed::incidentsReplaced, this,
                &AiAssistController::publishPicker);
        connect(m_root->session(), &core::SessionState::userRoleChanged, this, [this] {
            if (const bool value = readOnly(); value != m_readOnly) {
                m_readOnly = value;
                emit readOnlyChanged();
            }
        });
    }
    m_readOnly = readOnly();
    publishPicker();
    followRoot();
}

void AiAssistController::publishPicker() {
    QList<ui::RowListModel::Row> rows;
    if (m_root)
        for (const auto& row : pickerRows(m_root->feed()->incidents()))
            rows.append({row.key, row.title, row.subtitle});
    m_picker.setRows(std::move(rows));
}

void AiAssistController::pickIncident(const QString& key) {
    if (m_root)
        m_root->selection()->selectKey(key);
}

AiAssistController::~AiAssistController() {
    m_lifetime.end();
}

bool AiAssistController::readOnly() const {
    return !m_root || m_root->session()->readOnly();
}

void AiAssistController::followRoot() {
    std::optional<client::IncidentSummary> next;
    if (m_root)
        next = m_root->selection()->selectedIncident();
    // Compares keys, with no incident counting as the empty key, so going from none to none is the
    // same incident.
    const bool sameIncident = (next ? next->key() : QString()) == incidentKey();
    if (sameIncident) {
        // Same incident refreshed: the summary is replaced only when its JSON differs, and the
        // answer, approvals and prompt stay.
        if (next && m_incident && next->toJson() != m_incident->toJson()) {
            m_incident = next;
            emit incidentChanged();
        }
        return;
    }
    // Another incident: nothing of the previous answer may show or act here, and whatever was on its
    // way for the previous incident is dropped.
    m_runner.resetScope();
    m_incident = std::move(next);
    // Clearing the answer also clears the approvals, the copy mark and both answer lists.
    setAnswer(std::nullopt, std::nullopt);
    setPrompt(QString());
    emit incidentChanged();
}

void AiAssistController::setPrompt(const QString& value) {
    if (m_prompt == value)
        return;
    m_prompt = value;
    emit promptChanged();
}

QString AiAssistController::approving() const {
    const QString key = m_runner.busyKey();
    // "approve:" is eight characters, so "approve:ack-and-page" yields "ack-and-page"; an analysis
    // key yields empty.
    return key.startsWith(QLatin1String("approve:")) ? key.mid(8) : QString();
}

void AiAssistController::setAnswer(std::optional<client::AiInvestigation> answer,
                                   std::optional<client::IncidentSummary> about) {
    m_answer = std::move(answer);
    m_answerFor = std::move(about);
    // Approvals and the copy mark belong to one answer, so any new or cleared answer starts with
    // none.
    m_approved.clear();
    m_copied.clear();
    QList<ui::RowListModel::Row> hypotheses;
    if (m_answer) {
        for (qsizetype i = 0; i < m_answer->hypotheses.size(); ++i) {
            const auto& h = m_answer->hypotheses.at(i);
            // Hypotheses are keyed by their index in the answer.
            hypotheses.append({QVariant(i), h.title, h.rationale, bulletLines(h.evidence)});
        }
    }
    m_hypotheses.setRows(std::move(hypotheses));
    publishActions();
    emit answerChanged();
}

void AiAssistController::publishActions() {
    QList<ui::RowListModel::Row> rows;
    QSet<QString> seen;
    if (m_answer) {
        for (const auto& action : m_answer->recommendedActions) {
            // Keys are unique within the list; a repeated id is shown once.
            if (seen.contains(action.id))
                continue;
            seen.insert(action.id);
            rows.append({action.id, action.title, action.commandOrCheck, m_approved.contains(action.id),
                         m_copied == action.id});
        }
    }
    m_actions.setRows(std::move(rows));
}

void AiAssistController::runAnalysis() {
    startAnalysis(m_prompt);
}

void AiAssistController::runPrompt(const QString& text) {
    // The field takes the quick prompt first, even when no incident is held and no analysis
    // starts.
    setPrompt(text);
    startAnalysis(text);
}

void AiAssistController::startAnalysis(const QString& text) {
    if (!m_root || !m_incident)
        return;
    // Copied so the request and the later check both use the incident held when the analysis
    // started.
    const client::IncidentSummary about = *m_incident;
    core::ActionRunner::Work work = [this, about, text](core::ActionRun run) -> QCoro::Task<> {
        const client::IncidentSummary incident = about;
        const QString prompt = text;
        client::AiInvestigation answer =
            co_await run.guard(m_root->client().investigateIncident(incident.kind, incident.id, prompt));
        // Only an answer about the incident still held is shown.
        if (!run.current() || incidentKey() != incident.key())
            co_return;
        setAnswer(std::move(answer), incident);
    };
    // No success message is shown; a failure shows the analysis error text.
    m_runner.run(QStringLiteral("analyse"), std::move(work), QString(), QString::fromUtf8(ANALYSIS_FAILED));
}

void AiAssistController::clear() {
    // With nothing to clear, no signals are emitted.
    if (!m_answer && m_runner.errorMessage().isEmpty())
        return;
    m_runner.clearMessages();
    setAnswer(std::nullopt, std::nullopt);
}

void AiAssistController::approve(const QString& actionId) {
    // An id already approved is ignored, so a second press sends nothing.
    if (!m_root || !m_answer || !m_answerFor || m_approved.contains(actionId))
        return;
    // An id not among the answer's actions gives a null title; a listed action with no title gives
    // "" and passes.
    if (actionTitle(actionId).isNull())
        return;
    const Approval approval = approvalOf(actionId, readOnly());
    // A refused approval or a run in progress returns silently; only the operator-only case shows
    // an error.
    if (approval == Approval::Refused || m_runner.busy())
        return;
    if (approval == Approval::OperatorOnly) {
        m_runner.showError(QString::fromUtf8(OPERATOR_ONLY));
        return;
    }
    // The incident the answer is about, and only while it is still the one held.
    const client::IncidentSummary target = *m_answerFor;
    // An answer about an incident that is no longer held is not acted on.
    if (target.key() != incidentKey())
        return;
    core::ActionRunner::Work work = [this, target, actionId](core::ActionRun run) -> QCoro::Task<> {
        const client::IncidentSummary incident = target;
        const QString id = actionId;
        QPointer<core::AppContext> root = m_root;
        // Whatever action passed the checks, the work acknowledges the answer's incident with the
        // fixed approval note and then refreshes it.
        co_await run.guard(
            root->client().acknowledgeIncident(incident.kind, incident.id, QString::fromUtf8(APPROVAL_NOTE)));
        co_await run.guard(root->refreshAfterAction(incident.kind, incident.id));
        // The approved mark is set only after both calls succeed and while the answer still
        // concerns the same incident.
        if (!run.current() || answerIncidentKey() != incident.key())
            co_return;
        m_approved.insert(id);
        publishActions();
    };
    // The busy key carries the action id, so approving() can name the action in progress.
    m_runner.run(QStringLiteral("approve:") + actionId, std::move(work), QString(),
                 QString::fromUtf8(APPROVE_FAILED));
}

QString AiAssistController::actionTitle(const QString& actionId) const {
    if (m_answer)
        for (const auto& action : m_answer->recommendedActions)
            if (action.id == actionId)
                return action.title.isNull() ? QStringLiteral("") : action.title;
    return QString();
}

void AiAssistController::copyCommand(const QString& actionId) {
    if (!m_answer)
        return;
    for (const auto& action : m_answer->recommendedActions) {
        if (action.id != actionId)
            continue;
        const QString text = action.commandOrCheck.trimmed();
        // With a blank command the clipboard is left untouched, yet the action is still marked
        // copied.
        if (!text.isEmpty())
            if (QClipboard* clipboard = QGuiApplication::clipboard())
                clipboard->setText(text);
        m_copied = actionId;
        publishActions();
        return;
    }
}

} // namespace tollvane::incidents::triage
