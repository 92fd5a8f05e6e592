#pragma once

#include "telemetry_items_model.h"
#include "telemetry_rules.h"

#include <lifetime.h>
#include <observe_scope.h>

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::observe::telemetry {

// The logs preview (kind "logs") or the traces preview (kind "traces"): its scope (environment
// list, chosen environment, service), its window, the received items and the kept ones, and the
// expanded item. Loads only with a known environment list; a failed list is an error with a retry,
// never a quiet query of a default environment. Only the latest search's answer is applied.
class TelemetryPreviewController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged FINAL)
    Q_PROPERTY(bool lockToIncident READ lockToIncident WRITE setLockToIncident NOTIFY inputsChanged FINAL)
    Q_PROPERTY(QVariantMap routeParams READ routeParams WRITE setRouteParams NOTIFY inputsChanged FINAL)

    Q_PROPERTY(QStringList envs READ envs NOTIFY scopeChanged FINAL)
    Q_PROPERTY(QString env READ env NOTIFY scopeChanged FINAL)
    Q_PROPERTY(QString service READ service NOTIFY scopeChanged FINAL)
    Q_PROPERTY(bool showEnvPicker READ showEnvPicker NOTIFY scopeChanged FINAL)
    Q_PROPERTY(QString scopeLabel READ scopeLabel NOTIFY scopeChanged FINAL)

    Q_PROPERTY(int chosenWindow READ chosenWindow NOTIFY windowChanged FINAL)
    Q_PROPERTY(int effectiveWindow READ effectiveWindow NOTIFY windowChanged FINAL)
    Q_PROPERTY(QString windowLabel READ windowLabel NOTIFY windowChanged FINAL)
    Q_PROPERTY(QVariantList windowPresets READ windowPresets CONSTANT FINAL)

    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY filterChanged FINAL)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged FINAL)
    Q_PROPERTY(tollvane::observe::telemetry::TelemetryItemsModel* items READ items CONSTANT FINAL)
    Q_PROPERTY(QString summary READ summary NOTIFY keptChanged FINAL)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY keptChanged FINAL)
    Q_PROPERTY(QString expandedKey READ expandedKey NOTIFY expandedChanged FINAL)
    Q_PROPERTY(QString copiedTraceId READ copiedTraceId NOTIFY copiedChanged FINAL)

    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)

public:
    explicit TelemetryPreviewController(QObject* parent = nullptr);
    TelemetryPreviewController(core::AppContext* root, QObject* parent);
    ~TelemetryPreviewController() override;

    QString kind() const { return m_kind; }
    void setKind(const QString& kind);
    bool lockToIncident() const { return m_lock; }
    void setLockToIncident(bool lock);
    QVariantMap routeParams() const { return m_routeParams; }
    void setRouteParams(const QVariantMap& params);

    QStringList envs() const { return m_envs; }
    QString env() const;
    QString service() const { return m_service.value_or(QString()); }
    bool showEnvPicker() const { return core::observe::showEnvPicker(m_lock, m_envs); }
    QString scopeLabel() const { return core::observe::scopeLabel(env(), m_service); }

    int chosenWindow() const { return m_chosenWindow; }
    int effectiveWindow() const;
    QString windowLabel() const { return core::observe::labelRangeMinutes(effectiveWindow()); }
    static QVariantList windowPresets();

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);
    TelemetryItemsModel* items() { return &m_items; }
    QString summary() const;
    QString emptyText() const;
    QString expandedKey() const { return m_expandedKey; }
    QString copiedTraceId() const { return m_copiedTraceId; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    QString error() const { return m_error; }

    const QList<client::LogLine>& lines() const { return m_lines; }
    // Takes received items directly, as a search answer would (benchmarks).
    void applyLogLines(QList<client::LogLine> lines);
    void applySpans(QList<client::SpanSummary> spans);
    const QList<client::SpanSummary>& spans() const { return m_spans; }

    // First display: the limits, the environment list, then the first search.
    Q_INVOKABLE void start();
    Q_INVOKABLE void setWindow(int minutes);
    Q_INVOKABLE void setEnv(const QString& env);
    // The banner's retry: the environment list again when it failed, then the search.
    Q_INVOKABLE void reload();
    Q_INVOKABLE void refresh();
    // Expands the item of that key and collapses any other; the expanded one collapses.
    Q_INVOKABLE void toggleExpanded(const QString& key);
    // The key of the kept item at a position (empty past the end).
    Q_INVOKABLE QString keyAt(int index) const;
    // Copies the expanded item: a log line as "{ts} [{severity}] {message}", a span's trace ID.
    Q_INVOKABLE bool copyExpanded();
    // Copies a log line's message (by key).
    Q_INVOKABLE bool copyMessage(const QString& key);
    Q_INVOKABLE bool copyLogLine(const QString& key);
    Q_INVOKABLE bool copyTraceId(const QString& traceId);
    // "Related logs": the Logs route of the same stack with this scope.
    Q_INVOKABLE void openRelatedLogs();

    // Hands the trimmed text to the clipboard; nothing for blank text.
    static bool copyText(const QString& text);

signals:
    void kindChanged();
    void inputsChanged();
    void scopeChanged();
    void windowChanged();
    void filterChanged();
    void keptChanged();
    void expandedChanged();
    void copiedChanged();
    void loadingChanged();
    void errorChanged();
    // After every search answer that was applied (tests).
    void searched();

private:
    void attach(core::AppContext* root);
    core::observe::TailScopeInput scopeInput() const;
    void followScope();
    void workspaceChanged();
    QCoro::Task<> prepare(quint64 scope);
    void search();
    QCoro::Task<> runSearch(quint64 sequence, int minutes, QString env, std::optional<QString> service);
    void setLines(QList<client::LogLine> lines);
    void applyFilter();
    void setLoading(bool loading);
    void setError(const QString& error);
    int indexOfKey(const QString& key) const;

    QPointer<core::AppContext> m_root;
    QString m_kind = QStringLiteral("logs");
    bool m_lock = false;
    QVariantMap m_routeParams;
    bool m_started = false;

    core::observe::Limits m_limits;
    QStringList m_envs;
    bool m_envsKnown = false;
    bool m_envsFailed = false;
    QString m_chosenEnv;
    QString m_lastRequested;
    std::optional<QString> m_service;
    int m_chosenWindow = core::observe::DEFAULT_TAIL_MINUTES;

    QList<client::LogLine> m_lines;
    QList<client::SpanSummary> m_spans;
    QList<int> m_kept;
    QString m_query;
    QString m_filter = QStringLiteral("all");
    QString m_expandedKey;
    QString m_copiedTraceId;
    // Each received log line as a row, made once per answer (the filter only picks rows).
    QList<TelemetryItemsModel::Row> m_logRows;
    LogSearchIndex m_logIndex;
    bool m_logRowsStale = true;
    TelemetryItemsModel m_items;

    bool m_loading = true;
    bool m_refreshing = false;
    QString m_error;
    quint64 m_searchSequence = 0;
    quint64 m_prepareSequence = 0;
    // What the last search asked for: a change of scope or window searches again.
    QString m_searchedFor;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::observe::telemetry
