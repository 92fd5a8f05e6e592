/*
 * Holds one incident's postmortem for the view, following the app context's selection and session.
 * followRoot swaps the held incident and reload starts a sequenced load. setPostmortem rebuilds
 * the three row models, then updateStage and updateUnsaved recompute the stage map and the unsaved
 * flag. Draft, save and publish go through m_runner, whose busy key feeds the stage; each answer
 * is applied only while run.current() holds. Unsaved edits are stashed in m_kept per incident key
 * and restored after that incident's next load, and m_kept is cleared when the session scope
 * changes.
 */
#include "postmortem_controller.h"

#include <app_context.h>
#include <vesperline_on_call_client.h>

#include <QClipboard>
#include <QGuiApplication>

namespace tollvane::incidents::postmortem {

PostmortemController::PostmortemController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance())
    , m_factors({"key", "factor", "evidence"})
    , m_actionItems({"key", "title", "status", "statusText", "done", "owner"})
    , m_timeline({"key", "at", "event"}) {
    // The busy key is one input to postmortemStage, so an action starting or finishing recomputes
    // which buttons are enabled.
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, [this] {
        emit busyActionChanged();
        updateStage();
    });
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this,
            &PostmortemController::errorMessageChanged);
    // Without an app context nothing is connected; readOnly() is then true, and reload loads
    // nothing.
    if (m_root) {
        connect(m_root->selection(), &core::IncidentSelection::selectedKeyChanged, this,
                &PostmortemController::followRoot);
        connect(m_root->selection(), &core::IncidentSelection::selectedIncidentChanged, this,
                &PostmortemController::followRoot);
        connect(m_root->session(), &core::SessionState::userRoleChanged, this, [this] {
            if (const bool value = readOnly(); value != m_readOnly) {
                m_readOnly = value;
                emit readOnlyChanged();
            }
            updateStage();
        });
        // Records the starting scope, so followRoot treats only a later difference as a workspace
        // switch.
        m_scope = m_root->session()->scope();
    }
    m_readOnly = readOnly();
    updateStage();
    // Runs last, so the first load starts with the read-only flag and the stage already set.
    followRoot();
}

PostmortemController::~PostmortemController() {
    m_lifetime.end();
}

bool PostmortemController::readOnly() const {
    return !m_root || m_root->session()->readOnly();
}

// ---------------------------------------------------------------- held incident

void PostmortemController::followRoot() {
    std::optional<client::IncidentSummary> next;
    if (m_root)
        next = m_root->selection()->selectedIncident();
    const QString nextKey = next ? next->key() : QString();
    // The scope check runs before the key comparison, so a switch discards kept and open edits
    // even when the same key stays selected.
    if (m_root && m_root->session()->scope() != m_scope) {
        // Another workspace or account: nothing typed for the previous one may come back.
        m_scope = m_root->session()->scope();
        m_kept.clear();
        if (m_editing)
            m_edits = {};
        setEditing(false);
        updateUnsaved();
    }
    if (nextKey == incidentKey()) {
        // The same incident with a moved row (title, status): only what is read from it changes.
        if (next && m_incident && next->title != m_incident->title) {
            m_incident = next;
            emit incidentChanged();
        }
        return;
    }
    // Must run while m_incident is still the outgoing incident, because the edits are filed under
    // its key.
    keepUnsavedEdits();
    m_runner.resetScope();
    setEditing(false);
    setEdits({});
    m_incident = std::move(next);
    emit incidentChanged();
    setNotes(QString());
    setPostmortem(std::nullopt);
    setLoadError(QString());
    reload();
}

void PostmortemController::keepUnsavedEdits() {
    // Only edits that differ from the loaded content are kept; editors left unchanged leave
    // nothing to restore.
    if (m_incident && m_editing && unsavedEdits())
        m_kept.insert(m_incident->key(), m_edits);
}

void PostmortemController::restoreKeptEdits() {
    if (!m_incident || !m_postmortem)
        return;
    const auto kept = m_kept.constFind(m_incident->key());
    if (kept == m_kept.cend())
        return;
    // Only a draft can be edited; a postmortem published meanwhile leaves nothing to restore.
    if (m_postmortem->status == QLatin1String("draft")) {
        setEdits(*kept);
        setEditing(true);
    }
    // The kept entry is removed whether or not it was restored, so edits for a postmortem
    // published meanwhile are discarded here.
    m_kept.remove(m_incident->key());
}

