#pragma once

#include "inbox_cache.h"
#include "incident_list_model.h"
#include "lifetime.h"
#include "serial_queue.h"
#include "workspace_refresh.h"

#include <account_records.h>
#include <incident_records.h>

#include <QJsonArray>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::client {
class VesperlineOnCallClient;
}

namespace tollvane::core {

class ApplicationBadge;
class SessionState;

inline constexpr int FEED_LIMIT = 200;

// The feed as the offline cache keeps it: each incident as the service sent it.
QJsonArray feedForOfflineCache(const QList<client::IncidentSummary>& incidents);

// The incident feed of the selected workspace: the rows, the four counters, who is on call, the
// paging readiness of the home snapshot, the feed filters, the offline copy of the feed and the
// application badge. Its refresh source reads the home snapshot (status "active", no kind) or the
// filtered incident list.
//
// The offline copy belongs to one account and one workspace; saves and clears run one at a time in
// the order they were asked for.
class IncidentFeed : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(tollvane::core::IncidentListModel* incidents READ model CONSTANT FINAL)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY statusFilterChanged FINAL)
    Q_PROPERTY(QString kindFilter READ kindFilter WRITE setKindFilter NOTIFY kindFilterChanged FINAL)
    Q_PROPERTY(QVariantMap counts READ countsMap NOTIFY countsChanged FINAL)
    Q_PROPERTY(int actionableCount READ actionableCount NOTIFY countsChanged FINAL)
    Q_PROPERTY(QVariantMap onCallNow READ onCallNowMap NOTIFY onCallNowChanged FINAL)
    Q_PROPERTY(bool onCallEnabled READ onCallEnabled NOTIFY onCallNowChanged FINAL)
    Q_PROPERTY(QStringList activeResponders READ activeResponders NOTIFY onCallNowChanged FINAL)
    Q_PROPERTY(QVariantMap mobileSetup READ mobileSetupMap NOTIFY setupChanged FINAL)
    Q_PROPERTY(bool pagingReady READ pagingReady NOTIFY setupChanged FINAL)

public:
    IncidentFeed(client::VesperlineOnCallClient& client, const SessionState& session, SecureStore& secure,
                 KeyValueStore& keyValue, QObject* parent = nullptr);
    ~IncidentFeed() override;

    IncidentListModel* model() { return &m_model; }
    const QList<client::IncidentSummary>& incidents() const { return m_model.incidents(); }
    std::optional<client::IncidentSummary> find(const QString& kind, const QString& id) const;
    std::optional<client::IncidentSummary> findByKey(const QString& key) const;

    QString statusFilter() const { return m_statusFilter; }
    void setStatusFilter(const QString& status);
    QString kindFilter() const { return m_kindFilter.value_or(QString()); }
    // Empty clears the kind filter.
    void setKindFilter(const QString& kind);

    const client::IncidentCounts& counts() const { return m_counts; }
    QVariantMap countsMap() const { return m_counts.toJson().toVariantMap(); }
    int actionableCount() const;
    const client::OnCallNow& onCallNow() const { return m_onCallNow; }
    QVariantMap onCallNowMap() const { return m_onCallNow.toJson().toVariantMap(); }
    bool onCallEnabled() const { return m_onCallNow.enabled; }
    QStringList activeResponders() const { return m_onCallNow.activeResponders; }
    const client::MobileSetup& setup() const { return m_setup; }
    QVariantMap mobileSetupMap() const { return m_setup.toJson().toVariantMap(); }
    bool pagingReady() const { return m_setup.pagingReady; }

    void setBadge(ApplicationBadge* badge);
    // The refresh source of the feed (essential: its failure is the workspace's).
    QCoro::Task<RefreshAnswer> fetch();

    // Another workspace or no session: nothing of the previous one shows; counts, on-call and
    // readiness go back to their defaults and the badge follows.
    void reset();
    // Removes the offline copy (queued behind any save still running); the task ends when it has.
    QCoro::Task<> clearOfflineCopy();
    // Saves and clears of the offline copy still queued or running.
    int offlineCopyJobs() const { return m_cacheJobs.pending(); }

signals:
    void statusFilterChanged();
    void kindFilterChanged();
    // A filter changed: the feed must be read again.
    void filtersChanged();
    void countsChanged();
    void onCallNowChanged();
    void setupChanged();
    // After every change of the rows (a refresh, the offline copy, a reset).
    void incidentsReplaced();
    // A refresh read every active incident of the workspace from the service (the home snapshot,
    // whatever the filters); never for the offline copy.
    void activeIncidentsRead(const QList<tollvane::client::IncidentSummary>& incidents);

private:
    struct Answer;
    void apply(const client::IncidentCounts& counts, const client::OnCallNow& onCallNow,
               const client::MobileSetup& setup, const QList<client::IncidentSummary>& incidents);
    void replaceIncidents(const QList<client::IncidentSummary>& incidents);
    void updateBadge();
    std::optional<InboxCacheOwner> cacheOwner() const;

    client::VesperlineOnCallClient& m_client;
    const SessionState& m_session;
    SecureStore& m_secure;
    KeyValueStore& m_keyValue;
    ApplicationBadge* m_badge = nullptr;
    IncidentListModel m_model;
    QString m_statusFilter = QStringLiteral("active");
    std::optional<QString> m_kindFilter;
    client::IncidentCounts m_counts;
    client::OnCallNow m_onCallNow;
    client::MobileSetup m_setup;
    SerialQueue m_cacheJobs;
    // What the offline copy holds now (as far as this run wrote it), and for whom.
    QJsonArray m_cachedFeed;
    std::optional<InboxCacheOwner> m_cachedOwner;
    Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::core
