#pragma once

#include "detail_rules.h"

#include <incident_records.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tollvane::core {
class AppContext;
}
namespace tollvane::client {
class VesperlineOnCallClient;
}

namespace tollvane::incidents {

// The incident detail screen's state and rules. It follows the held detail of the application
// root (AppContext.selectedDetail), offers the responder actions the capability table allows, runs
// them one key at a time, and loads the context lists around the incident.
//
// When another incident becomes the held detail while the screen stays (the split pane), the note,
// the open panel, the panel inputs, the messages, the busy key and the context lists are reset, and
// answers of actions started for the previous incident are dropped: a note typed for one incident
// can never be posted to another, and no message of one incident shows on another.
class IncidentDetailController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed)
    Q_PROPERTY(QString incidentKey READ incidentKey NOTIFY changed)
    Q_PROPERTY(QVariantMap incident READ incidentMap NOTIFY changed)
    Q_PROPERTY(QVariantList timeline READ timeline NOTIFY changed)
    Q_PROPERTY(bool declared READ declared NOTIFY changed)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY changed)
    // acknowledge, resolve, addNote, snooze, escalate, reassign, changeSeverity, responsePlay,
    // stages, merge, comms, stickyBar, postmortem, runbook (booleans).
    Q_PROPERTY(QVariantMap can READ can NOTIFY changed)
    // "join" (the incident has a conference URL), "start" (declared, no URL) or "" (no bridge chip).
    Q_PROPERTY(QString bridgeMode READ bridgeMode NOTIFY changed)
    Q_PROPERTY(bool snoozed READ snoozed NOTIFY changed)
    Q_PROPERTY(QString snoozeLabel READ snoozeLabel NOTIFY changed)
    Q_PROPERTY(QString startedLabel READ startedLabel NOTIFY changed)

    Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
    Q_PROPERTY(QString notePlaceholder READ notePlaceholder NOTIFY changed)
    Q_PROPERTY(QString busyAction READ busyAction NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY changed)
    // "", reassign, severity, play, merge or comms; the bridge panel opens on its own.
    Q_PROPERTY(QString openPanel READ openPanel NOTIFY changed)
    Q_PROPERTY(bool bridgePanelOpen READ bridgePanelOpen NOTIFY changed)
    Q_PROPERTY(QString commanderEmail READ commanderEmail WRITE setCommanderEmail NOTIFY changed)
    Q_PROPERTY(QString commsMessage READ commsMessage WRITE setCommsMessage NOTIFY changed)
    Q_PROPERTY(QString commsChannel READ commsChannel WRITE setCommsChannel NOTIFY changed)
    Q_PROPERTY(QString commsSubmitLabel READ commsSubmitLabel NOTIFY changed)
    Q_PROPERTY(QString newTaskTitle READ newTaskTitle WRITE setNewTaskTitle NOTIFY changed)
    Q_PROPERTY(QString roleName READ roleName WRITE setRoleName NOTIFY changed)
    Q_PROPERTY(QString roleEmail READ roleEmail WRITE setRoleEmail NOTIFY changed)
    Q_PROPERTY(bool canAssignRole READ canAssignRole NOTIFY changed)

    Q_PROPERTY(QVariantList templates READ templates NOTIFY changed)
    Q_PROPERTY(bool templatesLoading READ templatesLoading NOTIFY changed)
    Q_PROPERTY(QVariantList roles READ roles NOTIFY changed)
    Q_PROPERTY(QVariantList tasks READ tasks NOTIFY changed)
    Q_PROPERTY(QString tasksRolesLabel READ tasksRolesLabel NOTIFY changed)
    Q_PROPERTY(QVariantList recentChanges READ recentChanges NOTIFY changed)
    Q_PROPERTY(QVariantList linkedIncidents READ linkedIncidents NOTIFY changed)
    Q_PROPERTY(QVariantList similarIncidents READ similarIncidents NOTIFY changed)
    Q_PROPERTY(QVariantList mergeCandidates READ mergeCandidatesList NOTIFY changed)
    Q_PROPERTY(QVariantList bridgeProviders READ bridgeProviderList CONSTANT)

