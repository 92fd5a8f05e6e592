#pragma once

#include "lifetime.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tollvane::core {

class SessionState;

inline constexpr int REFRESH_INTERVAL_MS = 30000;

// "Offline — showing incidents as of {time}. Retrying…"; {time} as the last refresh is shown.
QString offlineBarText(const QDateTime& shownAsOf);

// What one source of the workspace refresh answered. `apply` takes the answer into the source's
// part; it runs only when the refresh is still current (same session scope, no newer refresh
// applied). An essential source that failed sets `failure` (the workspace error) or `unauthorized`
// (the expired-session rule decides; nothing is shown): then only that source's `apply` runs (its
// fallback) and the other parts keep what they hold. `after` runs once everything was applied, and
// the refresh ends when it has (the offline cache is written there).
struct RefreshAnswer {
    std::function<void()> apply;
    std::optional<QString> failure;
    bool unauthorized = false;
    // With `failure`: no answer came from the service at all (connection, time-out, TLS, proxy, an
    // answer cut off or unreadable). The workspace is then offline until a refresh succeeds.
    bool unreachable = false;
    // With `failure` and an `apply` that puts an offline copy in place: when that copy was made.
    std::optional<QDateTime> shownAsOf;
    std::function<QCoro::Task<>()> after;
};
using RefreshSource = std::function<QCoro::Task<RefreshAnswer>()>;

// The workspace heartbeat: every 30 s while signed in, and whenever asked. Each part that shares
// workspace data registers the source it reads; a refresh issues every source together, waits for
// all, and applies them together. Refreshes may overlap: the last to finish wins, and an answer
// asked for before the session or workspace changed, or older than one already applied, is dropped.
class WorkspaceRefresh : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString lastRefreshedAt READ lastRefreshedAt NOTIFY lastRefreshedAtChanged FINAL)
    Q_PROPERTY(QString workspaceError READ workspaceError NOTIFY workspaceErrorChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
    // The last refresh could not reach the service; the text names the time of the data shown.
    // Both go with the first refresh that succeeds.
    Q_PROPERTY(bool offline READ offline NOTIFY offlineChanged FINAL)
    Q_PROPERTY(QString offlineText READ offlineText NOTIFY offlineChanged FINAL)

public:
    WorkspaceRefresh(const SessionState& session, int intervalMs, QObject* parent = nullptr);
    ~WorkspaceRefresh() override;

    // Sources are asked in the order they were added; one essential source (the feed).
    void addSource(RefreshSource source, bool essential = false);

    QString lastRefreshedAt() const { return m_lastRefreshedAt; }
    QString workspaceError() const { return m_workspaceError.value_or(QString()); }
    bool refreshing() const { return m_running > 0; }
    bool offline() const { return m_offline; }
    QString offlineText() const;
    // One line for the tray's tooltip: the offline text while offline, else empty.
    QString trayOfflineLine() const { return offlineText(); }
    // A refresh is queued or running.
    bool pending() const { return m_queued || m_running > 0; }

    // Runs one refresh now; nothing without a session.
    QCoro::Task<> refresh();
    // The same, without waiting for it.
    Q_INVOKABLE void refreshNow();
    // Coalesces requests made in one pass of the event loop into one refresh.
    void queue();
    void restartTimer();
    void stopTimer();
    // Shown as the workspace error (the bootstrap's failure, the API host lock's refusal).
    void setWorkspaceError(std::optional<QString> error);
    // Signed out or another workspace: no error, no time of the last refresh.
    void reset();

signals:
    void lastRefreshedAtChanged();
    void workspaceErrorChanged();
    void refreshingChanged();
    void offlineChanged();
    // After every refresh that ran to its end (applied, failed or dropped as stale).
    void refreshFinished();

private:
    struct Source {
        RefreshSource fetch;
        bool essential = false;
    };

    const SessionState& m_session;
    QList<Source> m_sources;
    QTimer m_timer;
    quint64 m_sequence = 0;
    quint64 m_applied = 0;
    int m_running = 0;
    bool m_queued = false;
    void setOffline(bool offline, const QDateTime& shownAsOf);

    QString m_lastRefreshedAt;
    std::optional<QString> m_workspaceError;
    bool m_offline = false;
    QDateTime m_lastSuccess; // this run's last successful refresh
    QDateTime m_offlineAsOf; // when the data shown while offline was read
    Lifetime m_lifetime;     // last member: ends first
};

} // namespace tollvane::core
