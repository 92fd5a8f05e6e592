/*
 * Keeps a local draft of the on-call rotation (enabled flag, timezone, shift slots) and compares
 * it with m_loaded, the service schedule the draft was taken from. Schedule changes from the
 * service go through followService, which adopts them, defers them while a save runs, or only
 * raises serviceChanged when a draft would be lost. Workspace, sign-in and role changes reset or
 * recompute state. Every action runs on one ActionRunner; its key tells a save apart, and its
 * messages are routed into one of three message slots. A successful save ends the draft in
 * afterAction.
 */
#include "on_call_schedule_controller.h"

#include <app_context.h>
#include <navigation_routes.h>

#include <QDateTime>

#include <algorithm>

namespace tollvane::oncall {

namespace {

// Hours offered as quick override durations, each turned into one chip.
const int QUICK_DURATION_HOURS[] = {2, 4, 8, 24};

// The "save" key marks the schedule save; canEdit, followService and afterAction all test for it.
bool isSaveKey(const QString& key) {
    return key == QLatin1String("save");
}

} // namespace

using core::ActionRun;
using Work = core::ActionRunner::Work;

// Each model is built with its row role names, in the same order as the row values the publish
// methods append.
OnCallScheduleController::OnCallScheduleController(QObject* parent)
    : QObject(parent)
    , m_root(core::AppContext::instance())
    , m_shiftsModel({"slotId", "name", "scheduleLine", "responders"})
    , m_overridesModel({"overrideId", "email", "window", "note", "confirmMessage"})
    , m_handoffsModel({"itemId", "heading", "note", "age"})
    , m_swapsModel({"swapId", "title", "status", "approved", "scheduleName", "answerable"})
    , m_teamModel({"itemId", "name", "trailing", "current"}) {
    // busyKeyChanged feeds both busyAction and canEdit, because a running save blocks editing.
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this,
            &OnCallScheduleController::busyActionChanged);
    connect(&m_runner, &core::ActionRunner::busyKeyChanged, this, &OnCallScheduleController::updateCanEdit);
    // Both message signals go to one handler, which looks at the error and success messages
    // together.
    connect(&m_runner, &core::ActionRunner::errorMessageChanged, this,
            &OnCallScheduleController::takeRunnerMessages);
    connect(&m_runner, &core::ActionRunner::successMessageChanged, this,
            &OnCallScheduleController::takeRunnerMessages);
    // finished is used only to end a save; afterAction ignores every other key.
    connect(&m_runner, &core::ActionRunner::finished, this, &OnCallScheduleController::afterAction);
    // The chips are cached so that later form edits emit quickDurationsChanged only on a real
    // difference.
    m_quickDurations = quickDurations();

    if (m_root) {
        m_readOnly = m_root->session()->readOnly();
        m_overrideEmail = m_root->session()->userEmail();
        m_scope = m_root->session()->scope();
        // Only the schedule's own change reaches the editor: counters, devices and the rest of a
        // refresh never do.
        connect(m_root->onCall(), &core::OnCallState::scheduleChanged, this,
                &OnCallScheduleController::followService);
        // Organisation and sign-in changes both go to followWorkspace, which does nothing unless
        // the scope actually moved.
        connect(m_root->session(), &core::SessionState::selectedOrgChanged, this,
                &OnCallScheduleController::followWorkspace);
        connect(m_root->session(), &core::SessionState::signedInChanged, this,
                &OnCallScheduleController::followWorkspace);
        // A role change refreshes everything that depends on m_readOnly: editing, swap
        // answerability, adding shifts and requesting swaps.
        connect(m_root->session(), &core::SessionState::userRoleChanged, this, [this] {
            const bool value = m_root->session()->readOnly();
            if (value == m_readOnly)
                return;
            m_readOnly = value;
            emit readOnlyChanged();
            updateCanEdit();
            publishSwaps();
            updateCanAddShift();
            const bool canSwap = canRequestSwap();
            if (canSwap != m_canRequestSwap) {
                m_canRequestSwap = canSwap;
                emit canRequestSwapChanged();
            }
        });
        core::NavigationModel* navigation = m_root->navigation();
        // The tab's current focus is recorded so that only a later switch into the tab triggers a
        // reread; the constructor already reads the lists once below.
        m_onCallTabFocused = navigation->currentTab() == QLatin1String(core::routes::OnCall);
        // Each visit of the tab reads the coverage lists again; the 30-second refresh does not.
        connect(navigation, &core::NavigationModel::currentTabChanged, this, [this, navigation] {
            const bool focused = navigation->currentTab() == QLatin1String(core::routes::OnCall);
            if (focused && !m_onCallTabFocused)
                reloadCoverage();
            m_onCallTabFocused = focused;
        });
        takeServiceSchedule();
        reloadCoverage();
    } else {
        // Without an AppContext the draft starts from DEFAULT_ON_CALL_SCHEDULE and no coverage is
        // read.
        takeServiceSchedule();
    }
    // The cached flag is set last, after m_readOnly has its final value.
    m_canEdit = canEdit();
}

