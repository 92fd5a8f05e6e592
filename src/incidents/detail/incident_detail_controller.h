#pragma once

#include "detail_list_model.h"
#include "detail_rules.h"

#include <action_runner.h>
#include <lifetime.h>

#include <incident_records.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::core {
class AppContext;
}
namespace tollvane::client {
class VesperlineOnCallClient;
}

namespace tollvane::incidents {

// The incident detail screen's state and rules. It follows the held detail of the application
// context (AppContext.selection), offers the responder actions the capability table allows, runs
// them through one action runner (one at a time: a press while any action runs is ignored), and
// loads the context lists around the incident.
//
// Each property notifies on its own, or with the group that truly changes together: what is read
// from the held detail (detailChanged), what the responder may do (capabilitiesChanged: the detail,
// the role, the feed's merge candidates and whether the incident left the feed), each input field,
// the panels, the runner's busy key and messages. The lists are models that change only when their
// rows do, so typing in a field rebuilds nothing else on the screen.
//
// When another incident becomes the held detail while the screen stays (the split pane), the note,
// the open panel, the panel inputs, the messages, the busy key and the context lists are reset, and
// answers of actions started for the previous incident are dropped: a note typed for one incident
// can never be posted to another, and no message of one incident shows on another. An incident
// that left the feed (or a held detail cleared by a change of workspace) offers no action at all.
class IncidentDetailController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged FINAL)
    Q_PROPERTY(QString incidentKey READ incidentKey NOTIFY detailChanged FINAL)
    Q_PROPERTY(QVariantMap incident READ incidentMap NOTIFY detailChanged FINAL)
    Q_PROPERTY(bool declared READ declared NOTIFY detailChanged FINAL)
    // "join" (the incident has a conference URL), "start" (declared, no URL) or "" (no bridge chip).
    Q_PROPERTY(QString bridgeMode READ bridgeMode NOTIFY detailChanged FINAL)
    Q_PROPERTY(bool snoozed READ snoozed NOTIFY detailChanged FINAL)
    Q_PROPERTY(QString snoozeLabel READ snoozeLabel NOTIFY detailChanged FINAL)
    Q_PROPERTY(QString startedLabel READ startedLabel NOTIFY detailChanged FINAL)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)
    // The held incident is no longer in the feed: it stays shown, but nothing acts on it.
    Q_PROPERTY(bool heldGone READ heldGone NOTIFY heldGoneChanged FINAL)
    // acknowledge, resolve, addNote, snooze, escalate, reassign, changeSeverity, responsePlay,
    // stages, merge, comms, stickyBar, tasks (add, tick and assign roles), postmortem, runbook.
    Q_PROPERTY(QVariantMap can READ can NOTIFY capabilitiesChanged FINAL)
    Q_PROPERTY(QString notePlaceholder READ notePlaceholder NOTIFY capabilitiesChanged FINAL)

    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY noteTextChanged FINAL)
    Q_PROPERTY(
        QString commanderEmail READ commanderEmail WRITE setCommanderEmail NOTIFY commanderEmailChanged FINAL)
    Q_PROPERTY(QString commsMessage READ commsMessage WRITE setCommsMessage NOTIFY commsMessageChanged FINAL)
    Q_PROPERTY(QString commsChannel READ commsChannel WRITE setCommsChannel NOTIFY commsChannelChanged FINAL)
    Q_PROPERTY(QString commsSubmitLabel READ commsSubmitLabel NOTIFY commsChannelChanged FINAL)
    Q_PROPERTY(QString newTaskTitle READ newTaskTitle WRITE setNewTaskTitle NOTIFY newTaskTitleChanged FINAL)
    Q_PROPERTY(QString roleName READ roleName WRITE setRoleName NOTIFY roleNameChanged FINAL)
    Q_PROPERTY(QString roleEmail READ roleEmail WRITE setRoleEmail NOTIFY roleEmailChanged FINAL)
    Q_PROPERTY(bool canAssignRole READ canAssignRole NOTIFY canAssignRoleChanged FINAL)

    Q_PROPERTY(QString busyAction READ busyAction NOTIFY busyActionChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY successMessageChanged FINAL)
    // "", reassign, severity, play, merge or comms; the bridge panel opens on its own.
    Q_PROPERTY(QString openPanel READ openPanel NOTIFY openPanelChanged FINAL)
    Q_PROPERTY(bool bridgePanelOpen READ bridgePanelOpen NOTIFY bridgePanelOpenChanged FINAL)

    // Roles: itemId, time, kind, text.
    Q_PROPERTY(tollvane::incidents::DetailListModel* timeline READ timeline CONSTANT FINAL)
    // Roles: itemId, roleName, assigneeEmail, label.
    Q_PROPERTY(tollvane::incidents::DetailListModel* roles READ roles CONSTANT FINAL)
    // Roles: itemId, title, done.
    Q_PROPERTY(tollvane::incidents::DetailListModel* tasks READ tasks CONSTANT FINAL)
    Q_PROPERTY(QString tasksRolesLabel READ tasksRolesLabel NOTIFY tasksRolesLabelChanged FINAL)
    // Roles: title, subtitle.
    Q_PROPERTY(tollvane::incidents::DetailListModel* recentChanges READ recentChanges CONSTANT FINAL)
    // Roles: itemId, severity, title, subtitle.
    Q_PROPERTY(tollvane::incidents::DetailListModel* linkedIncidents READ linkedIncidents CONSTANT FINAL)
    // Roles: itemId, severity, title, subtitle.
    Q_PROPERTY(tollvane::incidents::DetailListModel* similarIncidents READ similarIncidents CONSTANT FINAL)
    // Roles: itemId, title, severity.
    Q_PROPERTY(tollvane::incidents::DetailListModel* mergeCandidates READ mergeCandidates CONSTANT FINAL)
    // Roles: itemId, name, subtitle.
    Q_PROPERTY(tollvane::incidents::DetailListModel* templates READ templates CONSTANT FINAL)
    Q_PROPERTY(bool templatesLoading READ templatesLoading NOTIFY templatesLoadingChanged FINAL)
    Q_PROPERTY(QVariantList bridgeProviders READ bridgeProviderList CONSTANT FINAL)

