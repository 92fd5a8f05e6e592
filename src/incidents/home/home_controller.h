#pragma once

#include "home_attention_model.h"
#include "home_rules.h"

#include <action_runner.h>
#include <lifetime.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::incidents::home {

// Everything the home dashboard shows, derived from the application context (AppContext) and kept
// in step with it, plus the dashboard's actions. It loads nothing itself; its refresh is the
// context's refresh. The only state of its own is the pull-to-refresh flag and the runner of the
// navigations that select an incident first (one at a time: a second press while one is under way
// is ignored).
class HomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(tollvane::incidents::home::HomeAttentionModel* attention READ attention CONSTANT)
    Q_PROPERTY(int actionable READ actionable NOTIFY changed)
    Q_PROPERTY(int downChecks READ downChecks NOTIFY changed)
    Q_PROPERTY(int firingCount READ firingCount NOTIFY changed)
    Q_PROPERTY(int investigatingCount READ investigatingCount NOTIFY changed)
    Q_PROPERTY(int acknowledgedCount READ acknowledgedCount NOTIFY changed)
    Q_PROPERTY(bool allClear READ allClear NOTIFY changed)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY changed)
    Q_PROPERTY(bool canDeclare READ canDeclare NOTIFY changed)
    Q_PROPERTY(QString heroTone READ heroTone NOTIFY changed)
    Q_PROPERTY(QString statusDotTone READ statusDotTone NOTIFY changed)
    Q_PROPERTY(QString workspaceLabel READ workspaceLabel NOTIFY changed)
    Q_PROPERTY(QString onCallPill READ onCallPill NOTIFY changed)
    Q_PROPERTY(QString headline READ headline NOTIFY changed)
    Q_PROPERTY(QString line READ line NOTIFY changed)
    Q_PROPERTY(QString onCallRowTitle READ onCallRowTitle NOTIFY changed)
    Q_PROPERTY(QString onCallRowSubtitle READ onCallRowSubtitle NOTIFY changed)
    Q_PROPERTY(QString onCallRowIcon READ onCallRowIcon NOTIFY changed)
    Q_PROPERTY(bool hasPriorityIncident READ hasPriorityIncident NOTIFY changed)
    Q_PROPERTY(QString priorityKey READ priorityKey NOTIFY changed)
    Q_PROPERTY(QString priorityTitle READ priorityTitle NOTIFY changed)
    Q_PROPERTY(QString prioritySummary READ prioritySummary NOTIFY changed)
    Q_PROPERTY(QString prioritySectionTitle READ prioritySectionTitle NOTIFY changed)
    Q_PROPERTY(QString priorityMeta READ priorityMeta NOTIFY changed)
    Q_PROPERTY(bool priorityFiring READ priorityFiring NOTIFY changed)
    Q_PROPERTY(QString workspaceError READ workspaceError NOTIFY workspaceErrorChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // Icon names by meaning (files of the bundled icon set).
    Q_PROPERTY(QString declareIcon READ declareIcon CONSTANT)
    Q_PROPERTY(QString aiTriageIcon READ aiTriageIcon CONSTANT)
    Q_PROPERTY(QString overrideIcon READ overrideIcon CONSTANT)
    Q_PROPERTY(QString uptimeIcon READ uptimeIcon CONSTANT)
    Q_PROPERTY(QString firingIcon READ firingIcon CONSTANT)
    Q_PROPERTY(QString investigatingIcon READ investigatingIcon CONSTANT)
    Q_PROPERTY(QString acknowledgedIcon READ acknowledgedIcon CONSTANT)
    Q_PROPERTY(QString shieldIcon READ shieldIcon CONSTANT)
    Q_PROPERTY(QString securityIcon READ securityIcon CONSTANT)
    Q_PROPERTY(QString quietIcon READ quietIcon CONSTANT)

public:
    // Follows AppContext::instance() when there is one.
    explicit HomeController(QObject* parent = nullptr);
    // Follows `root`; without one, the values come from setInputs().
    HomeController(core::AppContext* root, QObject* parent);

    // For a controller without a root: takes these inputs as the context's state.
    void setInputs(const HomeInputs& inputs);
    const HomeSummary& summary() const { return m_summary; }

    HomeAttentionModel* attention() { return &m_attention; }
    int actionable() const { return m_summary.actionable; }
    int downChecks() const { return m_summary.downChecks; }
    int firingCount() const { return m_inputs.counts.firing; }
    int investigatingCount() const { return m_inputs.counts.investigating; }
    int acknowledgedCount() const { return m_inputs.counts.acknowledged; }
    bool allClear() const { return m_summary.allClear; }
    bool readOnly() const { return m_summary.readOnly; }
    bool canDeclare() const { return !m_summary.readOnly; }
    QString heroTone() const { return m_summary.heroTone; }
    QString statusDotTone() const { return m_summary.statusDotTone; }
    QString workspaceLabel() const { return m_summary.workspaceLabel; }
    QString onCallPill() const { return m_summary.onCallPill; }
    QString headline() const { return m_summary.headline; }
    QString line() const { return m_summary.line; }
    QString onCallRowTitle() const { return m_summary.onCallRowTitle; }
    QString onCallRowSubtitle() const { return m_summary.onCallRowSubtitle; }
    QString onCallRowIcon() const { return m_summary.onCallRowIcon; }
    bool hasPriorityIncident() const { return m_summary.priorityIncident.has_value(); }
    QString priorityKey() const;
    QString priorityTitle() const;
    QString prioritySummary() const;
    QString prioritySectionTitle() const { return m_summary.prioritySectionTitle; }
    QString priorityMeta() const { return m_summary.priorityMeta; }
    bool priorityFiring() const { return m_summary.priorityFiring; }
    QString workspaceError() const;
    bool refreshing() const { return m_refreshing; }
    static QString declareIcon();
    static QString aiTriageIcon();
    static QString overrideIcon();
    static QString uptimeIcon();
    static QString firingIcon();
    static QString investigatingIcon();
    static QString acknowledgedIcon();
    static QString shieldIcon();
    static QString securityIcon();
    static QString quietIcon();

    // --- actions; each coroutine yields whether it navigated (false when another was under way)
    // The first firing incident at Detail, else the inbox.
    QCoro::Task<bool> openTopIncidentTask();
    // With a priority incident: select it, then the Observe tab at AiTriage; else AiTriage directly.
    QCoro::Task<bool> aiTriageTask();
    // The priority incident at a route of the Incidents tab (Detail, Logs) or of the Observe tab
    // (Metrics, AiTriage), selected first.
    QCoro::Task<bool> openPriorityTask(QString tab, QString route);

    Q_INVOKABLE void openTopIncident();
    Q_INVOKABLE void openAiTriage();
    Q_INVOKABLE void openPriority(const QString& tab, const QString& route);
    Q_INVOKABLE bool openInbox();
    // Nothing for a read-only role.
    Q_INVOKABLE bool openDeclare();
    Q_INVOKABLE bool openOnCall();
    Q_INVOKABLE bool openObserve(const QString& route);
    Q_INVOKABLE bool openSetup();
    // Presses the attention row of that id.
    Q_INVOKABLE void activateAttention(const QString& id);
    // The error banner's Retry: a refresh whose failure only shows as the workspace error.
    Q_INVOKABLE void retry();
    // Pull-to-refresh: the flag is set until the context's refresh has ended.
    Q_INVOKABLE void refresh();

signals:
    void changed();
    void workspaceErrorChanged();
    void refreshingChanged();

private:
    void attachRoot(core::AppContext* root);
    void scheduleRecompute();
    void recompute();
    HomeInputs readRoot() const;
    void apply(const HomeInputs& inputs);
    void setRefreshing(bool refreshing);
    QCoro::Task<> pullRefresh();
    // Selects the incident, then shows the route; on the runner.
    QCoro::Task<bool> openSelected(QString key, QString tab, QString route);

    QPointer<core::AppContext> m_root;
    HomeInputs m_inputs;
    HomeSummary m_summary;
    HomeAttentionModel m_attention;
    bool m_recomputeQueued = false;
    bool m_refreshing = false;
    core::ActionRunner m_actions;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::incidents::home
