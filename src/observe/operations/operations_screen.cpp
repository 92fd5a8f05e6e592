/*
 * Implements the shared load and action plumbing of the operations screens: reload() and refresh()
 * start runLoad() detached, which awaits the subclass's fetch() under the lifetime guard and
 * applies its answer only if no newer load or workspace change came in between. A change of
 * organization bumps the sequence, resets the action runner, clears the data and loads again.
 * Actions pass through act(), and the runner's busy, error and success signals are forwarded as
 * the screen's own.
 */
#include "operations_screen.h"

#include <app_context.h>
#include <session_state.h>

namespace tollvane::operations {

// Without an application context no session signals are connected, readOnly() reports true and
// runLoad() returns at once.
OperationsScreen::OperationsScreen(QObject* parent) : QObject(parent), m_root(core::AppContext::instance()) {
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, &OperationsScreen::busyKeyChanged);
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this, &OperationsScreen::actionErrorChanged);
    connect(&m_runner, &core::ActionRunner::successMessageChanged, this,
            &OperationsScreen::actionSuccessChanged);
    if (m_root) {
        connect(m_root->session(), &core::SessionState::userRoleChanged, this,
                &OperationsScreen::readOnlyChanged);
        connect(m_root->session(), &core::SessionState::selectedOrgChanged, this,
                &OperationsScreen::workspaceChanged);
    }
}

OperationsScreen::~OperationsScreen() = default;

core::AppContext* OperationsScreen::root() const {
    return m_root.data();
}

bool OperationsScreen::readOnly() const {
    return !m_root || m_root->session()->readOnly();
}

client::VesperlineOnCallClient& OperationsScreen::service() const {
    return m_root->client();
}

void OperationsScreen::componentComplete() {
    reload();
}

void OperationsScreen::reload() {
    core::runDetached(load());
}

void OperationsScreen::refresh() {
    setRefreshing(true);
    reload();
}

QCoro::Task<> OperationsScreen::load() {
    co_await runLoad();
}

QCoro::Task<> OperationsScreen::runLoad() {
    if (!m_root)
        co_return;
    // The sequence is taken before the first await; any later load and workspaceChanged()
    // increment it, so this answer is dropped once either happens. Example: loads 3 and 4 overlap,
    // load 3 finishes last, sees m_sequence 4 and returns without applying.
    const quint64 sequence = ++m_sequence;
    const quint64 scope = m_root->session()->scope();
    const core::Alive alive = m_lifetime.alive();
    Apply apply;
    std::exception_ptr failure;
    try {
        apply = co_await core::guarded(alive, fetch());
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive())
        co_return;
    // A newer load, or another workspace or session, owns the screen now.
    if (sequence != m_sequence || !m_root || scope != m_root->session()->scope())
        co_return;
    if (failure) {
        setLoadError(loadErrorText(failure));
    } else {
        setLoadError(QString());
        if (apply)
            apply();
    }
    // Reached only by the current load, success or failure alike, so a dropped load never ends the
    // spinner of the load that replaced it.
    setLoading(false);
    setRefreshing(false);
    emit loaded();
}

QString OperationsScreen::loadErrorText(const std::exception_ptr& error) const {
    return core::ActionRunner::messageOf(error, loadFailureText());
}

void OperationsScreen::workspaceChanged() {
    ++m_sequence;
    m_runner.resetScope();
    clear();
    setLoadError(QString());
    setLoading(true);
    setRefreshing(false);
    // With no organization selected the screen stays cleared with loading set, since no load
    // starts.
    if (m_root && !m_root->session()->selectedOrgId().isEmpty())
        reload();
}

bool OperationsScreen::act(const QString& key, core::ActionRunner::Work work, const QString& successText,
                           const QString& failureText) {
    if (readOnly() || !m_root)
        return false;
    return m_runner.run(key, std::move(work), successText, failureText);
}

void OperationsScreen::reloadAfter(const core::ActionRun& run) {
    if (run.current())
        reload();
}

void OperationsScreen::setLoadError(const QString& text) {
    if (m_loadError == text)
        return;
    m_loadError = text;
    emit loadErrorChanged();
}

void OperationsScreen::setLoading(bool value) {
    if (m_loading == value)
        return;
    m_loading = value;
    emit loadingChanged();
}

void OperationsScreen::setRefreshing(bool value) {
    if (m_refreshing == value)
        return;
    m_refreshing = value;
    emit refreshingChanged();
}

} // namespace tollvane::operations
