/*
 * Shows the pending AI approval actions as rows for the view and sends one approve or reject
 * decision at a time. load() fetches the list, keeps at most APPROVAL_QUEUE_LIMIT entries, and
 * passes them to setActions(), which rebuilds the row model. A per-controller sequence number and
 * the session scope are checked when an answer arrives, so an answer from an older load or another
 * workspace is dropped. decide() runs through the ActionRunner, whose busy key and messages back
 * the busyId and note properties. After a successful decision, the row is removed locally instead
 * of reloading the list.
 */
#include "approval_queue_controller.h"

#include <app_context.h>
#include <vesperline_on_call_client.h>

namespace tollvane::incidents::triage {

AiApprovalQueueController::AiApprovalQueueController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance())
    , m_rows({"key", "summary"}) {
    // The runner's key is forwarded as busyId, and both of its messages are forwarded as note, so
    // the view refreshes its busy row and note line through these signals.
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, &AiApprovalQueueController::busyIdChanged);
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this,
            &AiApprovalQueueController::noteChanged);
    connect(&m_runner, &core::ActionRunner::successMessageChanged, this,
            &AiApprovalQueueController::noteChanged);
    if (m_root) {
        connect(m_root->session(), &core::SessionState::selectedOrgChanged, this, [this] {
            // Nothing of the previous workspace stays or acts.
            m_runner.resetScope();
            setActions({});
            setLoadError(QString());
            reload();
        });
        connect(m_root->session(), &core::SessionState::userRoleChanged, this, [this] {
            // readOnly() is computed from the session on every call; m_readOnly only remembers the
            // last value so that the signal fires on a real change and not on every role signal.
            if (const bool value = readOnly(); value != m_readOnly) {
                m_readOnly = value;
                emit readOnlyChanged();
            }
        });
    }
    // Seeds the remembered role state before the first role signal can compare against it.
    m_readOnly = readOnly();
    reload();
}

AiApprovalQueueController::~AiApprovalQueueController() {
    // Ends the lifetime before the members are destroyed. load() treats a guarded await that ends
    // in OwnerGone as a plain return, so it never touches members afterwards.
    m_lifetime.end();
}

bool AiApprovalQueueController::readOnly() const {
    return !m_root || m_root->session()->readOnly();
}

QString AiApprovalQueueController::busyId() const {
    const QString key = m_runner.busyKey();
    // Only runs keyed "decide:" name a row. For example, "decide:a1" gives "a1" (the prefix is 7
    // characters), while any other key gives an empty string.
    return key.startsWith(QLatin1String("decide:")) ? key.mid(7) : QString();
}

QString AiApprovalQueueController::note() const {
    // When the runner holds both messages, the error wins over the success text.
    return m_runner.errorMessage().isEmpty() ? m_runner.successMessage() : m_runner.errorMessage();
}

void AiApprovalQueueController::reload() {
    if (!m_root || !m_root->session()->signedIn())
        return;
    // Each reload takes a new sequence number. A load still in flight with an older number will
    // find a mismatch and drop its answer.
    core::runDetached(load(++m_sequence));
}

QCoro::Task<> AiApprovalQueueController::load(quint64 sequence) {
    const core::Alive alive = m_lifetime.alive();
    // The scope is captured before the await so that a workspace switch during the request can be
    // detected afterwards.
    const quint64 scope = m_root->session()->scope();
    setLoading(true);
    std::optional<QList<client::AiApprovalAction>> answer;
    QString failure;
    try {
        answer = co_await core::guarded(alive, m_root->client().listPendingAiApprovals());
    } catch (const core::OwnerGone&) {
        co_return;
    } catch (...) {
        failure = core::ActionRunner::messageOf(std::current_exception(),
                                                QStringLiteral("Could not load approvals"));
    }
    // Example: reloads 1 and 2 are both pending and 1 answers last; 1 no longer equals m_sequence,
    // so it returns without changing rows, loading or error.
    if (sequence != m_sequence || scope != m_root->session()->scope())
        co_return;
    setLoading(false);
    // On failure, answer stays empty, so the current rows are kept and only the error text
    // changes. On success, the error is cleared to an empty string.
    setLoadError(failure);
    if (answer)
        setActions(answer->mid(0, APPROVAL_QUEUE_LIMIT));
}

void AiApprovalQueueController::setActions(QList<client::AiApprovalAction> actions) {
    m_actions = std::move(actions);
    QList<ui::RowListModel::Row> rows;
    // Row key is the action id and row summary is the formatted summary, matching the model's two
    // roles in the constructor.
    for (const auto& action : m_actions)
        rows.append({action.id, formatMobileAiActionSummary(action)});
    m_rows.setRows(std::move(rows));
}

void AiApprovalQueueController::setLoading(bool value) {
    if (m_loading == value)
        return;
    m_loading = value;
    emit loadingChanged();
}

void AiApprovalQueueController::setLoadError(const QString& value) {
    if (m_loadError == value)
        return;
    m_loadError = value;
    emit loadErrorChanged();
}

QString AiApprovalQueueController::summaryOf(const QString& actionId) const {
    // Linear search over at most APPROVAL_QUEUE_LIMIT rows. An unknown id returns a null string,
    // which decide() uses as its membership test.
    for (const auto& action : m_actions)
        if (action.id == actionId)
            return formatMobileAiActionSummary(action);
    return {};
}

void AiApprovalQueueController::decide(const QString& actionId, bool approve) {
    // Refused without a context, for a read-only role, for an id not in the shown list, or while
    // any run is busy, so only one decision is in flight at a time.
    if (!m_root || readOnly() || summaryOf(actionId).isNull() || m_runner.busy())
        return;
    core::ActionRunner::Work work = [this, actionId, approve](core::ActionRun run) -> QCoro::Task<> {
        // Copied into coroutine locals so they live in the coroutine frame. The lambda's captures
        // belong to the closure object, which a suspended coroutine does not keep alive.
        const QString id = actionId;
        const bool approving = approve;
        co_await run.guard(m_root->client().decideAiApproval(id, approving ? QStringLiteral("approve")
                                                                           : QStringLiteral("reject")));
        // A run that is no longer current (for example, after resetScope on a workspace switch)
        // must not edit the newer list.
        if (!run.current())
            co_return;
        QList<client::AiApprovalAction> rest = m_actions;
        // Removes the decided row locally; the server list is not fetched again.
        rest.removeIf([&id](const client::AiApprovalAction& a) { return a.id == id; });
        setActions(std::move(rest));
        m_runner.showSuccess(run, QString::fromUtf8(approving ? APPROVED_NOTE : REJECTED_NOTE));
    };
    // The key "decide:" plus the id is what busyId() strips to report the row being decided.
    m_runner.run(QStringLiteral("decide:") + actionId, std::move(work), QString(),
                 QString::fromUtf8(DECISION_FAILED));
}

} // namespace tollvane::incidents::triage
