#include "account_screens.h"

#include <action_runner.h>
#include <app_context.h>
#include <membership_role.h>
#include <navigation_routes.h>

namespace tollvane::account::sessions {

namespace routes = core::routes;

namespace {

bool navigateYou(core::AppContext* root, const char* route, const QVariantMap& params = QVariantMap()) {
    return root &&
           root->navigation()->navigate(QString::fromLatin1(routes::You), QString::fromLatin1(route), params);
}

} // namespace

// ---------------------------------------------------------------- portfolio

PortfolioController::PortfolioController(QObject* parent)
    : PortfolioController(core::AppContext::instance(), parent) {}

PortfolioController::PortfolioController(core::AppContext* root, QObject* parent)
    : ScreenLoad(root, parent)
    , m_workspaces({"itemId", "name", "role", "selected"}) {
    if (root)
        connect(root->session(), &core::SessionState::selectedOrgChanged, this,
                [this] { setEntries(m_entries); });
    start();
}

PortfolioController::~PortfolioController() {
    m_lifetime.end();
}

QCoro::Task<> PortfolioController::fetch(quint64 sequence) {
    const quint64 asked = scope();
    const core::Alive alive = m_lifetime.alive();
    setError(QString());
    try {
        QCoro::Task<QList<client::PortfolioWorkspace>> request = m_root->client().getPortfolio();
        const QList<client::PortfolioWorkspace> entries = co_await core::guarded(alive, std::move(request));
        if (finish(sequence, asked))
            setEntries(entries);
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        if (!finish(sequence, asked))
            co_return;
        setEntries({});
        setError(core::ActionRunner::messageOf(std::current_exception(),
                                               QStringLiteral("Could not load workspaces.")));
    }
}

void PortfolioController::clearForScope() {
    setError(QString());
}

void PortfolioController::setEntries(const QList<client::PortfolioWorkspace>& entries) {
    const bool countChanged = entries.size() != m_entries.size();
    m_entries = entries;
    const QString selected = m_root ? m_root->session()->selectedOrgId() : QString();
    QList<ui::RowListModel::Row> rows;
    for (const auto& entry : entries)
        rows.append(ui::RowListModel::Row{entry.id, entry.name, entry.role, entry.id == selected});
    m_workspaces.setRows(rows);
    if (countChanged)
        emit countLabelChanged();
}

void PortfolioController::setError(const QString& text) {
    if (m_error == text)
        return;
    m_error = text;
    emit errorMessageChanged();
}

bool PortfolioController::choose(const QString& orgId) {
    if (!m_root)
        return false;
    if (!core::findMembership(m_root->session()->memberships(), orgId)) {
        setError(QStringLiteral("This workspace is not among your signed-in memberships. Sign in again to "
                                "switch to it."));
        return false;
    }
    m_root->setSelectedOrgId(orgId);
    m_root->navigation()->pop();
    return true;
}

// ---------------------------------------------------------------- passkeys

PasskeysController::PasskeysController(QObject* parent)
    : PasskeysController(core::AppContext::instance(), parent) {}

PasskeysController::PasskeysController(core::AppContext* root, QObject* parent) : ScreenLoad(root, parent) {
    start();
}

PasskeysController::~PasskeysController() {
    m_lifetime.end();
}

QCoro::Task<> PasskeysController::fetch(quint64 sequence) {
    const quint64 asked = scope();
    const core::Alive alive = m_lifetime.alive();
    try {
        QCoro::Task<client::MfaStatus> request = m_root->client().getMfaStatus();
        const client::MfaStatus status = co_await core::guarded(alive, std::move(request));
        if (finish(sequence, asked))
            setSummary(summarizeMfa(status));
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        if (finish(sequence, asked))
            setSummary(std::nullopt);
    }
}

void PasskeysController::clearForScope() {
    setSummary(std::nullopt);
}

void PasskeysController::setSummary(const std::optional<MfaSummary>& summary) {
    if (summary == m_summary)
        return;
    m_summary = summary;
    emit statusChanged();
}

bool PasskeysController::openSecurity() {
    return navigateYou(m_root, routes::Security);
}

bool PasskeysController::openSessions() {
    return navigateYou(m_root, routes::Sessions);
}

// ---------------------------------------------------------------- billing

BillingController::BillingController(QObject* parent)
    : BillingController(core::AppContext::instance(), parent) {}

BillingController::BillingController(core::AppContext* root, QObject* parent) : ScreenLoad(root, parent) {
    if (root) {
        connect(root->session(), &core::SessionState::membershipsChanged, this,
                &BillingController::recompute);
        connect(root->session(), &core::SessionState::selectedOrgChanged, this,
                &BillingController::recompute);
    }
    recompute();
    start();
}

BillingController::~BillingController() {
    m_lifetime.end();
}

QCoro::Task<> BillingController::fetch(quint64 sequence) {
    const quint64 asked = scope();
    const core::Alive alive = m_lifetime.alive();
    const QString orgId = m_root->session()->selectedOrgId();
    if (orgId.isEmpty()) {
        finish(sequence, asked);
        co_return;
    }
    try {
        QCoro::Task<client::OrgBilling> request = m_root->client().getOrgBilling(orgId);
        const client::OrgBilling billing = co_await core::guarded(alive, std::move(request));
        if (!finish(sequence, asked))
            co_return;
        m_plan = billing.plan.isEmpty() ? std::nullopt : std::optional<QString>(billing.plan);
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        // The membership's plan label stands in.
        if (!finish(sequence, asked))
            co_return;
        m_plan.reset();
    }
    recompute();
}

void BillingController::clearForScope() {
    m_plan.reset();
    recompute();
}

void BillingController::recompute() {
    const auto selected =
        m_root ? core::findMembership(m_root->session()->memberships(), m_root->session()->selectedOrg())
               : std::nullopt;
    BillingView next = billingView(m_plan, selected);
    if (next == m_view)
        return;
    m_view = std::move(next);
    emit viewChanged();
}

bool BillingController::openPortal() {
    if (!m_view.canOpen)
        return false;
    return navigateYou(m_root, routes::Console, billingConsoleParams(m_view));
}

} // namespace tollvane::account::sessions
