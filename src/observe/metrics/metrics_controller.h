/*
 * Declares the QML-facing metrics controller. Properties read from the fields below and are
 * grouped by the signal that refreshes them: window, environment, snapshot, filter and metrics,
 * expansion, loading and error. Invokable methods change the window, environment or expansion, or
 * start a load. Private helpers carry out the loads and keep the rows in step.
 */
#pragma once

#include "metrics_rules.h"

#include <lifetime.h>
#include <observe_scope.h>
#include <row_list_model.h>

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::observe::metrics {

// The metrics screen: its own environment and window, the request totals, the two sparklines and
// the explorer list with its search and type filter. A load that has to correct the window or the
// environment goes on with the corrected values; only the latest load's answer is applied, so an
// older, slower answer never replaces a newer one. A failed environment list is an error with a
// retry, never a quiet query of a default environment.
class MetricsController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantList ranges READ ranges NOTIFY windowChanged FINAL)
    Q_PROPERTY(int windowMinutes READ windowMinutes NOTIFY windowChanged FINAL)
    Q_PROPERTY(QString windowLabel READ windowLabel NOTIFY windowChanged FINAL)
    Q_PROPERTY(QStringList envs READ envs NOTIFY envChanged FINAL)
    Q_PROPERTY(QStringList pickerEnvs READ pickerEnvs NOTIFY envChanged FINAL)
    Q_PROPERTY(QString activeEnv READ activeEnv NOTIFY envChanged FINAL)

    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(double requests READ requests NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(double errors5xx READ errors5xx NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(double p95Ms READ p95Ms NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(QVariantList requestBars READ requestBars NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(QVariantList errorBars READ errorBars NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(QString requestHeader READ requestHeader NOTIFY snapshotChanged FINAL)
    Q_PROPERTY(QString errorHeader READ errorHeader NOTIFY snapshotChanged FINAL)

    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filterChanged FINAL)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY filterChanged FINAL)
    Q_PROPERTY(QStringList types READ types NOTIFY metricsChanged FINAL)
    Q_PROPERTY(int keptCount READ keptCount NOTIFY metricsChanged FINAL)
    Q_PROPERTY(tollvane::ui::RowListModel* metrics READ metrics CONSTANT FINAL)
    Q_PROPERTY(QString expandedKey READ expandedKey NOTIFY expandedChanged FINAL)

    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)

public:
    // Uses AppContext's instance, which may be null.
    explicit MetricsController(QObject* parent = nullptr);
    // Takes the context explicitly instead of the shared instance.
    MetricsController(core::AppContext* root, QObject* parent);
    ~MetricsController() override;

    QVariantList ranges() const;
    int windowMinutes() const { return m_window; }
    // Derived from m_window on every read, so it always matches windowMinutes.
    QString windowLabel() const { return core::observe::labelRangeMinutes(m_window); }
    QStringList envs() const { return m_envs; }
    QStringList pickerEnvs() const;
    QString activeEnv() const;
    bool hasSnapshot() const { return m_snapshot.has_value(); }
    // Without a snapshot, all three totals read 0.
    double requests() const { return m_snapshot ? m_snapshot->totals.requests : 0; }
    double errors5xx() const { return m_snapshot ? m_snapshot->totals.errors5xx : 0; }
    double p95Ms() const { return m_snapshot ? m_snapshot->totals.p95Ms : 0; }
    QVariantList requestBars() const;
    QVariantList errorBars() const;
    QString requestHeader() const { return sparklineHeader(m_requestLine); }
    QString errorHeader() const { return sparklineHeader(m_errorLine); }
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    QString typeFilter() const { return m_typeFilter; }
    void setTypeFilter(const QString& type);
    // Built from every loaded metric, not just the filtered ones, so the type choices stay stable
    // while filtering.
    QStringList types() const { return metricTypes(m_metrics); }
    int keptCount() const { return m_keptCount; }
    ui::RowListModel* metrics() { return &m_rows; }
    QString expandedKey() const { return m_expandedKey; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    QString error() const { return m_error; }
    // Unlike activeEnv(), this can be empty and never falls back to "development".
    QString environment() const { return m_env; }

    // Takes a loaded answer directly (benchmarks).
    void applyAnswer(const client::OverviewSnapshot& snapshot, const QList<client::ExplorerMetric>& metrics);

    Q_INVOKABLE void start();
    // Before start(), this starts instead of loading twice.
    Q_INVOKABLE void reload();
    // Same as reload(), but also sets refreshing until a current load finishes.
    Q_INVOKABLE void refresh();
    // A range chip: the window clamped for "metrics".
    Q_INVOKABLE void setWindow(int minutes);
    // An unchanged environment does nothing; any other value reloads.
    Q_INVOKABLE void setEnv(const QString& env);
    Q_INVOKABLE void toggleExpanded(const QString& key);

signals:
    void windowChanged();
    void envChanged();
    void snapshotChanged();
    void filterChanged();
    void metricsChanged();
    void expandedChanged();
    void loadingChanged();
    void errorChanged();
    // After every load whose answer was applied or failed (tests).
    void loaded();

private:
    void attach(core::AppContext* root);
    void followWorkspace();
    void followIncident();
    void load();
    // Both values are compared against the current ones after each await to detect a superseded
    // run.
    QCoro::Task<> runLoad(quint64 sequence, quint64 scope);
    void publishMetrics();
    void setLoading(bool loading);
    void setError(const QString& error);

    // QPointer, so the pointer becomes null if the context is destroyed.
    QPointer<core::AppContext> m_root;
    // Gate for load(): false until start() runs.
    bool m_started = false;
    core::observe::Limits m_limits;
    // True when m_limits came from the workspace membership, which lets runLoad() skip fetching
    // limits.
    bool m_limitsFromWorkspace = false;
    QString m_env;
    QStringList m_envs;
    // Minutes. Replaced by the workspace's initial window, and by clamping against the limits.
    int m_window = 60;
    std::optional<client::OverviewSnapshot> m_snapshot;
    Sparkline m_requestLine;
    Sparkline m_errorLine;
    QList<client::ExplorerMetric> m_metrics;
    QString m_search;
    // The filter's default value.
    QString m_typeFilter = QStringLiteral("all");
    int m_keptCount = 0;
    ui::RowListModel m_rows;
    QString m_expandedKey;
    // Starts true so the screen shows loading until the first load finishes.
    bool m_loading = true;
    bool m_refreshing = false;
    QString m_error;
    // Raised by every load and workspace switch; runs holding an older value drop their results.
    quint64 m_sequence = 0;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::observe::metrics
