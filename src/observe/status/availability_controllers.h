/*
 * Declares the three status-area controllers that QML instantiates. Each exposes its lists as
 * RowListModel objects whose pointers never change, and plain properties grouped under a few
 * notify signals. Each has a constructor that takes the context from AppContext::instance() and
 * one that takes it explicitly. The context is held in a QPointer, so asynchronous code can see
 * that it has been destroyed. The Lifetime is declared last, so it ends first and pending
 * coroutines stop before the other members go.
 */
#pragma once

#include "status_rules.h"

#include <lifetime.h>
#include <row_list_model.h>

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::core {
// A forward declaration is enough because only pointers to the context are held here.
class AppContext;
}

namespace tollvane::observe::status {

// The workspace status screen: the uptime checks the application context holds, filtered and
// searched, and the workspace's status pages (loaded once; a failure leaves them out silently).
// A change of workspace empties the pages and loads those of the new workspace.
class StatusController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString title READ title NOTIFY checksChanged FINAL)
    Q_PROPERTY(QString line READ line NOTIFY checksChanged FINAL)
    Q_PROPERTY(int up READ up NOTIFY checksChanged FINAL)
    Q_PROPERTY(int down READ down NOTIFY checksChanged FINAL)
    Q_PROPERTY(int total READ total NOTIFY checksChanged FINAL)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filterChanged FINAL)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged FINAL)
    Q_PROPERTY(tollvane::ui::RowListModel* checks READ checks CONSTANT FINAL)
    Q_PROPERTY(tollvane::ui::RowListModel* pages READ pages CONSTANT FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)

public:
    // Delegates to the two-argument constructor with AppContext::instance().
    explicit StatusController(QObject* parent = nullptr);
    StatusController(core::AppContext* root, QObject* parent);
    ~StatusController() override;

    // Derived on each read from m_counts, so title and line change only when publish recomputes
    // the counts and emits checksChanged.
    QString title() const { return statusTitle(m_counts); }
    QString line() const { return statusLine(m_counts); }
    int up() const { return m_counts.up; }
    int down() const { return m_counts.down; }
    int total() const { return m_counts.total; }
    QString search() const { return m_search; }
    void setSearch(const QString& search);
    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);
    ui::RowListModel* checks() { return &m_checks; }
    ui::RowListModel* pages() { return &m_pages; }
    bool refreshing() const { return m_refreshing; }

    // Loads the status pages; later calls do nothing.
    Q_INVOKABLE void start();
    // Pull-to-refresh: the workspace refresh (the status pages are not reloaded).
    Q_INVOKABLE void refresh();
    // False when the id is not among the held checks or the context is gone.
    Q_INVOKABLE bool openCheck(const QString& id);

signals:
    // One signal notifies title, line, up, down and total together.
    void checksChanged();
    // Shared by search and filter, so a change to either notifies both.
    void filterChanged();
    void refreshingChanged();
    // Emitted after each applied pages load, including one that failed and left the list empty.
    void pagesLoaded();

private:
    void publish();
    QCoro::Task<> loadPages(quint64 scope);
    QCoro::Task<> pullRefresh();

    QPointer<core::AppContext> m_root;
    // Set by start(); a workspace change reloads pages only after it is set.
    bool m_started = false;
    // Taken over all checks, not just the filtered ones.
    Counts m_counts;
    QString m_search;
    // "all" keeps every status; any other value must equal a check's status exactly.
    QString m_filter = QStringLiteral("all");
    ui::RowListModel m_checks;
    ui::RowListModel m_pages;
    bool m_refreshing = false;
    core::Lifetime m_lifetime; // last member: ends first
};

// One uptime check: its 90-day availability and its recent probe runs.
class UptimeDetailController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString checkId READ checkId WRITE setCheckId NOTIFY checkChanged FINAL)
    Q_PROPERTY(QString availability READ availability NOTIFY detailChanged FINAL)
    Q_PROPERTY(int total READ total NOTIFY detailChanged FINAL)
    Q_PROPERTY(int up READ up NOTIFY detailChanged FINAL)
    Q_PROPERTY(int down READ down NOTIFY detailChanged FINAL)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY detailChanged FINAL)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY detailChanged FINAL)
    Q_PROPERTY(tollvane::ui::RowListModel* results READ results CONSTANT FINAL)
    Q_PROPERTY(QString copiedTraceId READ copiedTraceId NOTIFY copiedChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)

