#pragma once

// The postmortem screen's rules: which stage offers which button, the status pill, the texts it
// sends (draft options, edited content) and shares, and when a new draft would replace edits.

#include <incident_records.h>

#include <QList>
#include <QString>

#include <optional>

namespace tollvane::incidents::postmortem {

// The four texts of the editors, in the order shown.
struct PostmortemEdits {
    QString summary;
    QString impact;
    QString detection;
    QString resolution;
    friend bool operator==(const PostmortemEdits&, const PostmortemEdits&) = default;
};

PostmortemEdits editsOf(const client::PostmortemContent& content);
// The content with the four texts replaced by the trimmed edits; every other field unchanged.
client::PostmortemContent contentWithEdits(const client::PostmortemContent& content,
                                           const PostmortemEdits& edits);
// The editors hold something the held postmortem does not say (compared trimmed).
bool hasUnsavedEdits(const client::PostmortemContent& content, const PostmortemEdits& edits);

struct PostmortemStage {
    bool drafter = false; // the drafter card (not for a read-only role)
    QString draftLabel;   // "Draft with AI" or "Regenerate AI draft"
    bool canDraft = false;
    bool offerEdit = false; // a draft: "Edit" / "Cancel edit"
    bool canEdit = false;
    bool offerPublish = false; // a draft: "Publish"
    bool canPublish = false;   // not while editing: save or cancel the edits first
    bool offerShare = false;   // any postmortem
    bool canSave = false;      // "Save edits" in edit mode
};

// busyKey: "", "draft", "save" or "publish".
PostmortemStage postmortemStage(const std::optional<client::AiPostmortem>& postmortem, bool readOnly,
                                const QString& busyKey, bool editing);

// The status upper-cased, "DRAFT" when absent; tone "success" when published, "warning" otherwise.
QString statusPillText(const QString& status);
QString statusPillTone(const QString& status);

// The draft options: the template and the trimmed notes, left out when empty.
client::PostmortemDraftOptions draftOptionsOf(const QString& templateName, const QString& notes);

// The markdown, or "{title}\n\n{summary}" when there is none.
QString postmortemShareText(const client::AiPostmortem& postmortem);
// "Evidence: a · b", empty without references.
QString evidenceLine(const QStringList& references);

struct TemplateChoice {
    QString value;
    QString label;
};
const QList<TemplateChoice>& postmortemTemplates();

inline constexpr char POSTMORTEM_LOAD_FAILED[] = "Could not load postmortem";
inline constexpr char POSTMORTEM_DRAFT_FAILED[] = "Could not generate postmortem draft";
inline constexpr char POSTMORTEM_SAVE_FAILED[] = "Could not save postmortem edits.";
inline constexpr char POSTMORTEM_PUBLISH_FAILED[] =
    "Could not publish postmortem (resolve any TODO(human) items first).";

} // namespace tollvane::incidents::postmortem
