/*
 * Pure functions behind the postmortem screen. They turn a held postmortem and the role, busy and
 * editing flags into the buttons offered and enabled. They also copy content into the four editors
 * and back, compare the two for unsaved changes, and build the status pill, draft request, share
 * and evidence texts. Nothing is kept between calls except the static template list, so callers
 * pass the current state each time.
 */
#include "postmortem_rules.h"

namespace tollvane::incidents::postmortem {

PostmortemEdits editsOf(const client::PostmortemContent& content) {
    // Taken untrimmed, so the editors start with the content exactly as held; trimming happens
    // only when edits are written back or compared.
    return {content.summary, content.impact, content.detection, content.resolution};
}

client::PostmortemContent contentWithEdits(const client::PostmortemContent& content,
                                           const PostmortemEdits& edits) {
    // Starting from a copy keeps the title and every other field; only the four edited texts are
    // replaced.
    client::PostmortemContent out = content;
    out.summary = edits.summary.trimmed();
    out.impact = edits.impact.trimmed();
    out.detection = edits.detection.trimmed();
    out.resolution = edits.resolution.trimmed();
    return out;
}

bool hasUnsavedEdits(const client::PostmortemContent& content, const PostmortemEdits& edits) {
    // Both sides are trimmed, so whitespace at either end of an editor is no unsaved edit: " Root
    // cause " against "Root cause" gives false.
    return edits.summary.trimmed() != content.summary.trimmed() ||
           edits.impact.trimmed() != content.impact.trimmed() ||
           edits.detection.trimmed() != content.detection.trimmed() ||
           edits.resolution.trimmed() != content.resolution.trimmed();
}

PostmortemStage postmortemStage(const std::optional<client::AiPostmortem>& postmortem, bool readOnly,
                                const QString& busyKey, bool editing) {
    PostmortemStage stage;
    // A read-only role gets the default stage: every flag false and an empty label, so neither the
    // card nor any button shows.
    if (readOnly)
        return stage;
    const bool busy = !busyKey.isEmpty();
    stage.drafter = true;
    stage.draftLabel = postmortem ? QStringLiteral("Regenerate AI draft") : QStringLiteral("Draft with AI");
    stage.canDraft = !busy;
    // Without a postmortem only the drafter is offered; edit, publish, share and save all stay
    // false.
    if (!postmortem)
        return stage;
    // Any other status, such as "published", offers neither edit, publish nor save, only share.
    const bool draft = postmortem->status == QLatin1String("draft");
    stage.offerEdit = draft;
    stage.canEdit = draft && !busy;
    stage.offerPublish = draft;
    // Publishing ends editing: the editors are saved or cancelled first, never dropped by it.
    stage.canPublish = draft && !busy && !editing;
    stage.offerShare = true;
    stage.canSave = editing && draft && !busy;
    return stage;
}

QString statusPillText(const QString& status) {
    // An empty status reads "DRAFT"; "published" reads "PUBLISHED".
    return status.isEmpty() ? QStringLiteral("DRAFT") : status.toUpper();
}

QString statusPillTone(const QString& status) {
    // Only the exact lowercase "published" is success; "Published" or an empty status is warning.
    return status == QLatin1String("published") ? QStringLiteral("success") : QStringLiteral("warning");
}

client::PostmortemDraftOptions draftOptionsOf(const QString& templateName, const QString& notes) {
    client::PostmortemDraftOptions options;
    options.templateName = templateName;
    const QString trimmed = notes.trimmed();
    // Whitespace-only notes leave the notes unassigned rather than sending blank text.
    if (!trimmed.isEmpty())
        options.notes = trimmed;
    return options;
}

QString postmortemShareText(const client::AiPostmortem& postmortem) {
    // A present but empty markdown falls back to title and summary like an absent one.
    if (postmortem.markdown && !postmortem.markdown->isEmpty())
        return *postmortem.markdown;
    return postmortem.content.title + QStringLiteral("\n\n") + postmortem.content.summary;
}

QString evidenceLine(const QStringList& references) {
    if (references.isEmpty())
        return {};
    return QStringLiteral("Evidence: ") + references.join(QStringLiteral(" · "));
}

const QList<TemplateChoice>& postmortemTemplates() {
    static const QList<TemplateChoice> choices{
        {QStringLiteral("standard"), QStringLiteral("Standard")},
        {QStringLiteral("customer_facing"), QStringLiteral("Customer")},
        {QStringLiteral("security"), QStringLiteral("Security")},
    };
    // Built once on the first call; the returned reference stays valid for the rest of the
    // program.
    return choices;
}

} // namespace tollvane::incidents::postmortem