OnCallScheduleController::~OnCallScheduleController() {
    // Ending the lifetime makes alive() false for detached coroutines that are still waiting, so
    // they skip touching members.
    m_lifetime.end();
}

qint64 OnCallScheduleController::now() const {
    // A clock set through setClock replaces wall time, for example for shift ids and override
    // planning.
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

bool OnCallScheduleController::readOnly() const {
    return m_readOnly;
}

// Only a running save blocks draft edits; other actions do not.
bool OnCallScheduleController::canEdit() const {
    return !m_readOnly && !isSaveKey(m_runner.busyKey());
}

void OnCallScheduleController::updateCanEdit() {
    const bool value = canEdit();
    if (value == m_canEdit)
        return;
    m_canEdit = value;
    emit canEditChanged();
}

// ---------------------------------------------------------------- draft

client::OnCallSchedule OnCallScheduleController::draftSchedule() const {
    // The save payload goes through scheduleToSave, whereas dirty compares the raw draft fields
    // with m_loaded.
    return scheduleToSave(m_enabled, m_timezone, m_slots);
}

bool OnCallScheduleController::dirty() const {
    client::OnCallSchedule draft;
    draft.enabled = m_enabled;
    draft.timezone = m_timezone;
    draft.slotList = m_slots;
    return !sameSchedule(draft, m_loaded);
}

void OnCallScheduleController::takeServiceSchedule() {
    // dirty is read before m_loaded is replaced, so discarding a real draft still emits
    // draftStateChanged.
    const bool wasDirty = dirty();
    m_loaded = m_root ? m_root->onCall()->schedule() : client::DEFAULT_ON_CALL_SCHEDULE;
    // The scope is refreshed with the snapshot, so later scope checks compare against the
    // workspace this schedule came from.
    if (m_root)
        m_scope = m_root->session()->scope();
    if (m_enabled != m_loaded.enabled) {
        m_enabled = m_loaded.enabled;
        emit rotationEnabledChanged();
    }
    if (m_timezone != m_loaded.timezone) {
        m_timezone = m_loaded.timezone;
        emit timezoneChanged();
    }
    // Slots are always replaced and republished, with no equality check.
    m_slots = m_loaded.slotList;
    publishShifts();
    updateCoverage();
    const bool changed = m_serviceChanged || wasDirty;
    m_serviceChanged = false;
    if (changed)
        emit draftStateChanged();
}

// The order of checks matters. A running save defers; a changed workspace or a missing draft takes
// the service copy; a service copy equal to the draft is adopted as the snapshot; otherwise
// serviceChanged is raised only when the service differs from the snapshot.
void OnCallScheduleController::followService() {
    if (!m_root)
        return;
    // While a save runs, its own answer arrives here first; the save decides at its end.
    if (isSaveKey(m_runner.busyKey())) {
        m_followPending = true;
        return;
    }
    m_followPending = false;
    const client::OnCallSchedule& service = m_root->onCall()->schedule();
    // A scope mismatch means the draft belongs to another workspace, so it is replaced even when
    // it is dirty.
    if (m_scope != m_root->session()->scope() || !dirty()) {
        takeServiceSchedule();
        return;
    }
    client::OnCallSchedule draft;
    draft.enabled = m_enabled;
    draft.timezone = m_timezone;
    draft.slotList = m_slots;
    if (sameSchedule(service, draft)) {
        // The service now holds exactly this rotation: nothing is left to keep.
        m_loaded = service;
        setServiceChanged(false);
        emit draftStateChanged();
        return;
    }
    // For example, a reload that brings the snapshot again gives false, and the draft is kept
    // without raising the flag.
    setServiceChanged(!sameSchedule(service, m_loaded));
}

void OnCallScheduleController::setServiceChanged(bool changed) {
    if (changed == m_serviceChanged)
        return;
    m_serviceChanged = changed;
    emit draftStateChanged();
}

// Runs after every draft edit, to refresh the shift rows and the coverage callout and to settle
// the draft state.
void OnCallScheduleController::afterDraftEdit() {
    publishShifts();
    updateCoverage();
    // Edits undone while the service moved on: there is no draft left to protect.
    if (!dirty() && m_root && !sameSchedule(m_root->onCall()->schedule(), m_loaded)) {
        takeServiceSchedule();
        return;
    }
    // A clean draft has nothing to lose, so a stale serviceChanged flag is dropped.
    if (!dirty())
        m_serviceChanged = false;
    emit draftStateChanged();
}

void OnCallScheduleController::discardDraft() {
    takeServiceSchedule();
}

void OnCallScheduleController::publishShifts() {
    QList<ui::RowListModel::Row> rows;
    rows.reserve(m_slots.size());
    for (const client::ScheduleSlot& slot : std::as_const(m_slots))
        rows.append({slot.id, slot.name, slotScheduleLine(slot), slotRespondersLine(slot)});
    m_shiftsModel.setRows(std::move(rows));
}

// The coverage callout is built from the slots alone. It is emitted only when its tone, title or
// message differs from the current one.
void OnCallScheduleController::updateCoverage() {
    client::OnCallSchedule draft;
    draft.slotList = m_slots;
    const CoverageCallout next = coverageCallout(computeScheduleCoverage(draft));
    if (next.tone == m_coverage.tone && next.title == m_coverage.title && next.message == m_coverage.message)
        return;
    m_coverage = next;
    emit coverageChanged();
}

void OnCallScheduleController::setRotationEnabled(bool enabled) {
    // A refused change re-emits only when the requested value differs, so the switch snaps back to
    // the value actually held.
    if (!canEdit() || enabled == m_enabled) {
        // A refused change tells the switch to show the held value again.
        if (enabled != m_enabled)
            emit rotationEnabledChanged();
        return;
    }
    m_enabled = enabled;
    emit rotationEnabledChanged();
    // coverageChanged is emitted directly here because updateCoverage looks only at slots and
    // would not report a flip of the enabled flag.
    emit coverageChanged();
    afterDraftEdit();
}

void OnCallScheduleController::setTimezone(const QString& timezone) {
    if (!canEdit() || timezone == m_timezone)
        return;
    m_timezone = timezone;
    emit timezoneChanged();
    afterDraftEdit();
}

// The day choice belongs to the add-shift form, not to the draft, so only read-only mode blocks it
// and a running save does not.
void OnCallScheduleController::toggleDay(int day) {
    if (m_readOnly)
        return;
    const QList<int> next = oncall::toggleDay(m_shiftDays, day);
    if (next == m_shiftDays)
        return;
    m_shiftDays = next;
    emit shiftDaysChanged();
}

QVariantList OnCallScheduleController::dayChips() const {
    QVariantList chips;
    // Days 0 to 6 each get a chip; a chip is selected when its day is in m_shiftDays.
    for (int day = 0; day < 7; ++day)
        chips.append(QVariantMap{{QStringLiteral("day"), day},
                                 {QStringLiteral("label"), dayName(day)},
                                 {QStringLiteral("selected"), m_shiftDays.contains(day)}});
    return chips;
}

bool OnCallScheduleController::canAddShift() const {
    return !m_readOnly && oncall::canAddShift(m_shiftName, m_shiftEmail);
}

void OnCallScheduleController::updateCanAddShift() {
    const bool value = canAddShift();
    if (value == m_canAddShift)
        return;
    m_canAddShift = value;
    emit canAddShiftChanged();
}

void OnCallScheduleController::addShift() {
    if (!canAddShift() || !canEdit())
        return;
    // The id stamp starts at now(); for example, if "slot-1000" is already taken, 1001 is tried
    // next, and so on until a free id is found.
    qint64 stamp = now();
    // Two shifts added within one millisecond still get their own ids.
    const auto taken = [this](qint64 ms) {
        const QString id = QStringLiteral("slot-%1").arg(ms);
        return std::any_of(m_slots.cbegin(), m_slots.cend(),
                           [&id](const client::ScheduleSlot& slot) { return slot.id == id; });
    };
    while (taken(stamp))
        ++stamp;
    m_slots.append(newShiftSlot(m_shiftName, m_shiftEmail, m_shiftDays, m_shiftStart, m_shiftEnd, stamp));
    // Clearing the name and email also recomputes canAddShift through their setters.
    setShiftName(QString());
    setShiftEmail(QString());
    afterDraftEdit();
}

// An id that matches no slot removes nothing and leaves the draft state untouched.
void OnCallScheduleController::removeShift(const QString& slotId) {
    if (!canEdit())
        return;
    const auto removed =
        m_slots.removeIf([&slotId](const client::ScheduleSlot& slot) { return slot.id == slotId; });
    if (removed > 0)
        afterDraftEdit();
}

// canEdit is not checked here; startAction refuses while any action is running.
void OnCallScheduleController::save() {
    if (m_readOnly || !m_root)
        return;
    const client::OnCallSchedule schedule = draftSchedule();
    // The work captures the draft as it is at this moment. Edits made during the save are blocked
    // by canEdit anyway.
    Work work = [root = m_root, schedule](ActionRun) -> QCoro::Task<> {
        if (root)
            co_await root->onCall()->saveSchedule(schedule);
    };
    startAction(SaveSlot, QStringLiteral("save"), std::move(work), QStringLiteral("Schedule updated"),
                QStringLiteral("Could not save schedule."));
}

// A successful save adopts the service schedule. A failed one replays any service change that was
// deferred while it ran.
void OnCallScheduleController::afterAction(const QString& key, bool ok) {
    if (!isSaveKey(key))
        return;
    // A save ends the draft: the rotation is now the normalised schedule the service stored.
    if (ok)
        takeServiceSchedule();
    else if (m_followPending)
        followService();
}

QString OnCallScheduleController::saveTone() const {
    return m_messages[SaveSlot].tone;
}

// The title comes from the save slot's tone alone; an empty tone means no callout.
QString OnCallScheduleController::saveTitle() const {
    const QString& tone = m_messages[SaveSlot].tone;
    if (tone == QLatin1String("success"))
        return QStringLiteral("Schedule updated");
    if (tone == QLatin1String("danger"))
        return QStringLiteral("Could not save schedule");
    return QString();
}

// On success the runner's text is replaced by a fixed line; otherwise the stored text, such as the
// failure message, is shown.
QString OnCallScheduleController::saveMessage() const {
    const Message& message = m_messages[SaveSlot];
    if (message.tone == QLatin1String("success"))
        return QStringLiteral("Changes sync to paging immediately.");
    return message.text;
}

// ---------------------------------------------------------------- forms

void OnCallScheduleController::setText(QString& member, const QString& value,
                                       void (OnCallScheduleController::*changed)()) {
    // Unchanged values emit nothing, so the form setters are cheap to call repeatedly.
    if (member == value)
        return;
    member = value;
    emit(this->*changed)();
}

void OnCallScheduleController::setShiftName(const QString& value) {
    setText(m_shiftName, value, &OnCallScheduleController::shiftNameChanged);
    updateCanAddShift();
}

void OnCallScheduleController::setShiftEmail(const QString& value) {
    setText(m_shiftEmail, value, &OnCallScheduleController::shiftEmailChanged);
    updateCanAddShift();
}

void OnCallScheduleController::setShiftStart(const QString& value) {
    setText(m_shiftStart, value, &OnCallScheduleController::shiftStartChanged);
}

void OnCallScheduleController::setShiftEnd(const QString& value) {
    setText(m_shiftEnd, value, &OnCallScheduleController::shiftEndChanged);
}

void OnCallScheduleController::setOverrideEmail(const QString& value) {
    setText(m_overrideEmail, value, &OnCallScheduleController::overrideEmailChanged);
}

void OnCallScheduleController::setOverrideHours(const QString& value) {
    setText(m_overrideHours, value, &OnCallScheduleController::overrideHoursChanged);
    // Chip selection depends on both hours and end, so the chips are rebuilt whenever either one
    // changes.
    if (const QVariantList chips = quickDurations(); chips != m_quickDurations) {
        m_quickDurations = chips;
        emit quickDurationsChanged();
    }
}

void OnCallScheduleController::setOverrideStart(const QString& value) {
    setText(m_overrideStart, value, &OnCallScheduleController::overrideStartChanged);
}

void OnCallScheduleController::setOverrideEnd(const QString& value) {
    setText(m_overrideEnd, value, &OnCallScheduleController::overrideEndChanged);
    if (const QVariantList chips = quickDurations(); chips != m_quickDurations) {
        m_quickDurations = chips;
        emit quickDurationsChanged();
    }
}

QVariantList OnCallScheduleController::quickDurations() const {
    QVariantList chips;
    for (int hours : QUICK_DURATION_HOURS)
        chips.append(QVariantMap{
            {QStringLiteral("hours"), hours},
            {QStringLiteral("label"), QStringLiteral("%1h").arg(hours)},
            {QStringLiteral("selected"), quickDurationSelected(m_overrideHours, m_overrideEnd, hours)}});
    return chips;
}

// The custom start and end are cleared before the hours are set, so the chips are recomputed
// against an empty end and the chosen hours.
void OnCallScheduleController::selectQuickDuration(int hours) {
    if (m_readOnly)
        return;
    setOverrideStart(QString());
    setOverrideEnd(QString());
    setOverrideHours(QString::number(hours));
}

void OnCallScheduleController::setCustomOpen(bool open) {
    if (open == m_customOpen)
        return;
    m_customOpen = open;
    emit customOpenChanged();
}

void OnCallScheduleController::toggleCustom() {
    // Folding the fields away keeps what was typed; it still counts.
    setCustomOpen(!m_customOpen);
}

void OnCallScheduleController::setHandoffEmail(const QString& value) {
    setText(m_handoffEmail, value, &OnCallScheduleController::handoffEmailChanged);
}

void OnCallScheduleController::setHandoffNote(const QString& value) {
    setText(m_handoffNote, value, &OnCallScheduleController::handoffNoteChanged);
}

void OnCallScheduleController::setSwapEmail(const QString& value) {
    setText(m_swapEmail, value, &OnCallScheduleController::swapEmailChanged);
}

// Restores the defaults: weekdays 1 to 5, 09:00 to 17:00, an 8-hour override for the signed-in
// user, the custom fields folded away, and empty handoff and swap fields.
void OnCallScheduleController::resetForms() {
    setShiftName(QString());
    setShiftEmail(QString());
    setShiftStart(QStringLiteral("09:00"));
    setShiftEnd(QStringLiteral("17:00"));
    if (m_shiftDays != QList<int>{1, 2, 3, 4, 5}) {
        m_shiftDays = {1, 2, 3, 4, 5};
        emit shiftDaysChanged();
    }
    setOverrideEmail(m_root ? m_root->session()->userEmail() : QString());
    setOverrideStart(QString());
    setOverrideEnd(QString());
    setOverrideHours(QStringLiteral("8"));
    setCustomOpen(false);
    setHandoffEmail(QString());
    setHandoffNote(QString());
    setSwapEmail(QString());
}

// ---------------------------------------------------------------- messages

void OnCallScheduleController::setActiveSlot(MessageSlot slot) {
    m_activeSlot = slot;
}

// The slot is switched only when the action will start, so the messages of a running action are
// never routed to another section.
bool OnCallScheduleController::startAction(MessageSlot slot, const QString& key, Work work,
                                           const QString& successText, const QString& failureText) {
    if (m_runner.busy())
        return false;
    setActiveSlot(slot);
    return m_runner.run(key, std::move(work), successText, failureText);
}

// Earlier messages are cleared first, so that only this validation error shows in the chosen slot.
void OnCallScheduleController::showSlotError(MessageSlot slot, const QString& text) {
    if (m_runner.busy())
        return;
    setActiveSlot(slot);
    m_runner.clearMessages();
    m_runner.showError(text);
}

// An error wins over a success. When neither is present the slot gets an empty message, which
// hides its callout.
void OnCallScheduleController::takeRunnerMessages() {
    Message message;
    if (!m_runner.errorMessage().isEmpty()) {
        message = {m_runner.errorMessage(), QStringLiteral("danger")};
    } else if (!m_runner.successMessage().isEmpty()) {
        // An override's answer is information; the other sections report success.
        message = {m_runner.successMessage(),
                   m_activeSlot == OverrideSlot ? QStringLiteral("info") : QStringLiteral("success")};
    }
    setMessage(m_activeSlot, message);
}

// Each slot has its own change signal, so only the affected section refreshes.
void OnCallScheduleController::setMessage(MessageSlot slot, Message message) {
    if (m_messages[slot] == message)
        return;
    m_messages[slot] = std::move(message);
    switch (slot) {
    case SaveSlot:
        emit saveResultChanged();
        break;
    case OverrideSlot:
        emit overrideMessageChanged();
        break;
    case HandoffSlot:
        emit handoffMessageChanged();
        break;
    case SlotCount:
        break;
    }
}

void OnCallScheduleController::clearMessages() {
    for (int slot = 0; slot < SlotCount; ++slot)
        setMessage(static_cast<MessageSlot>(slot), Message{});
}

// ---------------------------------------------------------------- workspace

void OnCallScheduleController::followWorkspace() {
    // An unchanged scope, for example a signal that does not move the workspace, changes nothing.
    if (!m_root || m_scope == m_root->session()->scope())
        return;
    // Nothing of the previous workspace stays: answers of running actions are dropped, the draft,
    // the forms, the messages and the coverage lists go, and the lists are read again.
    m_runner.resetScope();
    // resetScope comes first, so that late answers from the old workspace cannot write messages or
    // rows into the new one.
    clearMessages();
    resetForms();
    takeServiceSchedule();
    clearCoverage();
    if (m_root->session()->signedIn())
        reloadCoverage();
}

void OnCallScheduleController::setRefreshing(bool refreshing) {
    if (refreshing == m_refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
}

// A second pull while one is running is ignored. The coverage lists are read again alongside the
// app-wide refresh.
void OnCallScheduleController::refresh() {
    if (!m_root || m_refreshing)
        return;
    reloadCoverage();
    core::runDetached(pullRefresh());
}

QCoro::Task<> OnCallScheduleController::pullRefresh() {
    setRefreshing(true);
    // The alive token and a copy of root are taken before suspending, so nothing after the
    // co_await reads `this` without first checking alive().
    const core::Alive alive = m_lifetime.alive();
    QPointer<core::AppContext> root = m_root;
    if (root)
        co_await root->refresh()->refresh();
    if (alive())
        setRefreshing(false);
}

} // namespace tollvane::oncall
