/*
 * Drives the sessions screen. fetch() reads the session list through the client and hands it to
 * setEntries(), which keeps the entries for prompts and revocations and rebuilds the row model
 * from sessionRowTexts(). Revocations run one at a time through the ActionRunner, under a key that
 * busyAction reports. When the plan ends in sign-out, the context's sign-out follows; otherwise
 * the list loads again through load(false). errorMessage merges the runner's error with the load
 * error, so both the runner's signal and setLoadError() feed errorMessageChanged.
 */
#include "sessions_controller.h"

#include <app_context.h>

namespace tollvane::account::sessions {

namespace {

// Packs a confirmation into the {title, message, confirmLabel, destructive} map that the revoke
// prompts return.
QVariantMap promptMap(const Confirmation& confirmation) {
    return QVariantMap{{QStringLiteral("title"), confirmation.title},
                       {QStringLiteral("message"), confirmation.message},
                       {QStringLiteral("confirmLabel"), confirmation.confirmLabel},
                       {QStringLiteral("destructive"), confirmation.destructive}};
}

} // namespace

SessionsController::SessionsController(QObject* parent)
    : SessionsController(core::AppContext::instance(), parent) {}

SessionsController::SessionsController(core::AppContext* root, QObject* parent)
    : ScreenLoad(root, parent)
    , m_sessions({"itemId", "title", "method", "lastActive", "actionLabel", "current"}) {
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, &SessionsController::busyActionChanged);
    // canRevokeOthers depends on m_runner.busy(), so every change of the busy key may flip it as
    // well.
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this,
            &SessionsController::canRevokeOthersChanged);
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this,
            &SessionsController::errorMessageChanged);
    // Called last, once the model and the connections exist; ScreenLoad defers the first load to
    // the next turn of the event loop.
    start();
}

SessionsController::~SessionsController() {
    // Ended before the members are destroyed, so coroutines holding an Alive from it can tell that
    // the controller is gone.
    m_lifetime.end();
}

QString SessionsController::errorMessage() const {
    // The last action's error wins over the load error; the load error shows only while the runner
    // has none.
    return m_runner.errorMessage().isEmpty() ? m_loadError : m_runner.errorMessage();
}

QCoro::Task<> SessionsController::fetch(quint64 sequence) {
    // The scope at the time of asking; finish() compares it, so an answer for a previous workspace
    // or account is dropped.
    const quint64 asked = scope();
    const core::Alive alive = m_lifetime.alive();
    setLoadError(QString());
    try {
        QCoro::Task<QList<client::SessionEntry>> request = m_root->client().listSessions();
        // If the controller dies while waiting, the OwnerGone branch returns without touching any
        // member.
        const QList<client::SessionEntry> entries = co_await core::guarded(alive, std::move(request));
        if (finish(sequence, asked))
            setEntries(entries);
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        // A failure of a load that is no longer the latest is ignored; finish() has still ended
        // the flags of the latest.
        if (!finish(sequence, asked))
            co_return;
        // The latest load failed: the rows go, and the banner gets the exception's message or the
        // fallback given here.
        setEntries({});
        setLoadError(core::ActionRunner::messageOf(std::current_exception(),
                                                   QStringLiteral("Could not load sessions")));
    }
}

// A new workspace or account: the runner's results, the load error and the rows of the old scope
// are all dropped.
void SessionsController::clearForScope() {
    m_runner.resetScope();
    setLoadError(QString());
    setEntries({});
}

void SessionsController::setEntries(const QList<client::SessionEntry>& entries) {
    // Taken before the entries change, because canRevokeOthers follows their count: going from 2
    // entries to 1 flips it from true to false and emits.
    const bool others = canRevokeOthers();
    m_entries = entries;
    // One clock reading for all rows, so their relative times agree.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<ui::RowListModel::Row> rows;
    for (const auto& entry : entries) {
        const SessionRowTexts texts = sessionRowTexts(entry, now);
        rows.append(ui::RowListModel::Row{entry.id, texts.title, texts.subtitle, texts.lastActive,
                                          texts.actionLabel, entry.current});
    }
    m_sessions.setRows(rows);
    if (others != canRevokeOthers())
        emit canRevokeOthersChanged();
}

void SessionsController::setLoadError(const QString& text) {
    if (m_loadError == text)
        return;
    // Emits only when the visible text changes; while the runner shows an error, a change of the
    // load error stays hidden.
    const QString before = errorMessage();
    m_loadError = text;
    if (errorMessage() != before)
        emit errorMessageChanged();
}

// Finds the entry so its device appears in the title and so Current or Other is chosen; an unknown
// id gives an empty map.
QVariantMap SessionsController::revokePrompt(const QString& sessionId) const {
    for (const auto& entry : m_entries) {
        if (entry.id == sessionId)
            return promptMap(revocationPlan(revocationOf(entry), entry.device).confirmation);
    }
    return {};
}

QVariantMap SessionsController::revokeOthersPrompt() const {
    return promptMap(revocationPlan(Revocation::AllOthers).confirmation);
}

QVariantMap SessionsController::revokeAllPrompt() const {
    return promptMap(revocationPlan(Revocation::All).confirmation);
}

void SessionsController::revoke(const QString& sessionId) {
    for (const auto& entry : m_entries) {
        if (entry.id == sessionId) {
            // The key carries the id, so busyAction tells which row is running; an unknown id does
            // nothing.
            runRevocation(QStringLiteral("revoke:") + sessionId, revocationOf(entry), sessionId);
            return;
        }
    }
}

void SessionsController::revokeOthers() {
    // Checked again here, so a call made while the action is not offered does nothing.
    if (canRevokeOthers())
        runRevocation(QStringLiteral("others"), Revocation::AllOthers, QString());
}

void SessionsController::revokeAll() {
    runRevocation(QStringLiteral("all"), Revocation::All, QString());
}

void SessionsController::runRevocation(const QString& key, Revocation kind, QString sessionId) {
    // One action at a time: a call made while the runner is busy is dropped.
    if (!m_root || m_runner.busy())
        return;
    // Built without a device; only endsInSignOut and failureText are read from it here.
    const RevocationPlan plan = revocationPlan(kind);
    QPointer<core::AppContext> root = m_root;
    const core::Alive alive = m_lifetime.alive();
    core::ActionRunner::Work work = [this, root, kind, sessionId, plan,
                                     alive](core::ActionRun run) -> QCoro::Task<> {
        client::VesperlineOnCallClient& client = root->client();
        switch (kind) {
        case Revocation::Other:
        case Revocation::Current:
            co_await run.guard(client.revokeSession(sessionId));
            break;
        case Revocation::AllOthers:
            co_await run.guard(client.revokeOtherSessions());
            break;
        case Revocation::All:
            co_await run.guard(client.revokeAllSessions());
            break;
        }
        if (plan.endsInSignOut) {
            // This program's session is gone: the program's own sign-out clears the stores and
            // returns to the sign-in screen, whatever becomes of this screen meanwhile.
            if (root)
                core::runDetached(root->signOut());
            co_return;
        }
        // Reloads only while the controller lives and the run still counts as current for the
        // runner.
        if (alive() && run.current())
            load(false);
    };
    // No success text; the failure text comes from the plan.
    m_runner.run(key, std::move(work), QString(), plan.failureText);
}

} // namespace tollvane::account::sessions