public:
    // Follows AppContext::instance().
    explicit IncidentDetailController(QObject* parent = nullptr);
    ~IncidentDetailController() override;

    const std::optional<client::IncidentDetail>& detail() const { return m_detail; }
    bool hasDetail() const { return m_detail.has_value(); }
    QString incidentKey() const { return m_detail ? m_detail->incident.key() : QString(); }
    QVariantMap incidentMap() const;
    bool declared() const;
    QString bridgeMode() const;
    bool snoozed() const;
    QString snoozeLabel() const;
    QString startedLabel() const;
    bool readOnly() const;
    bool heldGone() const;
    DetailCapabilities capabilities() const;
    QVariantMap can() const { return m_can; }
    QString notePlaceholder() const;

    QString noteText() const { return m_note; }
    void setNoteText(const QString& value);
    QString commanderEmail() const { return m_commanderEmail; }
    void setCommanderEmail(const QString& value);
    QString commsMessage() const { return m_commsMessage; }
    void setCommsMessage(const QString& value);
    QString commsChannel() const { return m_commsChannel; }
    void setCommsChannel(const QString& value);
    QString commsSubmitLabel() const { return incidents::commsSubmitLabel(m_commsChannel); }
    QString newTaskTitle() const { return m_newTask; }
    void setNewTaskTitle(const QString& value);
    QString roleName() const { return m_roleName; }
    void setRoleName(const QString& value);
    QString roleEmail() const { return m_roleEmail; }
    void setRoleEmail(const QString& value);
    bool canAssignRole() const { return roleAssignable(m_roleName, m_roleEmail); }

    core::ActionRunner* runner() { return &m_runner; }
    QString busyAction() const { return m_runner.busyKey(); }
    QString errorMessage() const { return m_runner.errorMessage(); }
    QString successMessage() const { return m_runner.successMessage(); }
    QString openPanel() const { return m_panel; }
    bool bridgePanelOpen() const { return m_bridgePanel; }

    DetailListModel* timeline() { return &m_timelineModel; }
    DetailListModel* roles() { return &m_rolesModel; }
    DetailListModel* tasks() { return &m_tasksModel; }
    DetailListModel* recentChanges() { return &m_recentChangesModel; }
    DetailListModel* linkedIncidents() { return &m_linksModel; }
    DetailListModel* similarIncidents() { return &m_similarModel; }
    DetailListModel* mergeCandidates() { return &m_mergeModel; }
    DetailListModel* templates() { return &m_templatesModel; }
    bool templatesLoading() const { return m_templatesLoading; }
    QString tasksRolesLabel() const;
    const QList<client::IncidentRole>& roleList() const { return m_roles; }
    const QList<client::IncidentTask>& taskList() const { return m_tasks; }
    const QList<RecentChange>& recentChangeList() const { return m_recentChanges; }
    QList<client::IncidentSummary> mergeCandidateList() const;
    QVariantList bridgeProviderList() const;

    // Actions. Each does nothing when its capability does not hold (a read-only role included) or
    // while another action runs.
    Q_INVOKABLE void acknowledge();
    Q_INVOKABLE void resolve();
    Q_INVOKABLE void postNote();
    Q_INVOKABLE void snooze();
    Q_INVOKABLE void escalate();
    Q_INVOKABLE void submitReassign();
    Q_INVOKABLE void changeSeverity(const QString& severity);
    Q_INVOKABLE void applyPlay(const QString& templateId);
    Q_INVOKABLE void markMitigated();
    Q_INVOKABLE void moveToPostmortemStage();
    Q_INVOKABLE void prepareWarRoom();
    Q_INVOKABLE void mergeIncident(const QString& candidateId);
    Q_INVOKABLE void submitComms();
    Q_INVOKABLE void addTask();
    Q_INVOKABLE void assignRole();
    // Ticks the task at once; a refused change ticks it back.
    Q_INVOKABLE void toggleTask(const QString& taskId);
    // Panels: reassign, severity, play, merge, comms toggle and close each other.
    Q_INVOKABLE void togglePanel(const QString& panel);
    Q_INVOKABLE void toggleBridgePanel();
    Q_INVOKABLE void startBridge(const QString& provider);
    Q_INVOKABLE void joinBridge();
    // Copies the handoff text to the clipboard.
    Q_INVOKABLE void handoff();
    Q_INVOKABLE void openPostmortem();
    Q_INVOKABLE void openLogs();
    Q_INVOKABLE void openTraces();
    Q_INVOKABLE void openAiAssist();
    Q_INVOKABLE void openRunbook();

    // The handoff text as handoff() copies it (tests await it).
    QCoro::Task<QString> handoffTextTask();

