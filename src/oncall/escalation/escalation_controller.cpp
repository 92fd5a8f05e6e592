/*
 * Drives the escalation screen from the app context's session and client. Construction records the
 * session scope, follows organization and sign-in changes through followWorkspace, and starts the
 * first load; every load runs detached as a coroutine. Each load and each workspace change bumps
 * m_sequence. A load applies its answers only if its number is still the latest, so an older,
 * slower answer never overwrites a newer one. Awaits go through the lifetime's alive token, and
 * OwnerGone is rethrown so a load stops without touching members once the controller is destroyed.
 */
#include "escalation_controller.h"

#include "escalation_rules.h"

#include <action_runner.h>
#include <app_context.h>
#include <external_url.h>
#include <vesperline_on_call_client.h>

#include <QUrl>

#include <optional>

namespace tollvane::oncall {

EscalationController::EscalationController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance())
    , m_policies({"policyId", "name", "primary", "steps", "repeat"})
    , m_teams({"itemId", "title", "subtitle"})
    , m_hotlines({"itemId", "number", "greeting", "stateLine"}) {
    // Without an app context nothing is connected or loaded, and loading stays true.
    if (!m_root)
        return;
    m_scope = m_root->session()->scope();
    // Both signals lead to followWorkspace, which acts only when the scope value changed, so a
    // repeated signal does not reload.
    connect(m_root->session(), &core::SessionState::selectedOrgChanged, this,
            &EscalationController::followWorkspace);
    connect(m_root->session(), &core::SessionState::signedInChanged, this,
            &EscalationController::followWorkspace);
    reload();
}

EscalationController::~EscalationController() {
    m_lifetime.end();
}

void EscalationController::reload() {
    core::runDetached(load(false));
}

void EscalationController::refresh() {
    core::runDetached(load(true));
}

void EscalationController::dial(const QString& number) {
    // Surrounding whitespace is dropped, and an empty number opens nothing.
    const QString digits = number.trimmed();
    if (digits.isEmpty())
        return;
    // The number only fills the path of a tel: address; nothing else of it is taken.
    QUrl url;
    url.setScheme(QStringLiteral("tel"));
    url.setPath(digits);
    core::openExternalUrl(url);
}

void EscalationController::followWorkspace() {
    if (!m_root || m_scope == m_root->session()->scope())
        return;
    m_scope = m_root->session()->scope();
    // Nothing of the previous workspace stays on screen.
    ++m_sequence;
    m_policies.setRows({});
    m_teams.setRows({});
    m_hotlines.setRows({});
    // Clearing the loaded flag keeps empty false until the new workspace's policies arrive.
    m_policiesLoaded = false;
    setError(QString());
    updateEmpty();
    // The progress indicator shows again until the new workspace's first load ends.
    if (!m_loading) {
        m_loading = true;
        emit loadingChanged();
    }
    // Signed out, no load starts, so the lists stay empty and loading stays true.
    if (m_root->session()->signedIn())
        reload();
}

void EscalationController::setError(const QString& error) {
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void EscalationController::updateEmpty() {
    // Empty needs a successful policy read: before one, or after only failed ones, it stays false.
    const bool value = m_policiesLoaded && m_policies.count() == 0;
    if (value == m_empty)
        return;
    m_empty = value;
    emit emptyChanged();
}

QCoro::Task<> EscalationController::load(bool pulled) {
    // A signed-out call returns without touching loading or refreshing.
    if (!m_root || !m_root->session()->signedIn())
        co_return;
    const core::Alive alive = m_lifetime.alive();
    // This load's number; a later load or a workspace change makes it stale.
    const quint64 sequence = ++m_sequence;
    // Only a pull-to-refresh raises refreshing; a plain reload relies on the loading indicator if
    // it is still on.
    if (pulled && !m_refreshing) {
        m_refreshing = true;
        emit refreshingChanged();
    }
    client::VesperlineOnCallClient& client = m_root->client();
    // The three reads run together.
    QCoro::Task<QList<client::EscalationPolicy>> policiesTask = client.listEscalationPolicies();
    QCoro::Task<QList<client::TeamSchedule>> teamsTask = client.listTeamOnCallSchedules();
    QCoro::Task<QList<client::CallRoutingNumber>> hotlinesTask = client.listCallRoutingHotlines();

    std::optional<QList<client::EscalationPolicy>> policies;
    QString policyError;
    try {
        // The policies' failure text is kept for the error property. OwnerGone is passed on, so a
        // destroyed controller's load ends here.
        policies = co_await core::guarded(alive, std::move(policiesTask));
    } catch (const core::OwnerGone&) {
        throw;
    } catch (...) {
        policyError = core::ActionRunner::messageOf(std::current_exception(),
                                                    QStringLiteral("Could not load escalation policies."));
    }
    // Schedule and hotline failures are swallowed: their optional stays empty and their list is
    // left unchanged below.
    std::optional<QList<client::TeamSchedule>> teams;
    try {
        teams = co_await core::guarded(alive, std::move(teamsTask));
    } catch (const core::OwnerGone&) {
        throw;
    } catch (...) {
    }
    std::optional<QList<client::CallRoutingNumber>> hotlines;
    try {
        hotlines = co_await core::guarded(alive, std::move(hotlinesTask));
    } catch (const core::OwnerGone&) {
        throw;
    } catch (...) {
    }
    // The check runs only after all three awaits, so a stale load drops everything, including a
    // policy error.
    if (sequence != m_sequence)
        co_return;

    // Steps are numbered from their position in the policy: the first step gets index 0 and reads
    // "1. ...".
    if (policies) {
        QList<ui::RowListModel::Row> rows;
        for (const client::EscalationPolicy& policy : std::as_const(*policies)) {
            QStringList steps;
            for (qsizetype i = 0; i < policy.steps.size(); ++i)
                steps.append(describeEscalationStep(policy.steps.at(i), static_cast<int>(i)));
            rows.append({policy.id, policy.name, policy.isPrimary, steps, describeEscalationRepeat(policy)});
        }
        m_policies.setRows(std::move(rows));
        m_policiesLoaded = true;
    }
    if (teams) {
        QList<ui::RowListModel::Row> rows;
        for (const client::TeamSchedule& schedule : std::as_const(*teams)) {
            const TeamScheduleText text = describeTeamSchedule(schedule);
            rows.append({schedule.id, text.title, text.subtitle});
        }
        m_teams.setRows(std::move(rows));
    }
    if (hotlines) {
        QList<ui::RowListModel::Row> rows;
        for (const client::CallRoutingNumber& number : std::as_const(*hotlines))
            rows.append({number.id, number.phoneE164, number.greeting, hotlineStateLine(number)});
        m_hotlines.setRows(std::move(rows));
    }
    // An empty policyError clears a previous error once policies load.
    setError(policyError);
    updateEmpty();
    // Loading and refreshing end only for the latest load. A stale one returned above and leaves
    // them for the newer load to clear.
    if (m_loading) {
        m_loading = false;
        emit loadingChanged();
    }
    if (m_refreshing) {
        m_refreshing = false;
        emit refreshingChanged();
    }
}

} // namespace tollvane::oncall
