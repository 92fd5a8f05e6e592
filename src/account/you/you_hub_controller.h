#pragma once

#include "you_rules.h"

#include <lifetime.h>
#include <row_list_model.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::account::you {

// The You hub: profile, the live-attention rows and the account and workspace tools, derived from
// the application context and kept in step with it. It loads nothing itself; pull-to-refresh is
// the context's workspace refresh.
class YouHubController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString profileTitle READ profileTitle NOTIFY profileChanged FINAL)
    Q_PROPERTY(QString profileSubtitle READ profileSubtitle NOTIFY profileChanged FINAL)
    // Roles: itemId, title, subtitle, badge, iconName.
    Q_PROPERTY(tollvane::ui::RowListModel* attention READ attention CONSTANT FINAL)
    Q_PROPERTY(tollvane::ui::RowListModel* tools READ tools CONSTANT FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)

public:
    // Follows AppContext::instance().
    explicit YouHubController(QObject* parent = nullptr);
    YouHubController(core::AppContext* root, QObject* parent);
    ~YouHubController() override;

    const HubSummary& summary() const { return m_summary; }
    QString profileTitle() const { return m_summary.profileTitle; }
    QString profileSubtitle() const { return m_summary.profileSubtitle; }
    ui::RowListModel* attention() { return &m_attention; }
    ui::RowListModel* tools() { return &m_tools; }
    bool refreshing() const { return m_refreshing; }

    // Opens the screen of the row with that automation id; false for an unknown one.
    Q_INVOKABLE bool open(const QString& rowId);
    // Pull-to-refresh: the flag stays set until the workspace refresh it started has ended.
    Q_INVOKABLE void refresh();

signals:
    void profileChanged();
    void refreshingChanged();

private:
    void scheduleRecompute();
    void recompute();
    HubInputs readRoot() const;
    QCoro::Task<> pullRefresh();
    void setRefreshing(bool refreshing);

    QPointer<core::AppContext> m_root;
    HubSummary m_summary;
    ui::RowListModel m_attention;
    ui::RowListModel m_tools;
    bool m_recomputeQueued = false;
    bool m_refreshing = false;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::account::you
