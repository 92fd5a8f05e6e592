#pragma once

#include "postmortem_rules.h"

#include <action_runner.h>
#include <lifetime.h>
#include <row_list_model.h>

#include <incident_records.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::incidents::postmortem {

// The postmortem of the held incident: loaded on entry and whenever another incident is held,
// drafted by the assistant, edited, saved, published and shared. Each action runs through the
// runner; answers for an incident that is no longer held are dropped.
//
// Edits are never lost silently: a new draft while the editors hold unsaved text is refused unless
// the caller says the edits may go (the view asks the responder first); after a new draft the
// editors show the new text, so "Save edits" always saves what is on screen. When another incident
// is held, unsaved edits are kept for their incident and come back when it is held again, until
// they are saved or discarded. A change of workspace drops them.
class PostmortemController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasIncident READ hasIncident NOTIFY incidentChanged FINAL)
    Q_PROPERTY(QString incidentKey READ incidentKey NOTIFY incidentChanged FINAL)
    Q_PROPERTY(QString incidentTitle READ incidentTitle NOTIFY incidentChanged FINAL)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged FINAL)

    Q_PROPERTY(bool hasPostmortem READ hasPostmortem NOTIFY postmortemChanged FINAL)
    // title, status, statusText, statusTone, published, summary, impact, detection, resolution, gaps
    Q_PROPERTY(QVariantMap postmortem READ postmortemMap NOTIFY postmortemChanged FINAL)
    // Roles: key, factor, evidence.
    Q_PROPERTY(tollvane::ui::RowListModel* factors READ factors CONSTANT FINAL)
    // Roles: key, title, status, statusText, done, owner.
    Q_PROPERTY(tollvane::ui::RowListModel* actionItems READ actionItems CONSTANT FINAL)
    // Roles: key, at, event.
    Q_PROPERTY(tollvane::ui::RowListModel* timeline READ timeline CONSTANT FINAL)

    // drafter, draftLabel, canDraft, offerEdit, canEdit, offerPublish, canPublish, offerShare, canSave.
    Q_PROPERTY(QVariantMap stage READ stage NOTIFY stageChanged FINAL)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged FINAL)
    Q_PROPERTY(QString editSummary READ editSummary WRITE setEditSummary NOTIFY editsChanged FINAL)
    Q_PROPERTY(QString editImpact READ editImpact WRITE setEditImpact NOTIFY editsChanged FINAL)
    Q_PROPERTY(QString editDetection READ editDetection WRITE setEditDetection NOTIFY editsChanged FINAL)
    Q_PROPERTY(QString editResolution READ editResolution WRITE setEditResolution NOTIFY editsChanged FINAL)
    Q_PROPERTY(bool unsavedEdits READ unsavedEdits NOTIFY unsavedEditsChanged FINAL)

    Q_PROPERTY(QString templateName READ templateName WRITE setTemplateName NOTIFY templateNameChanged FINAL)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY notesChanged FINAL)
    Q_PROPERTY(QVariantList templates READ templateList CONSTANT FINAL)

    // "", draft, save or publish.
    Q_PROPERTY(QString busyAction READ busyAction NOTIFY busyActionChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)

public:
    // Follows AppContext::instance().
    explicit PostmortemController(QObject* parent = nullptr);
    ~PostmortemController() override;

    bool hasIncident() const { return m_incident.has_value(); }
    QString incidentKey() const { return m_incident ? m_incident->key() : QString(); }
    QString incidentTitle() const { return m_incident ? m_incident->title : QString(); }
    bool readOnly() const;
    bool loading() const { return m_loading; }
    QString loadError() const { return m_loadError; }

    bool hasPostmortem() const { return m_postmortem.has_value(); }
    const std::optional<client::AiPostmortem>& currentPostmortem() const { return m_postmortem; }
    QVariantMap postmortemMap() const;
    ui::RowListModel* factors() { return &m_factors; }
    ui::RowListModel* actionItems() { return &m_actionItems; }
    ui::RowListModel* timeline() { return &m_timeline; }

    QVariantMap stage() const { return m_stage; }
    bool editing() const { return m_editing; }
    QString editSummary() const { return m_edits.summary; }
    void setEditSummary(const QString& value);
    QString editImpact() const { return m_edits.impact; }
    void setEditImpact(const QString& value);
    QString editDetection() const { return m_edits.detection; }
    void setEditDetection(const QString& value);
    QString editResolution() const { return m_edits.resolution; }
    void setEditResolution(const QString& value);
    bool unsavedEdits() const;
    // Unsaved edits kept for an incident that is not held now.
    bool hasKeptEdits(const QString& key) const { return m_kept.contains(key); }

    QString templateName() const { return m_template; }
    void setTemplateName(const QString& value);
    QString notes() const { return m_notes; }
    void setNotes(const QString& value);
    QVariantList templateList() const;

    core::ActionRunner* runner() { return &m_runner; }
    QString busyAction() const { return m_runner.busyKey(); }
    QString errorMessage() const { return m_runner.errorMessage(); }

    Q_INVOKABLE void reload();
    // A new draft would replace unsaved edits: the view asks "Replace your edits with a new draft?"
    // and passes replaceEdits = true once the responder agreed.
    Q_INVOKABLE bool draftReplacesEdits() const;
    Q_INVOKABLE void draft(bool replaceEdits = false);
    Q_INVOKABLE void startEdit();
    // Leaves edit mode and discards the editors.
    Q_INVOKABLE void cancelEdit();
    Q_INVOKABLE void save();
    // Asks nothing itself: the view confirms first.
    Q_INVOKABLE void publish();
    // Copies the share text to the clipboard (the desktop's share facility).
    Q_INVOKABLE void share();
    QString shareText() const;

signals:
    void incidentChanged();
    void readOnlyChanged();
    void loadingChanged();
    void loadErrorChanged();
    void postmortemChanged();
    void stageChanged();
    void editingChanged();
    void editsChanged();
    void unsavedEditsChanged();
    void templateNameChanged();
    void notesChanged();
    void busyActionChanged();
    void errorMessageChanged();

private:
    void followRoot();
    void setPostmortem(std::optional<client::AiPostmortem> postmortem);
    void setLoading(bool value);
    void setLoadError(const QString& value);
    void setEditing(bool value);
    void setEdits(const PostmortemEdits& edits);
    void setEdit(QString PostmortemEdits::*field, const QString& value);
    void keepUnsavedEdits();
    void restoreKeptEdits();
    void updateStage();
    void updateUnsaved();
    QCoro::Task<> load(quint64 sequence, QString kind, QString id);

    QPointer<core::AppContext> m_root;
    std::optional<client::IncidentSummary> m_incident;
    quint64 m_scope = 0; // the session scope the kept edits belong to
    std::optional<client::AiPostmortem> m_postmortem;
    bool m_loading = false;
    QString m_loadError;
    quint64 m_loadSequence = 0;
    bool m_readOnly = false;

    bool m_editing = false;
    PostmortemEdits m_edits;
    bool m_unsaved = false;
    QHash<QString, PostmortemEdits> m_kept;
    QString m_template = QStringLiteral("standard");
    QString m_notes;
    QVariantMap m_stage;

    ui::RowListModel m_factors;
    ui::RowListModel m_actionItems;
    ui::RowListModel m_timeline;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::incidents::postmortem
