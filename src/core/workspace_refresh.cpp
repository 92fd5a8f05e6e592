#include "workspace_refresh.h"

#include "session_state.h"

#include <QDateTime>
#include <QLocale>

#include <vector>

namespace tollvane::core {

namespace {

QString clockTime(const QDateTime& time) {
    return QLocale().toString(time, QStringLiteral("MMM d, HH:mm"));
}

// Every source of one refresh, awaited one after the other once all are in flight.
QCoro::Task<QList<RefreshAnswer>> askAll(std::vector<QCoro::Task<RefreshAnswer>> tasks) {
    QList<RefreshAnswer> answers;
    answers.reserve(tasks.size());
    for (auto& task : tasks) {
        try {
            answers.append(co_await std::move(task));
        } catch (...) {
            answers.append(RefreshAnswer{}); // a source never fails; one that does applies nothing
        }
    }
    co_return answers;
}

} // namespace

QString offlineBarText(const QDateTime& shownAsOf) {
    if (!shownAsOf.isValid())
        return QStringLiteral("Offline — no incidents could be loaded yet. Retrying…");
    return QStringLiteral("Offline — showing incidents as of %1. Retrying…").arg(clockTime(shownAsOf));
}

QString WorkspaceRefresh::offlineText() const {
    return m_offline ? offlineBarText(m_offlineAsOf) : QString();
}

void WorkspaceRefresh::setOffline(bool offline, const QDateTime& shownAsOf) {
    if (m_offline == offline && m_offlineAsOf == shownAsOf)
        return;
    m_offline = offline;
    m_offlineAsOf = offline ? shownAsOf : QDateTime();
    emit offlineChanged();
}

WorkspaceRefresh::WorkspaceRefresh(const SessionState& session, int intervalMs, QObject* parent)
    : QObject(parent)
    , m_session(session) {
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WorkspaceRefresh::refreshNow);
}

WorkspaceRefresh::~WorkspaceRefresh() {
    m_lifetime.end();
}

void WorkspaceRefresh::addSource(RefreshSource source, bool essential) {
    m_sources.append(Source{std::move(source), essential});
}

void WorkspaceRefresh::refreshNow() {
    runDetached(refresh());
}

void WorkspaceRefresh::queue() {
    if (m_queued || !m_session.signedIn() || m_session.ending())
        return;
    m_queued = true;
    QTimer::singleShot(0, this, [this] {
        m_queued = false;
        refreshNow();
    });
}

void WorkspaceRefresh::restartTimer() {
    if (m_session.signedIn())
        m_timer.start();
}

void WorkspaceRefresh::stopTimer() {
    m_timer.stop();
}

void WorkspaceRefresh::setWorkspaceError(std::optional<QString> error) {
    if (m_workspaceError == error)
        return;
    m_workspaceError = std::move(error);
    emit workspaceErrorChanged();
}

void WorkspaceRefresh::reset() {
    setWorkspaceError(std::nullopt);
    setOffline(false, {});
    m_lastSuccess = QDateTime();
    if (!m_lastRefreshedAt.isEmpty()) {
        m_lastRefreshedAt.clear();
        emit lastRefreshedAtChanged();
    }
}

QCoro::Task<> WorkspaceRefresh::refresh() {
    // A refresh queued just before a sign-out began would otherwise ask, and save the offline
    // copy, under the scope the sign-out opened.
    if (!m_session.signedIn() || m_session.ending() || m_lifetime.ended())
        co_return;
    const Alive alive = m_lifetime.alive();
    const quint64 scope = m_session.scope();
    const quint64 sequence = ++m_sequence;
    if (m_running++ == 0)
        emit refreshingChanged();
    setWorkspaceError(std::nullopt);

    std::vector<QCoro::Task<RefreshAnswer>> tasks;
    QList<bool> essential;
    for (const Source& source : m_sources) {
        tasks.push_back(source.fetch());
        essential.append(source.essential);
    }
    const QList<RefreshAnswer> answers = co_await askAll(std::move(tasks));
    if (!alive())
        co_return;

    const bool stale = scope != m_session.scope() || sequence < m_applied;
    if (!stale) {
        const RefreshAnswer* failed = nullptr;
        for (qsizetype i = 0; i < answers.size(); ++i) {
            if (essential.at(i) && (answers.at(i).failure || answers.at(i).unauthorized))
                failed = &answers.at(i);
        }
        if (failed && failed->unauthorized) {
            // Silent: the expired-session rule confirms with /v1/me and decides.
        } else if (failed) {
            m_applied = sequence;
            if (failed->apply)
                failed->apply();
            setWorkspaceError(failed->failure);
            if (failed->unreachable) {
                // The rows shown: the offline copy just put in place, else what the last
                // successful refresh of this run left.
                const QDateTime asOf =
                    failed->apply && failed->shownAsOf ? *failed->shownAsOf : m_lastSuccess;
                setOffline(true, asOf.isValid() ? asOf : m_offlineAsOf);
            } else {
                setOffline(false, {});
            }
        } else {
            m_applied = sequence;
            for (const RefreshAnswer& answer : answers) {
                if (answer.apply)
                    answer.apply();
            }
            m_lastSuccess = QDateTime::currentDateTime();
            setOffline(false, {});
            const QString refreshedAt = clockTime(m_lastSuccess);
            if (refreshedAt != m_lastRefreshedAt) {
                m_lastRefreshedAt = refreshedAt;
                emit lastRefreshedAtChanged();
            }
            for (const RefreshAnswer& answer : answers) {
                if (answer.after) {
                    try {
                        co_await guarded(alive, answer.after());
                    } catch (const OwnerGone&) {
                        co_return;
                    } catch (...) {
                    }
                }
            }
        }
    }
    if (--m_running == 0)
        emit refreshingChanged();
    emit refreshFinished();
}

} // namespace tollvane::core