public:
    explicit UptimeDetailController(QObject* parent = nullptr);
    UptimeDetailController(core::AppContext* root, QObject* parent);
    ~UptimeDetailController() override;

    QString checkId() const { return m_checkId; }
    // A new id clears the shown detail and starts a reload.
    void setCheckId(const QString& id);
    // "90d {badge}".
    QString availability() const { return QStringLiteral("90d ") + formatAvailabilityBadge(m_availability); }
    int total() const { return m_counts.total; }
    int up() const { return m_counts.up; }
    int down() const { return m_counts.down; }
    // The number of results that pass the filter, which can exceed the rows shown because those
    // stop at SHOWN_PROBES.
    int shownCount() const { return m_shownCount; }
    // Only "up" and "down" restrict the runs; any other value keeps them all.
    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);
    // Row keys are indices into the loaded results.
    ui::RowListModel* results() { return &m_rows; }
    QString copiedTraceId() const { return m_copiedTraceId; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    QString error() const { return m_error; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void refresh();
    // Returns false for blank text or a missing clipboard, leaving copiedTraceId unchanged.
    Q_INVOKABLE bool copyTraceId(const QString& traceId);

signals:
    void checkChanged();
    void detailChanged();
    void copiedChanged();
    void loadingChanged();
    void errorChanged();
    // Emitted after every applied load, whether it succeeded or failed.
    void loaded();

private:
    QCoro::Task<> runLoad(quint64 sequence, quint64 scope, QString id);
    void publish();

    QPointer<core::AppContext> m_root;
    QString m_checkId;
    // Empty before the first answer, after a change of check, or when the answer has no numeric
    // value.
    std::optional<double> m_availability;
    QList<client::ProbeResult> m_results;
    Counts m_counts;
    int m_shownCount = 0;
    QString m_filter = QStringLiteral("all");
    ui::RowListModel m_rows;
    QString m_copiedTraceId;
    // True from the start, so the view shows loading before the first answer arrives.
    bool m_loading = true;
    bool m_refreshing = false;
    QString m_error;
    // Incremented by each reload; only the load carrying the current number is applied.
    quint64 m_sequence = 0;
    core::Lifetime m_lifetime; // last member: ends first
};

// Correlated alert groups of the last 24 hours.
class CascadesController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY filterChanged FINAL)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged FINAL)
    Q_PROPERTY(tollvane::ui::RowListModel* cascades READ cascades CONSTANT FINAL)
    Q_PROPERTY(QString expandedKey READ expandedKey NOTIFY expandedChanged FINAL)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY loadingChanged FINAL)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged FINAL)

public:
    explicit CascadesController(QObject* parent = nullptr);
    CascadesController(core::AppContext* root, QObject* parent);
    ~CascadesController() override;

    QString search() const { return m_search; }
    void setSearch(const QString& search);
    QString filter() const { return m_filter; }
    void setFilter(const QString& filter);
    ui::RowListModel* cascades() { return &m_rows; }
    // Holds a row key as built by publish, which may carry a "#n" suffix.
    QString expandedKey() const { return m_expandedKey; }
    bool loading() const { return m_loading; }
    bool refreshing() const { return m_refreshing; }
    QString error() const { return m_error; }

    Q_INVOKABLE void reload();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleExpanded(const QString& key);
    Q_INVOKABLE bool openAlertsSlos();
    // False when the context is gone, otherwise the result of the navigation push.
    Q_INVOKABLE bool openLogs();

signals:
    void filterChanged();
    void expandedChanged();
    void loadingChanged();
    void errorChanged();
    void loaded();

private:
    QCoro::Task<> runLoad(quint64 sequence, quint64 scope);
    void publish();

    QPointer<core::AppContext> m_root;
    // The unfiltered answer of the last applied load; publish filters it each time.
    QList<client::AlertCascade> m_cascades;
    QString m_search;
    QString m_filter = QStringLiteral("all");
    ui::RowListModel m_rows;
    QString m_expandedKey;
    // True from the start, like the detail controller.
    bool m_loading = true;
    bool m_refreshing = false;
    QString m_error;
    quint64 m_sequence = 0;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::observe::status