signals:
    void detailChanged();
    void readOnlyChanged();
    void heldGoneChanged();
    void capabilitiesChanged();
    void noteTextChanged();
    void commanderEmailChanged();
    void commsMessageChanged();
    void commsChannelChanged();
    void newTaskTitleChanged();
    void roleNameChanged();
    void roleEmailChanged();
    void canAssignRoleChanged();
    void busyActionChanged();
    void errorMessageChanged();
    void successMessageChanged();
    void openPanelChanged();
    void bridgePanelOpenChanged();
    void tasksRolesLabelChanged();
    void templatesLoadingChanged();

private:
    // The incident an action was started for, and the context that refreshes after it. The context
    // is held weakly: the refresh runs even when this screen has gone meanwhile.
    struct Target {
        QPointer<core::AppContext> root;
        QString kind;
        QString id;
    };

    void followRoot();
    void resetForNewIncident();
    void updateCapabilities();
    void updateMergeCandidates();
    void setPanel(const QString& panel);
    void setBridgePanelOpen(bool open);
    void setTemplatesLoading(bool loading);
    void setInput(QString& member, const QString& value, void (IncidentDetailController::*changed)());
    void publishRoles();
    void publishTasks();
    void publishTimeline();
    void publishRecentChanges();
    void publishLinks();
    void publishSimilar();
    void loadContext();
    QCoro::Task<> loadRecentChanges(quint64 sequence, ContextQuery query);
    QCoro::Task<> loadExtras(quint64 sequence, QString id);
    QCoro::Task<> loadSimilar(quint64 sequence, QString id);
    QCoro::Task<> loadLinks(quint64 sequence, QString id);
    QCoro::Task<> loadTemplates();
    Target target() const;
    // After an action succeeded: the workspace and this incident's detail are fetched again.
    static QCoro::Task<> refreshAfter(Target target);
    void navigateTo(const char* route);
    bool canAct() const;

    QPointer<core::AppContext> m_root;
    std::optional<client::IncidentDetail> m_detail;
    QString m_heldKey;
    QString m_contextSignature;
    quint64 m_contextSequence = 0;
    QVariantMap m_can;
    bool m_readOnly = false;
    bool m_heldGone = false;
    QString m_tasksRolesLabel;

    QString m_note;
    QString m_panel;
    bool m_bridgePanel = false;
    QString m_commanderEmail;
    QString m_commsMessage;
    QString m_commsChannel = QStringLiteral("internal");
    QString m_newTask;
    QString m_roleName;
    QString m_roleEmail;
    bool m_canAssignRole = false;

    QList<client::IncidentTemplate> m_templates;
    quint64 m_templatesScope = 0; // the session scope they were read in
    bool m_templatesLoading = false;
    QList<client::IncidentRole> m_roles;
    QList<client::IncidentTask> m_tasks;
    QList<client::SimilarIncident> m_similar;
    QList<client::IncidentLink> m_links;
    QList<RecentChange> m_recentChanges;

    DetailListModel m_timelineModel;
    DetailListModel m_rolesModel;
    DetailListModel m_tasksModel;
    DetailListModel m_recentChangesModel;
    DetailListModel m_linksModel;
    DetailListModel m_similarModel;
    DetailListModel m_mergeModel;
    DetailListModel m_templatesModel;

    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::incidents