void PostmortemController::reload() {
    if (!m_root || !m_incident) {
        // Bumping the sequence with nothing to load makes any load still in flight discard its
        // answer.
        ++m_loadSequence;
        setLoading(false);
        return;
    }
    core::runDetached(load(++m_loadSequence, m_incident->kind, m_incident->id));
}

QCoro::Task<> PostmortemController::load(quint64 sequence, QString kind, QString id) {
    // Taken before the first await. guarded throws OwnerGone once the controller is gone, which
    // ends the coroutine before any member is touched.
    const core::Alive alive = m_lifetime.alive();
    setLoading(true);
    setLoadError(QString());
    std::optional<client::AiPostmortem> answer;
    QString failure;
    try {
        answer = co_await core::guarded(alive, m_root->client().getAiPostmortem(kind, id));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        failure = core::ActionRunner::messageOf(std::current_exception(),
                                                QString::fromUtf8(POSTMORTEM_LOAD_FAILED));
    }
    // A later reload or incident switch has advanced m_loadSequence. This stale result, success or
    // failure, is ignored, and loading is left to the newer load.
    if (sequence != m_loadSequence)
        co_return;
    setLoading(false);
    if (!failure.isEmpty()) {
        // The postmortem shown before stays.
        setLoadError(failure);
        co_return;
    }
    // A reload while editing keeps the editors: they hold what the responder typed.
    setPostmortem(std::move(answer));
    restoreKeptEdits();
}

// ---------------------------------------------------------------- shown postmortem

void PostmortemController::setPostmortem(std::optional<client::AiPostmortem> postmortem) {
    // Compared through toJson, so a reload returning identical content emits no postmortemChanged,
    // though the rows are still handed to setRows.
    const bool same = postmortem.has_value() == m_postmortem.has_value() &&
                      (!postmortem || postmortem->toJson() == m_postmortem->toJson());
    m_postmortem = std::move(postmortem);
    // A missing or non-draft postmortem cannot stay in edit mode.
    if (!m_postmortem || m_postmortem->status != QLatin1String("draft"))
        setEditing(false);
    QList<ui::RowListModel::Row> factors, items, timeline;
    if (m_postmortem) {
        const auto& content = m_postmortem->content;
        for (qsizetype i = 0; i < content.contributingFactors.size(); ++i) {
            const auto& f = content.contributingFactors.at(i);
            // Each row's key is its index in the content list.
            factors.append({QVariant(i), f.factor, evidenceLine(f.evidenceRefs)});
        }
        for (qsizetype i = 0; i < content.actionItems.size(); ++i) {
            const auto& a = content.actionItems.at(i);
            items.append({QVariant(i), a.title, a.status, a.status.toUpper(),
                          a.status == QLatin1String("done"), a.owner.value_or(QString())});
        }
        for (qsizetype i = 0; i < content.timeline.size(); ++i) {
            const auto& t = content.timeline.at(i);
            // An empty timestamp shows as "-".
            timeline.append({QVariant(i), t.at.isEmpty() ? QStringLiteral("-") : t.at, t.event});
        }
    }
    m_factors.setRows(std::move(factors));
    m_actionItems.setRows(std::move(items));
    m_timeline.setRows(std::move(timeline));
    if (!same)
        emit postmortemChanged();
    updateStage();
    updateUnsaved();
}

QVariantMap PostmortemController::postmortemMap() const {
    if (!m_postmortem)
        return {};
    const auto& p = *m_postmortem;
    // An untitled postmortem falls back to the held incident's title.
    const QString title = p.content.title.isEmpty() ? incidentTitle() : p.content.title;
    return {
        {QStringLiteral("title"), title},
        {QStringLiteral("status"), p.status},
        {QStringLiteral("statusText"), statusPillText(p.status)},
        {QStringLiteral("statusTone"), statusPillTone(p.status)},
        {QStringLiteral("published"), p.status == QLatin1String("published")},
        {QStringLiteral("summary"), p.content.summary},
        {QStringLiteral("impact"), p.content.impact},
        {QStringLiteral("detection"), p.content.detection},
        {QStringLiteral("resolution"), p.content.resolution},
        {QStringLiteral("gaps"), p.content.gaps.join(QLatin1Char('\n'))},
    };
}

