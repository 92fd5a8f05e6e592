#include "incident_feed.h"

#include "application_badge.h"
#include "session_state.h"
#include "tab_badges.h"

#include <client_errors.h>
#include <vesperline_on_call_client.h>

#include <QUrl>

namespace tollvane::core {

using client::IncidentSummary;

namespace {

client::OnCallNow defaultOnCallNow() {
    client::OnCallNow now;
    now.timezone = QStringLiteral("UTC");
    return now;
}

bool sameCounts(const client::IncidentCounts& a, const client::IncidentCounts& b) {
    return a.firing == b.firing && a.acknowledged == b.acknowledged && a.investigating == b.investigating &&
           a.resolved == b.resolved;
}

bool sameSetup(const client::MobileSetup& a, const client::MobileSetup& b) {
    return a.toJson() == b.toJson();
}

QList<IncidentSummary> incidentsFrom(const QJsonArray& array) {
    QList<IncidentSummary> incidents;
    incidents.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (value.isObject())
            incidents.append(IncidentSummary::fromJson(value.toObject()));
    }
    return incidents;
}

} // namespace

QJsonArray feedForOfflineCache(const QList<IncidentSummary>& incidents) {
    QJsonArray array;
    for (const auto& incident : incidents)
        array.append(incident.raw.isEmpty() ? incident.toJson() : incident.raw);
    return array;
}

IncidentFeed::IncidentFeed(client::VesperlineOnCallClient& client, const SessionState& session,
                           SecureStore& secure, KeyValueStore& keyValue, QObject* parent)
    : QObject(parent)
    , m_client(client)
    , m_session(session)
    , m_secure(secure)
    , m_keyValue(keyValue)
    , m_onCallNow(defaultOnCallNow()) {}

IncidentFeed::~IncidentFeed() {
    m_lifetime.end();
}

std::optional<IncidentSummary> IncidentFeed::find(const QString& kind, const QString& id) const {
    // A link carries the id percent-encoded; the feed carries it plain.
    const QString decoded = QUrl::fromPercentEncoding(id.toUtf8());
    for (const auto& incident : m_model.incidents()) {
        if (incident.kind == kind && (incident.id == id || incident.id == decoded))
            return incident;
    }
    return std::nullopt;
}

std::optional<IncidentSummary> IncidentFeed::findByKey(const QString& key) const {
    const int row = m_model.indexOfKey(key);
    if (row < 0)
        return std::nullopt;
    return m_model.incidents().at(row);
}

void IncidentFeed::setStatusFilter(const QString& status) {
    if (status == m_statusFilter)
        return;
    m_statusFilter = status;
    emit statusFilterChanged();
    emit filtersChanged();
}

void IncidentFeed::setKindFilter(const QString& kind) {
    const std::optional<QString> value = kind.isEmpty() ? std::nullopt : std::optional<QString>(kind);
    if (value == m_kindFilter)
        return;
    m_kindFilter = value;
    emit kindFilterChanged();
    emit filtersChanged();
}

int IncidentFeed::actionableCount() const {
    return actionableIncidentCount(m_counts.firing, m_counts.investigating);
}

void IncidentFeed::setBadge(ApplicationBadge* badge) {
    m_badge = badge;
}

void IncidentFeed::updateBadge() {
    if (!m_badge)
        return;
    try {
        m_badge->setBadgeCount(m_session.signedIn() ? actionableCount() : 0);
    } catch (...) {
    }
}

std::optional<InboxCacheOwner> IncidentFeed::cacheOwner() const {
    if (!m_session.signedIn())
        return std::nullopt;
    return InboxCacheOwner{m_session.userEmail(), m_session.selectedOrgId()};
}

struct IncidentFeed::Answer {
    QList<IncidentSummary> incidents;
    client::IncidentCounts counts;
    std::optional<client::OnCallNow> onCallNow;
    std::optional<client::MobileSetup> setup;
    std::optional<QList<IncidentSummary>> live; // the home snapshot's active incidents, when it answered
};

