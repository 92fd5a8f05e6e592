#pragma once

#include "triage_rules.h"

#include <action_runner.h>
#include <lifetime.h>
#include <row_list_model.h>

#include <incident_records.h>

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::incidents::triage {

// The assistant for the held incident: read-only analyses on request, the answer's hypotheses and
// recommended actions, copying a command, and approving a recommendation.
//
// An answer belongs to the incident it was asked about. When another incident is held, the answer,
// the approvals, the copy mark, the error and any analysis or approval on its way are dropped, so
// approving "ack-and-page" can only ever acknowledge the incident the shown answer is about. Of all
// recommendations only "ack-and-page" is carried out by the program; a read-only role approves
// nothing (the view offers no Approve button, and approve() does nothing).
class AiAssistController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasIncident READ hasIncident NOTIFY incidentChanged FINAL)
    Q_PROPERTY(QString incidentKey READ incidentKey NOTIFY incidentChanged FINAL)
    Q_PROPERTY(QString incidentTitle READ incidentTitle NOTIFY incidentChanged FINAL)
    Q_PROPERTY(QString contextLine READ contextLine NOTIFY incidentChanged FINAL)
    Q_PROPERTY(QString readyText READ readyText NOTIFY incidentChanged FINAL)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)
    Q_PROPERTY(QStringList quickPrompts READ quickPromptList CONSTANT FINAL)

    Q_PROPERTY(QString prompt READ prompt WRITE setPrompt NOTIFY promptChanged FINAL)
    Q_PROPERTY(bool analysing READ analysing NOTIFY busyChanged FINAL)
    // The action id being approved, empty when none.
    Q_PROPERTY(QString approving READ approving NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)

    // headline, confidence text, limits and the lists change together with the answer.
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY answerChanged FINAL)
    Q_PROPERTY(QString headline READ headline NOTIFY answerChanged FINAL)
    Q_PROPERTY(QString confidenceText READ confidenceLabel NOTIFY answerChanged FINAL)
    Q_PROPERTY(QString limitsText READ limitsText NOTIFY answerChanged FINAL)
    // Roles: key, title, rationale, evidence (one "· item" a line).
    Q_PROPERTY(tollvane::ui::RowListModel* hypotheses READ hypotheses CONSTANT FINAL)
    // Roles: key (action id), title, command, approved, copied.
    Q_PROPERTY(tollvane::ui::RowListModel* actions READ actions CONSTANT FINAL)
    // The Observe tab's picker: the first incidents of the feed. Roles: key, title, subtitle.
    Q_PROPERTY(tollvane::ui::RowListModel* pickerIncidents READ pickerIncidents CONSTANT FINAL)

public:
    explicit AiAssistController(QObject* parent = nullptr);
    ~AiAssistController() override;

    bool hasIncident() const { return m_incident.has_value(); }
    QString incidentKey() const { return m_incident ? m_incident->key() : QString(); }
    QString incidentTitle() const { return m_incident ? m_incident->title : QString(); }
    QString contextLine() const { return m_incident ? assistContextLine(*m_incident) : QString(); }
    QString readyText() const { return m_incident ? assistReadyText(*m_incident) : QString(); }
    bool readOnly() const;
    QStringList quickPromptList() const { return quickPrompts(); }

    QString prompt() const { return m_prompt; }
    void setPrompt(const QString& value);
    bool analysing() const { return m_runner.busyKey() == QLatin1String("analyse"); }
    QString approving() const;
    QString errorMessage() const { return m_runner.errorMessage(); }
    core::ActionRunner* runner() { return &m_runner; }

    bool hasAnswer() const { return m_answer.has_value(); }
    const std::optional<client::AiInvestigation>& answer() const { return m_answer; }
    QString answerIncidentKey() const { return m_answerFor ? m_answerFor->key() : QString(); }
    QString headline() const { return m_answer ? m_answer->headline : QString(); }
    QString confidenceLabel() const { return m_answer ? confidenceText(m_answer->confidence) : QString(); }
    QString limitsText() const { return m_answer ? bulletLines(m_answer->limits) : QString(); }
    ui::RowListModel* hypotheses() { return &m_hypotheses; }
    ui::RowListModel* actions() { return &m_actions; }
    ui::RowListModel* pickerIncidents() { return &m_picker; }
    bool isApproved(const QString& actionId) const { return m_approved.contains(actionId); }
    QString copiedId() const { return m_copied; }

    // Runs the analysis with the field's text as it stands (an empty prompt is sent empty).
    Q_INVOKABLE void runAnalysis();
    // A quick prompt: into the field, then the analysis with that text.
    Q_INVOKABLE void runPrompt(const QString& text);
    Q_INVOKABLE void clear();
    // After the view's confirmation. Does nothing for a read-only role.
    Q_INVOKABLE void approve(const QString& actionId);
    // Copies the action's command or check (trimmed; nothing when empty) and marks it copied.
    Q_INVOKABLE void copyCommand(const QString& actionId);
    Q_INVOKABLE QString actionTitle(const QString& actionId) const;
    // The picker's row becomes the held incident.
    Q_INVOKABLE void pickIncident(const QString& key);

signals:
    void incidentChanged();
    void readOnlyChanged();
    void promptChanged();
    void busyChanged();
    void errorMessageChanged();
    void answerChanged();

private:
    void followRoot();
    void startAnalysis(const QString& text);
    void setAnswer(std::optional<client::AiInvestigation> answer,
                   std::optional<client::IncidentSummary> about);
    void publishActions();
    void publishPicker();

    QPointer<core::AppContext> m_root;
    std::optional<client::IncidentSummary> m_incident;
    bool m_readOnly = false;
    QString m_prompt;
    std::optional<client::AiInvestigation> m_answer;
    std::optional<client::IncidentSummary> m_answerFor; // the incident the answer is about
    QSet<QString> m_approved;
    QString m_copied;
    ui::RowListModel m_hypotheses;
    ui::RowListModel m_actions;
    ui::RowListModel m_picker;
    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::incidents::triage