void PostmortemController::setLoading(bool value) {
    if (m_loading == value)
        return;
    m_loading = value;
    emit loadingChanged();
}

void PostmortemController::setLoadError(const QString& value) {
    if (m_loadError == value)
        return;
    m_loadError = value;
    emit loadErrorChanged();
}

void PostmortemController::updateStage() {
    const PostmortemStage s = postmortemStage(m_postmortem, readOnly(), m_runner.busyKey(), m_editing);
    QVariantMap stage{
        {QStringLiteral("drafter"), s.drafter},       {QStringLiteral("draftLabel"), s.draftLabel},
        {QStringLiteral("canDraft"), s.canDraft},     {QStringLiteral("offerEdit"), s.offerEdit},
        {QStringLiteral("canEdit"), s.canEdit},       {QStringLiteral("offerPublish"), s.offerPublish},
        {QStringLiteral("canPublish"), s.canPublish}, {QStringLiteral("offerShare"), s.offerShare},
        {QStringLiteral("canSave"), s.canSave},
    };
    // Comparing whole maps avoids stageChanged when an update leaves every flag as it was.
    if (stage == m_stage)
        return;
    m_stage = std::move(stage);
    emit stageChanged();
}

// ---------------------------------------------------------------- editors

void PostmortemController::setEditing(bool value) {
    if (m_editing == value)
        return;
    m_editing = value;
    emit editingChanged();
    updateStage();
    updateUnsaved();
}

void PostmortemController::setEdits(const PostmortemEdits& edits) {
    if (m_edits == edits)
        return;
    m_edits = edits;
    emit editsChanged();
    updateUnsaved();
}

// Copies the edits, changes one field through the member pointer, and hands the copy to setEdits,
// which ignores an unchanged result.
void PostmortemController::setEdit(QString PostmortemEdits::*field, const QString& value) {
    PostmortemEdits edits = m_edits;
    edits.*field = value;
    setEdits(edits);
}

void PostmortemController::setEditSummary(const QString& value) {
    setEdit(&PostmortemEdits::summary, value);
}
void PostmortemController::setEditImpact(const QString& value) {
    setEdit(&PostmortemEdits::impact, value);
}
void PostmortemController::setEditDetection(const QString& value) {
    setEdit(&PostmortemEdits::detection, value);
}
void PostmortemController::setEditResolution(const QString& value) {
    setEdit(&PostmortemEdits::resolution, value);
}

bool PostmortemController::unsavedEdits() const {
    return m_editing && m_postmortem && hasUnsavedEdits(m_postmortem->content, m_edits);
}

void PostmortemController::updateUnsaved() {
    if (const bool value = unsavedEdits(); value != m_unsaved) {
        m_unsaved = value;
        emit unsavedEditsChanged();
    }
}

void PostmortemController::setTemplateName(const QString& value) {
    for (const auto& choice : postmortemTemplates()) {
        // A name not offered by postmortemTemplates is ignored, as is re-selecting the current
        // template.
        if (choice.value == value && value != m_template) {
            m_template = value;
            emit templateNameChanged();
        }
    }
}

void PostmortemController::setNotes(const QString& value) {
    if (m_notes == value)
        return;
    m_notes = value;
    emit notesChanged();
}

QVariantList PostmortemController::templateList() const {
    QVariantList out;
    for (const auto& choice : postmortemTemplates())
        out.append(
            QVariantMap{{QStringLiteral("value"), choice.value}, {QStringLiteral("label"), choice.label}});
    return out;
}

void PostmortemController::startEdit() {
    // Editing is gated on canEdit from the stage; the editors then start from the current content
    // through editsOf.
    if (!m_stage.value(QStringLiteral("canEdit")).toBool() || m_editing)
        return;
    setEdits(editsOf(m_postmortem->content));
    setEditing(true);
}

void PostmortemController::cancelEdit() {
    if (!m_editing)
        return;
    setEditing(false);
    setEdits({});
    // Discarding also drops any edits kept for this incident.
    if (m_incident)
        m_kept.remove(m_incident->key());
}

