// The coverage side of the On-call tab: the five coverage lists and the actions that act on the
// service at once (temporary override, removing an override, the shift handoff, swap requests and
// answers).

#include "on_call_schedule_controller.h"

#include <app_context.h>
#include <formatters.h>
#include <vesperline_on_call_client.h>

#include <QDateTime>

namespace tollvane::oncall {

namespace {

// The handoff list shows only the first five entries of the service's answer. A shorter answer is
// shown whole, and anything past the fifth entry is dropped.
constexpr int HANDOFFS_SHOWN = 5;
constexpr int SWAPS_SHOWN = 6;
// One day in milliseconds (24 × 60 × 60 × 1000). A swap request covers the 24 hours that start at
// the moment it is made.
constexpr qint64 SWAP_SPAN_MS = 86'400'000;

// Formats the instant in UTC with milliseconds; for example, 0 gives "1970-01-01T00:00:00.000Z".
QString isoOf(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

// Names for the coverage lists by index, used in the combined load error. Indexes 0 to 3 have
// their own names, and every other value, negative or 4 and above, is called the handoff digest.
const char* listName(int list) {
    switch (list) {
    case 0:
        return "overrides";
    case 1:
        return "handoffs";
    case 2:
        return "team schedules";
    case 3:
        return "shift swaps";
    default:
        return "the handoff digest";
    }
}

} // namespace

using core::ActionRun;
using Work = core::ActionRunner::Work;

// ---------------------------------------------------------------- lists

void OnCallScheduleController::reloadCoverage() {
    // Without a signed-in session nothing starts and the sequence stays as it is, so reads already
    // running can still land.
    if (!m_root || !m_root->session()->signedIn())
        return;
    // Answers of an earlier load are dropped from here on.
    ++m_coverageSequence;
    // The five reads start together and finish on their own. One that fails only marks its own
    // list as failed and leaves the other four alone.
    client::VesperlineOnCallClient& client = m_root->client();
    startRead(client.listOnCallOverrides(), OverridesList, &OnCallScheduleController::applyOverrides);
    startRead(client.listOnCallHandoffs(), HandoffsList, &OnCallScheduleController::applyHandoffs);
    startRead(client.listTeamOnCallSchedules(), TeamList, &OnCallScheduleController::applyTeamSchedules);
    startRead(client.listShiftSwaps(), SwapsList, &OnCallScheduleController::applySwaps);
    startRead(client.getHandoffDigest(), DigestList, &OnCallScheduleController::applyDigest);
}

// Tags the read with the sequence value at call time, so all five reads from one reloadCoverage
// share the same number.
template <class T>
void OnCallScheduleController::startRead(QCoro::Task<T> request, CoverageList list,
                                         void (OnCallScheduleController::*apply)(const T&)) {
    // The read runs detached. The alive token lets it notice that the controller has been
    // destroyed before it touches any member.
    core::runDetached(readInto(std::move(request), m_coverageSequence, list, m_lifetime.alive(), apply));
}

template <class T>
QCoro::Task<> OnCallScheduleController::readInto(QCoro::Task<T> request, quint64 sequence, CoverageList list,
                                                 core::Alive alive,
                                                 void (OnCallScheduleController::*apply)(const T&)) {
    // The value stays empty if the request throws. Every exception is swallowed here and ends up
    // only as the list's failure flag.
    std::optional<T> value;
    try {
        value.emplace(co_await std::move(request));
    } catch (...) {
    }
    // alive() must be checked first, because `this` dangles once the controller is gone. A
    // sequence mismatch means a newer reload or clearCoverage has run, so this stale answer
    // neither changes the failure flag nor replaces the rows.
    if (!alive() || sequence != m_coverageSequence)
        co_return;
    // Success clears the flag and failure sets it. Apply runs only on success, so after a failure
    // the rows from the last good answer stay shown.
    setListFailed(list, !value.has_value());
    if (value)
        (this->*apply)(*value);
}

// Emits only on a real change, so repeated successes or repeated failures stay quiet.
void OnCallScheduleController::setListFailed(CoverageList list, bool failed) {
    if (m_listFailed[list] == failed)
        return;
    m_listFailed[list] = failed;
    emit coverageLoadChanged();
}

// Joins the names of the failed lists in index order. For example, overrides and shift swaps give
// "Could not load overrides and shift swaps.", and three failures give "Could not load overrides,
// handoffs and shift swaps.". No failure gives an empty string.
QString OnCallScheduleController::coverageError() const {
    QStringList names;
    for (int list = 0; list < ListCount; ++list)
        if (m_listFailed[list])
            names.append(QString::fromLatin1(listName(list)));
    if (names.isEmpty())
        return QString();
    const QString last = names.takeLast();
    return QStringLiteral("Could not load %1.")
        .arg(names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last);
}

// Increments the sequence so that reads still in flight are dropped, empties every list, and emits
// each signal only when its value actually changed.
void OnCallScheduleController::clearCoverage() {
    ++m_coverageSequence;
    // Gathers whether the loaded flag or any failure flag was set before, so that
    // coverageLoadChanged fires at most once.
    bool loadChanged = m_overridesLoaded;
    m_overridesLoaded = false;
    for (bool& failed : m_listFailed) {
        loadChanged = loadChanged || failed;
        failed = false;
    }
    m_overrideList.clear();
    publishOverrides();
    m_handoffsModel.clear();
    // Passing an empty list also recomputes canRequestSwap, which turns false with no teams.
    applyTeamSchedules({});
    // The count is taken before clearing, so swapCountChanged fires only when there were swaps to
    // lose.
    const int swapsBefore = swapCount();
    m_swaps.clear();
    publishSwaps();
    if (swapsBefore != 0)
        emit swapCountChanged();
    if (m_digest) {
        m_digest.reset();
        emit digestChanged();
    }
    if (loadChanged)
        emit coverageLoadChanged();
}

// Only the first successful answer flips the loaded flag. Later answers just replace the rows.
void OnCallScheduleController::applyOverrides(const QList<client::OnCallOverride>& overrides) {
    m_overrideList = overrides;
    publishOverrides();
    if (!m_overridesLoaded) {
        m_overridesLoaded = true;
        emit coverageLoadChanged();
    }
}

void OnCallScheduleController::publishOverrides() {
    QList<ui::RowListModel::Row> rows;
    for (const client::OnCallOverride& entry : std::as_const(m_overrideList)) {
        const QString window = overrideWindow(entry);
        rows.append({entry.id, entry.email, window, entry.note.value_or(QString()),
                     QStringLiteral("%1 will no longer cover %2.").arg(entry.email, window)});
    }
    m_overridesModel.setRows(std::move(rows));
}

// Handoffs are kept only as rows and are not stored. The age column is the creation time formatted
// relative to now.
void OnCallScheduleController::applyHandoffs(const QList<client::ShiftHandoff>& handoffs) {
    QList<ui::RowListModel::Row> rows;
    for (const client::ShiftHandoff& handoff : handoffs.mid(0, HANDOFFS_SHOWN))
        rows.append({handoff.id, QStringLiteral("%1 → %2").arg(handoff.fromEmail, handoff.toEmail),
                     handoff.note.value_or(QString()), ui::formatRelativeTime(handoff.createdAt)});
    m_handoffsModel.setRows(std::move(rows));
}

// The team list also decides whether a swap can be requested, so the flag is recomputed and
// signalled only when it flips.
void OnCallScheduleController::applyTeamSchedules(const QList<client::TeamSchedule>& schedules) {
    m_teams = schedules;
    QList<ui::RowListModel::Row> rows;
    for (const client::TeamSchedule& schedule : schedules)
        rows.append(
            {schedule.id, schedule.name, teamScheduleTrailing(schedule), teamScheduleCurrentLine(schedule)});
    m_teamModel.setRows(std::move(rows));
    const bool canSwap = canRequestSwap();
    if (canSwap != m_canRequestSwap) {
        m_canRequestSwap = canSwap;
        emit canRequestSwapChanged();
    }
}

// swapCountChanged follows the count before and after the replacement, not the content of the
// swaps.
void OnCallScheduleController::applySwaps(const QList<client::ShiftSwap>& swaps) {
    const int before = swapCount();
    m_swaps = swaps;
    publishSwaps();
    if (swapCount() != before)
        emit swapCountChanged();
}

// Only the first six swaps become rows. A row is answerable only while its status is "pending" and
// the user is not read-only; this is rebuilt when the role changes.
void OnCallScheduleController::publishSwaps() {
    QList<ui::RowListModel::Row> rows;
    for (const client::ShiftSwap& swap : m_swaps.mid(0, SWAPS_SHOWN)) {
        const bool pending = swap.status == QLatin1String("pending");
        rows.append({swap.id, QStringLiteral("%1 → %2").arg(swap.requesterEmail, swap.targetEmail),
                     swap.status.toUpper(), swap.status == QLatin1String("approved"), swap.scheduleName,
                     pending && !m_readOnly});
    }
    m_swapsModel.setRows(std::move(rows));
}

// Every digest answer replaces the previous one and emits, even when it is identical.
void OnCallScheduleController::applyDigest(const client::HandoffDigest& digest) {
    m_digest = digest;
    emit digestChanged();
}

QString OnCallScheduleController::digestIncidents() const {
    return m_digest ? digestIncidentsLine(*m_digest) : QString();
}

QString OnCallScheduleController::digestFollowUps() const {
    return m_digest ? digestFollowUpsLine(*m_digest) : QString();
}

bool OnCallScheduleController::digestOverdue() const {
    return m_digest && !m_digest->overdueFollowUps.isEmpty();
}

// A swap request targets the first team schedule, so at least one team must be loaded.
bool OnCallScheduleController::canRequestSwap() const {
    return !m_readOnly && !m_teams.isEmpty();
}

// ---------------------------------------------------------------- actions

void OnCallScheduleController::applyOverride() {
    // The busy check comes before validation so that a plan error is not raised while another
    // action holds the runner.
    if (m_readOnly || !m_root || m_runner.busy())
        return;
    // planOverride yields either an error text or a ready request, judged against now(), which
    // honours an injected clock.
    const OverridePlan plan =
        planOverride(m_overrideEmail, m_overrideHours, m_overrideStart, m_overrideEnd, now());
    if (!plan.error.isEmpty()) {
        showSlotError(OverrideSlot, plan.error);
        return;
    }
    // root is a QPointer, so work that resumes after the AppContext is gone ends without touching
    // it.
    Work work = [this, root = m_root, request = plan.request](ActionRun run) -> QCoro::Task<> {
        if (!root)
            co_return;
        const QString message = co_await run.guard(root->onCall()->applyOverride(request));
        // The form stays as it was; the service's answer is shown as information.
        if (!message.isEmpty())
            m_runner.showSuccess(run, message);
        // Coverage is read again only while the run is still current, so an answer from an older
        // run does not trigger a reload.
        if (run.current())
            reloadCoverage();
    };
    startAction(OverrideSlot, QStringLiteral("override"), std::move(work), QString(),
                QStringLiteral("Override failed"));
}

// There is no busy check here; startAction refuses when the runner is busy.
void OnCallScheduleController::removeOverride(const QString& overrideId) {
    if (m_readOnly || !m_root || overrideId.isEmpty())
        return;
    Work work = [this, root = m_root, overrideId](ActionRun run) -> QCoro::Task<> {
        if (!root)
            co_return;
        co_await run.guard(root->client().deleteOnCallOverride(overrideId));
        if (!run.current())
            co_return;
        // The row is removed locally instead of reloading, so the list updates without another
        // round trip.
        m_overrideList.removeIf(
            [&overrideId](const client::OnCallOverride& entry) { return entry.id == overrideId; });
        publishOverrides();
    };
    // The key holds the override id, so busyAction identifies which row is being removed.
    startAction(OverrideSlot, QStringLiteral("remove-override-") + overrideId, std::move(work), QString(),
                QStringLiteral("Could not remove override."));
}

// The target email is trimmed and lower-cased. The note is trimmed and may be empty.
void OnCallScheduleController::submitHandoff() {
    if (m_readOnly || !m_root || m_handoffEmail.trimmed().isEmpty())
        return;
    client::ShiftHandoffRequest request;
    request.toEmail = m_handoffEmail.trimmed().toLower();
    request.note = m_handoffNote.trimmed();
    Work work = [this, root = m_root, request](ActionRun run) -> QCoro::Task<> {
        if (!root)
            co_return;
        co_await run.guard(root->client().createOnCallHandoff(request));
        if (!run.current())
            co_return;
        // The form is cleared only after a successful, still-current run, so a failed handoff
        // keeps what was typed.
        setHandoffEmail(QString());
        setHandoffNote(QString());
        reloadCoverage();
    };
    startAction(HandoffSlot, QStringLiteral("handoff"), std::move(work),
                QStringLiteral("Shift handoff recorded and responder notified."),
                QStringLiteral("Shift handoff failed."));
}

// canRequestSwap guarantees that m_teams is not empty, which makes first() below valid.
void OnCallScheduleController::requestSwap() {
    if (!canRequestSwap() || !m_root || m_swapEmail.trimmed().isEmpty())
        return;
    const qint64 start = now();
    client::ShiftSwapRequest request;
    request.scheduleId = m_teams.first().id;
    request.targetEmail = m_swapEmail.trimmed().toLower();
    // For example, a start of 0 gives startsAt "1970-01-01T00:00:00.000Z" and endsAt
    // "1970-01-02T00:00:00.000Z".
    request.startsAt = isoOf(start);
    request.endsAt = isoOf(start + SWAP_SPAN_MS);
    Work work = [this, root = m_root, request](ActionRun run) -> QCoro::Task<> {
        if (!root)
            co_return;
        co_await run.guard(root->client().requestShiftSwap(request));
        if (!run.current())
            co_return;
        setSwapEmail(QString());
        reloadCoverage();
    };
    // Swap requests and answers report in the handoff section's message slot.
    startAction(HandoffSlot, QStringLiteral("swap-request"), std::move(work), QString(),
                QStringLiteral("Could not request shift swap."));
}

void OnCallScheduleController::answerSwap(const QString& swapId, const QString& decision) {
    if (m_readOnly || !m_root || swapId.isEmpty())
        return;
    // Only "approved" and "declined" reach the service; any other decision is ignored without a
    // message.
    if (decision != QLatin1String("approved") && decision != QLatin1String("declined"))
        return;
    Work work = [this, root = m_root, swapId, decision](ActionRun run) -> QCoro::Task<> {
        if (!root)
            co_return;
        co_await run.guard(root->client().respondShiftSwap(swapId, decision));
        if (run.current())
            reloadCoverage();
    };
    // The key names both the decision and the swap, for example "swap-approved-s1", so busyAction
    // shows which button is working.
    startAction(HandoffSlot, QStringLiteral("swap-") + decision + QLatin1Char('-') + swapId, std::move(work),
                QString(), QStringLiteral("Could not update shift swap."));
}

} // namespace tollvane::oncall
