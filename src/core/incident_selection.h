#pragma once

#include "lifetime.h"

#include <incident_records.h>

#include <QCoroTask>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tollvane::client {
class VesperlineOnCallClient;
}

namespace tollvane::core {

class IncidentFeed;
class NavigationModel;
class SessionState;

// The detail shown when the service cannot give one: the summary, one "firing" entry and the
// summary's console link for every link.
client::IncidentDetail substituteDetail(const client::IncidentSummary& summary);

// The incident the detail shows: its summary (from the feed) and its held detail.
//
// The held detail follows its row: when a refresh changes the selected incident's row (another
// responder acknowledged it, its severity or status moved), the detail is fetched again, once per
// change; a failed fetch keeps the one held. When the row leaves the feed, `heldGone` says so and
// the detail screen stops offering actions. Answers for an earlier selection, session or workspace
// are dropped.
class IncidentSelection : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString selectedKey READ selectedKey NOTIFY selectedKeyChanged FINAL)
    Q_PROPERTY(QVariantMap selectedIncident READ selectedIncidentMap NOTIFY selectedIncidentChanged FINAL)
    Q_PROPERTY(QVariantMap selectedDetail READ selectedDetailMap NOTIFY detailChanged FINAL)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY detailChanged FINAL)
    Q_PROPERTY(bool heldGone READ heldGone NOTIFY heldGoneChanged FINAL)

public:
    IncidentSelection(client::VesperlineOnCallClient& client, const SessionState& session, IncidentFeed& feed,
                      NavigationModel& navigation, QObject* parent = nullptr);
    ~IncidentSelection() override;

    QString selectedKey() const { return m_incident ? m_incident->key() : QString(); }
    const std::optional<client::IncidentSummary>& selectedIncident() const { return m_incident; }
    const std::optional<client::IncidentDetail>& selectedDetail() const { return m_detail; }
    QVariantMap selectedIncidentMap() const;
    QVariantMap selectedDetailMap() const;
    bool hasDetail() const { return m_detail.has_value(); }
    bool heldGone() const { return m_heldGone; }

    // Makes the summary the selected incident and loads its detail (the substitute when that fails).
    QCoro::Task<> select(client::IncidentSummary incident);
    // By key "{kind}:{id}" of an incident of the feed; false when it is not in the feed.
    Q_INVOKABLE bool selectKey(const QString& key);
    Q_INVOKABLE void clear();
    // Selects the feed incident of that key, waits until its detail is held, then focuses the tab at
    // the route (the Incidents stack when the tab is "Incidents"). True when it navigated: false for
    // a key not in the feed, or when another incident was selected or the scope changed meanwhile.
    QCoro::Task<bool> open(QString key, QString tab, QString route);
    Q_INVOKABLE void openIncident(const QString& key, const QString& tab = QStringLiteral("Incidents"),
                                  const QString& route = QStringLiteral("Detail"));
    // The held detail fetched again while that incident is still the selected one (after an action;
    // a failed fetch keeps the old detail).
    QCoro::Task<> refetch(QString kind, QString id);
    // While an action's refresh runs, a change of the held row fetches nothing by itself: the
    // action fetches the detail once when its refresh has ended. release...() says whether the
    // held row changed meanwhile.
    void holdRowFollowing() { ++m_followHolds; }
    bool releaseRowFollowing();

signals:
    void selectedKeyChanged();
    void selectedIncidentChanged();
    void detailChanged();
    void heldGoneChanged();

private:
    void followRow();
    void setIncident(std::optional<client::IncidentSummary> incident);
    void setDetail(std::optional<client::IncidentDetail> detail);
    void setHeldGone(bool gone);

    client::VesperlineOnCallClient& m_client;
    const SessionState& m_session;
    IncidentFeed& m_feed;
    NavigationModel& m_navigation;
    std::optional<client::IncidentSummary> m_incident;
    std::optional<client::IncidentDetail> m_detail;
    bool m_heldGone = false;
    quint64 m_sequence = 0; // grows with every selection
    int m_followHolds = 0;
    bool m_rowMovedWhileHeld = false;
    Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::core