public:
    // Follows AppContext::instance().
    explicit IncidentDetailController(QObject* parent = nullptr);
    ~IncidentDetailController() override;

    const std::optional<client::IncidentDetail>& detail() const { return m_detail; }
    bool hasDetail() const { return m_detail.has_value(); }
    QString incidentKey() const { return m_detail ? m_detail->incident.key() : QString(); }
    QVariantMap incidentMap() const;
    QVariantList timeline() const;
    bool declared() const;
    bool readOnly() const;
    DetailCapabilities capabilities() const;
    QVariantMap can() const;
    QString bridgeMode() const;
    bool snoozed() const;
    QString snoozeLabel() const;
    QString startedLabel() const;

    QString noteText() const { return m_note; }
    void setNoteText(const QString& value);
    QString notePlaceholder() const;
    QString busyAction() const { return m_busy; }
    QString errorMessage() const { return m_error; }
    QString successMessage() const { return m_success; }
    QString openPanel() const { return m_panel; }
    bool bridgePanelOpen() const { return m_bridgePanel; }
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

    QVariantList templates() const;
    bool templatesLoading() const { return m_templatesLoading; }
    const QList<client::IncidentRole>& roleList() const { return m_roles; }
    const QList<client::IncidentTask>& taskList() const { return m_tasks; }
    const QList<RecentChange>& recentChangeList() const { return m_recentChanges; }
    QVariantList roles() const;
    QVariantList tasks() const;
    QString tasksRolesLabel() const;
    QVariantList recentChanges() const;
    QVariantList linkedIncidents() const;
    QVariantList similarIncidents() const;
    QList<client::IncidentSummary> mergeCandidateList() const;
    QVariantList mergeCandidatesList() const;
    QVariantList bridgeProviderList() const;

    // Actions. Each does nothing when its capability does not hold (a read-only role included).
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
    void changed();

private:
    // An action in flight: which incident it was started for and which busy key it holds.
    struct Run {
        QString key;
        quint64 held = 0;
        quint64 token = 0;
        QString kind;
        QString id;
        QPointer<core::AppContext> root;
    };
    using Work = std::function<QCoro::Task<>(Run)>;

    void followRoot();
    void resetForNewIncident();
    void loadContext();
    QCoro::Task<> loadRecentChanges(quint64 sequence, ContextQuery query);
    QCoro::Task<> loadExtras(quint64 sequence, QString id);
    QCoro::Task<> loadSimilar(quint64 sequence, QString id);
    QCoro::Task<> loadLinks(quint64 sequence, QString id);
    QCoro::Task<> loadTemplates();
    QCoro::Task<> runAction(QString key, Work work, QString successText, QString failureText);
    QCoro::Task<> startBridgeTask(QString provider);
    QCoro::Task<> toggleTaskTask(QString taskId, bool done);
    QCoro::Task<> handoffTask();
    void start(const QString& key, Work work, const QString& successText, const QString& failureText);
    // Shows a success text when the run's incident is still the held one.
    void succeed(const Run& run, const QString& text);
    bool current(const Run& run) const { return run.held == m_heldSequence; }
    // After a host action succeeded: the workspace and this incident's detail are fetched again.
    static QCoro::Task<> refreshAfter(Run run);
    void navigateTo(const char* route);
    client::VesperlineOnCallClient* client() const;

    QPointer<core::AppContext> m_root;
    std::optional<client::IncidentDetail> m_detail;
    QString m_heldKey;
    QString m_contextSignature;
    quint64 m_heldSequence = 0;
    quint64 m_contextSequence = 0;
    quint64 m_busyToken = 0;

    QString m_note;
    QString m_busy;
    QString m_error;
    QString m_success;
    QString m_panel;
    bool m_bridgePanel = false;
    QString m_commanderEmail;
    QString m_commsMessage;
    QString m_commsChannel = QStringLiteral("internal");
    QString m_newTask;
    QString m_roleName;
    QString m_roleEmail;

    QList<client::IncidentTemplate> m_templates;
    bool m_templatesLoading = false;
    QList<client::IncidentRole> m_roles;
    QList<client::IncidentTask> m_tasks;
    QList<client::SimilarIncident> m_similar;
    QList<client::IncidentLink> m_links;
    QList<RecentChange> m_recentChanges;
};

} // namespace tollvane::incidents
