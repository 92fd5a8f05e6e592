/*
 * Follows the application's held incident detail and session role, keeps the checked step
 * positions in a set, and republishes them as rows of the steps model. It posts a progress note
 * through its action runner. Each change of held incident clears the checks and the runner's
 * scope. Role changes are compared against a cached flag, so readOnlyChanged fires only on a real
 * change. A post captures the incident id and note when pressed, so later toggles or selection
 * changes do not alter what is sent.
 */
#include "runbook_controller.h"

#include <app_context.h>
#include <link_trust.h>
#include <navigation_routes.h>
#include <vesperline_on_call_client.h>

namespace tollvane::incidents::postmortem {

RunbookController::RunbookController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance())
    , m_steps({"key", "text", "checked"}) {
    // The runner's busy state feeds both posting and canPost, so both notify.
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, [this] {
        emit postingChanged();
        emit postChanged();
    });
    connect(&m_runner, &core::ActionRunner::successMessageChanged, this,
            &RunbookController::successMessageChanged);
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this,
            &RunbookController::errorMessageChanged);
    if (m_root) {
        connect(m_root->selection(), &core::IncidentSelection::detailChanged, this,
                &RunbookController::followRoot);
        connect(m_root->session(), &core::SessionState::userRoleChanged, this, [this] {
            // Only a real change of the read-only state notifies; postChanged goes with it because
            // postOffered and canPost depend on the role.
            if (const bool value = readOnly(); value != m_readOnly) {
                m_readOnly = value;
                emit readOnlyChanged();
                emit postChanged();
            }
        });
    }
    // Cached before any signal can arrive, so the first role change compares against the state at
    // construction.
    m_readOnly = readOnly();
    publishSteps();
    // Run once here so an incident already held at construction is picked up, not only later
    // selection changes.
    followRoot();
}

RunbookController::~RunbookController() {
    m_lifetime.end();
}

bool RunbookController::readOnly() const {
    return !m_root || m_root->session()->readOnly();
}

void RunbookController::followRoot() {
    QString key;
    // Without a context or a detail the key stays empty, which hasDetail reads as no incident.
    if (m_root && m_root->selection()->hasDetail())
        key = m_root->selection()->selectedDetail()->incident.key();
    if (key != m_key) {
        m_key = key;
        // Another incident: its checklist starts empty and no message of the previous one shows.
        m_runner.resetScope();
        m_checked.clear();
        publishSteps();
        emit progressChanged();
    }
    // Emitted even when the key is unchanged, because the same incident's detail (title, link,
    // kind) may have been refreshed.
    emit detailChanged();
    emit postChanged();
}

QString RunbookController::headerTitle() const {
    if (!m_root || !m_root->selection()->hasDetail())
        return QStringLiteral("Incident Runbook");
    return m_root->selection()->selectedDetail()->incident.title;
}

QString RunbookController::headerSubtitle() const {
    if (!m_root || !m_root->selection()->hasDetail())
        return QStringLiteral("Active incident");
    const auto& incident = m_root->selection()->selectedDetail()->incident;
    // A service "payments" with severity "sev1" gives "payments · SEV1".
    return incident.service + QStringLiteral(" · ") + incident.severity.toUpper();
}

QString RunbookController::runbookUrl() const {
    if (!m_root || !m_root->selection()->hasDetail())
        return {};
    // A missing link becomes an empty string, and surrounding spaces are trimmed before the link
    // check.
    return m_root->selection()->selectedDetail()->links.runbookUrl.value_or(QString()).trimmed();
}

bool RunbookController::runbookLinkOffered() const {
    return core::isSafeHttpUrl(runbookUrl());
}

bool RunbookController::declared() const {
    return m_root && m_root->selection()->hasDetail() &&
           m_root->selection()->selectedDetail()->incident.kind == QLatin1String("declared");
}

void RunbookController::publishSteps() {
    QList<ui::RowListModel::Row> rows;
    // Rows are rebuilt in full from the set; each key is the position, the same integer toggle
    // takes.
    for (int i = 0; i < RUNBOOK_STEP_COUNT; ++i)
        rows.append({QVariant(i), runbookSteps().at(i), m_checked.contains(i)});
    m_steps.setRows(std::move(rows));
}

void RunbookController::toggle(int position) {
    // Out-of-range positions are ignored, so only 0 to 4 ever enter the set.
    if (position < 0 || position >= RUNBOOK_STEP_COUNT)
        return;
    // remove returns false when the position was not checked, so this one call flips the step.
    if (!m_checked.remove(position))
        m_checked.insert(position);
    publishSteps();
    emit progressChanged();
    emit postChanged();
}

void RunbookController::post() {
    if (!m_root || !canPost())
        return;
    const auto& incident = m_root->selection()->selectedDetail()->incident;
    // Copies taken now, so the coroutine sends what the screen showed when pressed, even if steps
    // are toggled meanwhile.
    const QString id = incident.id;
    const QString note = runbookProgressNote(m_checked);
    core::ActionRunner::Work work = [root = m_root, id, note](core::ActionRun run) -> QCoro::Task<> {
        // Held as a QPointer so that, after the first await, a context that has gone reads as null
        // and the refresh is skipped.
        QPointer<core::AppContext> context = root;
        const QString i = id, n = note;
        // Any failure reads the same fixed text, whatever the service said.
        bool failed = false;
        try {
            co_await run.guard(context->client().addDeclaredNote(i, n));
            if (context)
                co_await run.guard(context->refreshAfterAction(QStringLiteral("declared"), i));
        } catch (const core::OwnerGone&) {
            throw;
        } catch (...) {
            failed = true;
        }
        // Thrown after the try block so this ActionError is not itself swallowed by the catch-all.
        if (failed)
            throw core::ActionError(QString::fromUtf8(RUNBOOK_POST_FAILED));
    };
    // "post" is the busy key that posting and canPost read; the two texts are the success and
    // error messages.
    m_runner.run(QStringLiteral("post"), std::move(work), QString::fromUtf8(RUNBOOK_POSTED),
                 QString::fromUtf8(RUNBOOK_POST_FAILED));
}

void RunbookController::openRunbook() {
    const QString url = runbookUrl();
    // The same check as runbookLinkOffered, so a link that is not offered never opens.
    if (!m_root || !core::isSafeHttpUrl(url))
        return;
    if (core::isVesperlineConsoleUrl(url)) {
        // A console link whose path cannot be extracted falls through to the system browser.
        if (const auto path = core::consolePathFromUrl(url)) {
            m_root->navigation()->navigate(QString::fromLatin1(core::routes::Observe),
                                           QString::fromLatin1(core::routes::Console),
                                           {{QStringLiteral("path"), *path},
                                            {QStringLiteral("title"), QStringLiteral("Runbook")},
                                            {QStringLiteral("backLabel"), QStringLiteral("Back")}});
            return;
        }
    }
    core::safeOpenExternalUrl(url);
}

} // namespace tollvane::incidents::postmortem