QCoro::Task<RefreshAnswer> IncidentFeed::fetch() {
    const Alive alive = m_lifetime.alive();
    const bool homeIsFeed = m_statusFilter == QLatin1String("active") && !m_kindFilter;
    const std::optional<InboxCacheOwner> owner = cacheOwner();
    const QString baseUrl = m_client.baseUrl();
    SecureStore& secure = m_secure;
    KeyValueStore& keyValue = m_keyValue;

    // Both requests are in flight together; the home snapshot is read for the paging readiness
    // only when it is not the feed itself.
    client::ListIncidentsOptions options;
    options.status = m_statusFilter;
    options.kind = m_kindFilter;
    options.limit = FEED_LIMIT;
    std::optional<QCoro::Task<client::MobileHome>> homeTask;
    std::optional<QCoro::Task<client::IncidentFeed>> listTask;
    if (homeIsFeed) {
        homeTask.emplace(m_client.getMobileHome());
    } else {
        listTask.emplace(m_client.listIncidents(options));
        homeTask.emplace(m_client.getMobileHome());
    }

    Answer answer;
    std::exception_ptr failure;
    std::optional<client::MobileHome> home;
    try {
        home = co_await std::move(*homeTask);
    } catch (...) {
        if (homeIsFeed)
            failure = std::current_exception();
    }
    if (home)
        answer.live = home->incidents;
    if (homeIsFeed && home) {
        answer.incidents = std::move(home->incidents);
        answer.counts = home->counts;
        answer.onCallNow = std::move(home->onCallNow);
        answer.setup = home->setup;
    } else if (!homeIsFeed) {
        try {
            client::IncidentFeed feed = co_await std::move(*listTask);
            answer.incidents = std::move(feed.incidents);
            answer.counts = feed.counts.value_or(client::IncidentCounts{});
            answer.onCallNow = std::move(feed.onCallNow);
            if (home)
                answer.setup = home->setup;
        } catch (...) {
            failure = std::current_exception();
        }
    }

    RefreshAnswer out;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const client::SessionUnauthorizedError&) {
            out.unauthorized = true;
            co_return out;
        } catch (const client::TransportError& error) {
            out.unreachable = error.kind() != client::TransportError::Kind::Canceled;
        } catch (...) {
        }
        // The offline copy of this account and workspace stands in for the feed.
        std::optional<InboxCacheEntry> cached;
        if (owner)
            cached = co_await loadInboxCacheEntry(secure, keyValue, owner);
        out.failure = client::formatApiConnectionError(failure, baseUrl);
        if (cached) {
            if (cached->savedAt.isValid())
                out.shownAsOf = cached->savedAt;
            out.apply = [this, alive, incidents = incidentsFrom(cached->incidents)] {
                if (alive())
                    replaceIncidents(incidents);
            };
        }
        co_return out;
    }

    out.apply = [this, alive, answer] {
        if (!alive())
            return;
        apply(answer.counts, answer.onCallNow.value_or(defaultOnCallNow()),
              answer.setup.value_or(client::MobileSetup{}), answer.incidents);
        if (answer.live)
            emit activeIncidentsRead(*answer.live);
    };
    out.after = [this, alive, owner, incidents = answer.incidents]() -> QCoro::Task<> {
        if (!alive() || !owner)
            co_return;
        // Written only when it differs from what this run last wrote for this account and workspace.
        QJsonArray offline = feedForOfflineCache(incidents);
        if (m_cachedOwner == owner && offline == m_cachedFeed)
            co_return;
        m_cachedOwner = owner;
        m_cachedFeed = offline;
        SecureStore& secure = m_secure;
        KeyValueStore& keyValue = m_keyValue;
        SerialQueue::Job save = [&secure, &keyValue, offline, owner]() -> QCoro::Task<> {
            co_await saveInboxCache(offline, secure, keyValue, owner);
        };
        co_await m_cacheJobs.run(std::move(save));
    };
    co_return out;
}

void IncidentFeed::apply(const client::IncidentCounts& counts, const client::OnCallNow& onCallNow,
                         const client::MobileSetup& setup, const QList<IncidentSummary>& incidents) {
    const bool countsChanged = !sameCounts(m_counts, counts);
    const bool onCallChanged = m_onCallNow.toJson() != onCallNow.toJson();
    const bool setupChanged = !sameSetup(m_setup, setup);
    m_counts = counts;
    m_onCallNow = onCallNow;
    m_setup = setup;
    if (countsChanged) {
        emit this->countsChanged();
        updateBadge();
    }
    if (onCallChanged)
        emit onCallNowChanged();
    if (setupChanged)
        emit this->setupChanged();
    replaceIncidents(incidents);
}

void IncidentFeed::replaceIncidents(const QList<IncidentSummary>& incidents) {
    m_model.replace(incidents);
    emit incidentsReplaced();
}

void IncidentFeed::reset() {
    const bool countsMove = !sameCounts(m_counts, client::IncidentCounts{});
    apply(client::IncidentCounts{}, defaultOnCallNow(), client::MobileSetup{}, {});
    if (!countsMove)
        updateBadge(); // apply() told the badge already when the counts moved
    m_cachedOwner.reset();
    m_cachedFeed = QJsonArray();
}

QCoro::Task<> IncidentFeed::clearOfflineCopy() {
    m_cachedOwner.reset();
    m_cachedFeed = QJsonArray();
    SecureStore& secure = m_secure;
    KeyValueStore& keyValue = m_keyValue;
    SerialQueue::Job clear = [&secure, &keyValue]() -> QCoro::Task<> {
        co_await clearOfflineCache(secure, keyValue);
    };
    co_await m_cacheJobs.run(std::move(clear));
}

} // namespace tollvane::core