// ---------------------------------------------------------------- actions

bool PostmortemController::draftReplacesEdits() const {
    return unsavedEdits();
}

void PostmortemController::draft(bool replaceEdits) {
    if (!m_root || !m_incident || readOnly() || !m_stage.value(QStringLiteral("canDraft")).toBool())
        return;
    // Refused without effect while unsaved edits exist, unless the view passes replaceEdits after
    // asking the responder.
    if (unsavedEdits() && !replaceEdits)
        return;
    const QString kind = m_incident->kind;
    const QString id = m_incident->id;
    const client::PostmortemDraftOptions options = draftOptionsOf(m_template, m_notes);
    core::ActionRunner::Work work = [this, kind, id, options](core::ActionRun run) -> QCoro::Task<> {
        // The captures are copied into coroutine locals before the first co_await. A lambda
        // coroutine's captures live in the lambda object, not in the coroutine frame.
        const QString k = kind, i = id;
        const client::PostmortemDraftOptions o = options;
        client::AiPostmortem answer = co_await run.guard(m_root->client().draftAiPostmortem(k, i, o));
        if (!run.current())
            co_return;
        // Read before setPostmortem, which leaves edit mode when the answer is not a draft.
        const bool wasEditing = m_editing;
        setPostmortem(std::move(answer));
        // The editors follow the new draft: what is on screen is what "Save edits" sends.
        if (wasEditing && m_postmortem && m_postmortem->status == QLatin1String("draft")) {
            setEdits(editsOf(m_postmortem->content));
            setEditing(true);
        } else {
            setEditing(false);
        }
        // Notes are cleared only after a draft arrives, so a failed draft keeps them for a retry.
        setNotes(QString());
    };
    m_runner.run(QStringLiteral("draft"), std::move(work), QString(),
                 QString::fromUtf8(POSTMORTEM_DRAFT_FAILED));
}

void PostmortemController::save() {
    if (!m_root || !m_incident || readOnly() || !m_stage.value(QStringLiteral("canSave")).toBool())
        return;
    const QString kind = m_incident->kind;
    const QString id = m_incident->id;
    // The content sent is built when save is called, from the edits on screen at that moment.
    const client::PostmortemContent content = contentWithEdits(m_postmortem->content, m_edits);
    core::ActionRunner::Work work = [this, kind, id, content](core::ActionRun run) -> QCoro::Task<> {
        const QString k = kind, i = id;
        const client::PostmortemContent c = content;
        client::AiPostmortem answer = co_await run.guard(m_root->client().updateAiPostmortem(k, i, c));
        if (!run.current())
            co_return;
        setPostmortem(std::move(answer));
        // Edit mode ends only once the saved answer arrives; a failed save keeps the editors and
        // their text.
        setEditing(false);
        setEdits({});
    };
    m_runner.run(QStringLiteral("save"), std::move(work), QString(),
                 QString::fromUtf8(POSTMORTEM_SAVE_FAILED));
}

void PostmortemController::publish() {
    if (!m_root || !m_incident || readOnly() || !m_stage.value(QStringLiteral("canPublish")).toBool())
        return;
    const QString kind = m_incident->kind;
    const QString id = m_incident->id;
    core::ActionRunner::Work work = [this, kind, id](core::ActionRun run) -> QCoro::Task<> {
        const QString k = kind, i = id;
        client::AiPostmortem answer = co_await run.guard(m_root->client().publishAiPostmortem(k, i));
        if (!run.current())
            co_return;
        // The answer's status decides the rest: setPostmortem leaves edit mode unless the
        // postmortem is still a draft.
        setPostmortem(std::move(answer));
    };
    m_runner.run(QStringLiteral("publish"), std::move(work), QString(),
                 QString::fromUtf8(POSTMORTEM_PUBLISH_FAILED));
}

QString PostmortemController::shareText() const {
    return m_postmortem ? postmortemShareText(*m_postmortem) : QString();
}

void PostmortemController::share() {
    const QString text = shareText();
    if (text.isEmpty())
        return;
    // With no postmortem the text is empty and the clipboard is left alone; the clipboard pointer
    // is checked before use.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace tollvane::incidents::postmortem
