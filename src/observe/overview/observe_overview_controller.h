#pragma once

#include "overview_rules.h"

#include <lifetime.h>
#include <observe_scope.h>
#include <row_list_model.h>

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::observe::overview {

// The Observe overview: the request snapshot, the incident context, the quick hubs and where each
// entry leads. The snapshot is the workspace's unless the screen is scoped to the selected incident
// (opened from an incident, or switched by the responder); `scopeLine` says which is shown. Only the
// latest load's answer is applied; a change of workspace drops everything of the previous one.
class ObserveOverviewController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool incidentScoped READ incidentScoped WRITE setIncidentScoped NOTIFY scopeChanged FINAL)
    Q_PROPERTY(QString scopeLine READ scopeLine NOTIFY scopeChanged FINAL)

    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(double requests READ requests NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(double p95Ms READ p95Ms NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(double errors5xx READ errors5xx NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(int windowMinutes READ windowMinutes NOTIFY windowChanged FINAL)
    Q_PROPERTY(QString snapshotTitle READ snapshotTitle NOTIFY windowChanged FINAL)

    Q_PROPERTY(bool hasIncident READ hasIncident NOTIFY incidentChanged FINAL)
    Q_PROPERTY(QString incidentTitle READ incidentTitle NOTIFY incidentChanged FINAL)
    Q_PROPERTY(QString incidentService READ incidentService NOTIFY incidentChanged FINAL)
    Q_PROPERTY(QString incidentEnvironment READ incidentEnvironment NOTIFY incidentChanged FINAL)

    Q_PROPERTY(tollvane::ui::RowListModel* hubs READ hubs CONSTANT FINAL)

    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
    Q_PROPERTY(int refreshCounter READ refreshCounter NOTIFY refreshingChanged FINAL)

public:
    explicit ObserveOverviewController(QObject* parent = nullptr);
    ObserveOverviewController(core::AppContext* root, QObject* parent);
    ~ObserveOverviewController() override;

    bool incidentScoped() const { return m_incidentScoped; }
    void setIncidentScoped(bool scoped);
    QString scopeLine() const;
    bool hasSnapshot() const { return m_snapshot.has_value(); }
    double requests() const { return m_snapshot ? m_snapshot->totals.requests : 0; }
    double p95Ms() const { return m_snapshot ? m_snapshot->totals.p95Ms : 0; }
    double errors5xx() const { return m_snapshot ? m_snapshot->totals.errors5xx : 0; }
    int windowMinutes() const;
    QString snapshotTitle() const;
    bool hasIncident() const;
    QString incidentTitle() const;
    QString incidentService() const;
    QString incidentEnvironment() const;
    ui::RowListModel* hubs() { return &m_hubs; }
    QString error() const { return m_error; }
    bool refreshing() const { return m_refreshing; }
    int refreshCounter() const { return m_refreshCounter; }

    // First display: the limits, then the snapshot.
    Q_INVOKABLE void start();
    Q_INVOKABLE void reload();
    Q_INVOKABLE void refresh();
    // Opens an Observe route of this stack (no parameters).
    Q_INVOKABLE bool open(const QString& route);
    // Opens the quick hub of that id where its keys lead (the console link screen when none does).
    Q_INVOKABLE bool openHub(const QString& id);
    // The incident context's rows.
    Q_INVOKABLE bool openIncidentTelemetry(const QString& route);
    Q_INVOKABLE void openIncidentDetail();
    Q_INVOKABLE QString featureIcon(const QString& key) const { return obsFeatureIconSource(key); }

signals:
    void scopeChanged();
    void snapshotChanged();
    void windowChanged();
    void incidentChanged();
    void errorChanged();
    void refreshingChanged();
    // After every load that ended and was applied (tests).
    void loaded();

private:
    void attach(core::AppContext* root);
    void workspaceChanged();
    void incidentMoved();
    void syncHubs();
    void load();
    QCoro::Task<> runLoad(quint64 sequence, quint64 scope);
    void setError(const QString& error);

    QPointer<core::AppContext> m_root;
    bool m_started = false;
    bool m_incidentScoped = false;
    core::observe::Limits m_limits;
    bool m_limitsKnown = false;
    std::optional<client::OverviewSnapshot> m_snapshot;
    QString m_error;
    bool m_refreshing = false;
    int m_refreshCounter = 0;
    QString m_scopeEnv;
    QString m_scopeService;
    ui::RowListModel m_hubs;
    quint64 m_sequence = 0;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::observe::overview
