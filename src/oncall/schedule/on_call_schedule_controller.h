#pragma once

#include "schedule_rules.h"

#include <action_runner.h>
#include <lifetime.h>
#include <row_list_model.h>

#include <on_call_records.h>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace tollvane::core {
class AppContext;
}

namespace tollvane::oncall {

// The On-call tab: the weekly rotation being edited, the new-shift form, the save, and the coverage
// tools that act at once (temporary override, active overrides, shift handoff with its digest, peer
// swaps, team schedules).
//
// The rotation is a draft. It starts as the workspace's schedule (AppContext.onCall) and follows it
// while it has no edits. Once it differs from the schedule it was taken from, a schedule the service
// sends later never replaces it: a refresh that brings the same schedule changes nothing, one that
// brings another keeps the draft and raises `serviceChanged`, and discardDraft() takes the service's
// schedule. A successful save, a change of workspace or session, and discardDraft() end the draft.
//
// The coverage lists are read when the screen opens, each time the tab is entered again, after each
// coverage action and on pull-to-refresh; the five reads run together and each is applied on its
// own when it is the latest. A change of workspace empties them and reads them again. A failed read
// keeps what the list showed and is named in `coverageError` (with Retry).
//
// Every action runs on one action runner (one at a time). Its messages land in the slot of the
// section that started it: the save callout, the override message or the handoff message. A
// read-only role gets no editing control, and every handler returns without calling the service.
class OnCallScheduleController : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool readOnly READ readOnly NOTIFY readOnlyChanged FINAL)
    // The rotation takes edits: not for a read-only role, nor while a save runs.
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY canEditChanged FINAL)

    // The rotation being edited.
    Q_PROPERTY(bool rotationEnabled READ rotationEnabled WRITE setRotationEnabled NOTIFY
                   rotationEnabledChanged FINAL)
    Q_PROPERTY(QString rotationState READ rotationState NOTIFY rotationEnabledChanged FINAL)
    Q_PROPERTY(QString timezone READ timezone WRITE setTimezone NOTIFY timezoneChanged FINAL)
    // Roles: slotId, name, scheduleLine, responders.
    Q_PROPERTY(tollvane::ui::RowListModel* shifts READ shifts CONSTANT FINAL)
    Q_PROPERTY(bool showCoverage READ showCoverage NOTIFY coverageChanged FINAL)
    Q_PROPERTY(QString coverageTone READ coverageTone NOTIFY coverageChanged FINAL)
    Q_PROPERTY(QString coverageTitle READ coverageTitle NOTIFY coverageChanged FINAL)
    Q_PROPERTY(QString coverageMessage READ coverageMessage NOTIFY coverageChanged FINAL)
    // The rotation differs from the schedule it was taken from; the service's schedule changed since.
    Q_PROPERTY(bool dirty READ dirty NOTIFY draftStateChanged FINAL)
    Q_PROPERTY(bool serviceChanged READ serviceChanged NOTIFY draftStateChanged FINAL)

    // The new shift.
    Q_PROPERTY(QString shiftName READ shiftName WRITE setShiftName NOTIFY shiftNameChanged FINAL)
    Q_PROPERTY(QString shiftEmail READ shiftEmail WRITE setShiftEmail NOTIFY shiftEmailChanged FINAL)
    Q_PROPERTY(QString shiftStart READ shiftStart WRITE setShiftStart NOTIFY shiftStartChanged FINAL)
    Q_PROPERTY(QString shiftEnd READ shiftEnd WRITE setShiftEnd NOTIFY shiftEndChanged FINAL)
    // [{day, label, selected}] from Sun to Sat.
    Q_PROPERTY(QVariantList dayChips READ dayChips NOTIFY shiftDaysChanged FINAL)
    Q_PROPERTY(bool canAddShift READ canAddShift NOTIFY canAddShiftChanged FINAL)

    // The save callout: tone "" (nothing to show), "success" or "danger".
    Q_PROPERTY(QString saveTone READ saveTone NOTIFY saveResultChanged FINAL)
    Q_PROPERTY(QString saveTitle READ saveTitle NOTIFY saveResultChanged FINAL)
    Q_PROPERTY(QString saveMessage READ saveMessage NOTIFY saveResultChanged FINAL)

    // Temporary coverage.
    Q_PROPERTY(
        QString overrideEmail READ overrideEmail WRITE setOverrideEmail NOTIFY overrideEmailChanged FINAL)
    Q_PROPERTY(
        QString overrideHours READ overrideHours WRITE setOverrideHours NOTIFY overrideHoursChanged FINAL)
    Q_PROPERTY(
        QString overrideStart READ overrideStart WRITE setOverrideStart NOTIFY overrideStartChanged FINAL)
    Q_PROPERTY(QString overrideEnd READ overrideEnd WRITE setOverrideEnd NOTIFY overrideEndChanged FINAL)
    Q_PROPERTY(bool customOpen READ customOpen NOTIFY customOpenChanged FINAL)
    // [{hours, label, selected}] for 2, 4, 8 and 24 hours.
    Q_PROPERTY(QVariantList quickDurations READ quickDurations NOTIFY quickDurationsChanged FINAL)
    // Tone "danger" or "info"; empty message: nothing to show.
    Q_PROPERTY(QString overrideMessage READ overrideMessage NOTIFY overrideMessageChanged FINAL)
    Q_PROPERTY(QString overrideTone READ overrideTone NOTIFY overrideMessageChanged FINAL)
    // Roles: overrideId, email, window, note, confirmMessage.
    Q_PROPERTY(tollvane::ui::RowListModel* overrides READ overrides CONSTANT FINAL)
    Q_PROPERTY(bool overridesLoaded READ overridesLoaded NOTIFY coverageLoadChanged FINAL)

    // Shift handoff and its digest.
    Q_PROPERTY(QString handoffEmail READ handoffEmail WRITE setHandoffEmail NOTIFY handoffEmailChanged FINAL)
    Q_PROPERTY(QString handoffNote READ handoffNote WRITE setHandoffNote NOTIFY handoffNoteChanged FINAL)
    // Roles: itemId, heading ("{from} → {to}"), note, age (the first five).
    Q_PROPERTY(tollvane::ui::RowListModel* handoffs READ handoffs CONSTANT FINAL)
    // Handoff and swap messages: tone "success" or "danger".
    Q_PROPERTY(QString handoffMessage READ handoffMessage NOTIFY handoffMessageChanged FINAL)
    Q_PROPERTY(QString handoffTone READ handoffTone NOTIFY handoffMessageChanged FINAL)
    Q_PROPERTY(bool digestLoaded READ digestLoaded NOTIFY digestChanged FINAL)
    Q_PROPERTY(QString digestIncidents READ digestIncidents NOTIFY digestChanged FINAL)
    Q_PROPERTY(QString digestFollowUps READ digestFollowUps NOTIFY digestChanged FINAL)
    Q_PROPERTY(bool digestOverdue READ digestOverdue NOTIFY digestChanged FINAL)

    // Peer swaps and team schedules.
    Q_PROPERTY(QString swapEmail READ swapEmail WRITE setSwapEmail NOTIFY swapEmailChanged FINAL)
    // Roles: swapId, title, status, approved, scheduleName, answerable (the first six).
    Q_PROPERTY(tollvane::ui::RowListModel* swaps READ swaps CONSTANT FINAL)
    Q_PROPERTY(int swapCount READ swapCount NOTIFY swapCountChanged FINAL)
    Q_PROPERTY(bool canRequestSwap READ canRequestSwap NOTIFY canRequestSwapChanged FINAL)
    // Roles: itemId, name, trailing, current.
    Q_PROPERTY(tollvane::ui::RowListModel* teamSchedules READ teamSchedules CONSTANT FINAL)

    // The failed coverage reads of the latest load, as one line; empty when none failed.
    Q_PROPERTY(QString coverageError READ coverageError NOTIFY coverageLoadChanged FINAL)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged FINAL)
    Q_PROPERTY(QString busyAction READ busyAction NOTIFY busyActionChanged FINAL)

public:
    // Follows AppContext::instance().
    explicit OnCallScheduleController(QObject* parent = nullptr);
    ~OnCallScheduleController() override;

    // Tests fix the time of new shift ids, overrides and swap requests (epoch milliseconds).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    bool readOnly() const;
    bool canEdit() const;

    bool rotationEnabled() const { return m_enabled; }
    void setRotationEnabled(bool enabled);
    QString rotationState() const { return m_enabled ? QStringLiteral("Enabled") : QStringLiteral("Paused"); }
    QString timezone() const { return m_timezone; }
    void setTimezone(const QString& timezone);
    ui::RowListModel* shifts() { return &m_shiftsModel; }
    const QList<client::ScheduleSlot>& slotList() const { return m_slots; }
    bool showCoverage() const { return m_enabled; }
    QString coverageTone() const { return m_coverage.tone; }
    QString coverageTitle() const { return m_coverage.title; }
    QString coverageMessage() const { return m_coverage.message; }
    bool dirty() const;
    bool serviceChanged() const { return m_serviceChanged; }
    // The schedule "Save schedule" sends now.
    client::OnCallSchedule draftSchedule() const;

    QString shiftName() const { return m_shiftName; }
    void setShiftName(const QString& value);
    QString shiftEmail() const { return m_shiftEmail; }
    void setShiftEmail(const QString& value);
    QString shiftStart() const { return m_shiftStart; }
    void setShiftStart(const QString& value);
    QString shiftEnd() const { return m_shiftEnd; }
    void setShiftEnd(const QString& value);
    QVariantList dayChips() const;
    const QList<int>& shiftDays() const { return m_shiftDays; }
    bool canAddShift() const;

    QString saveTone() const;
    QString saveTitle() const;
    QString saveMessage() const;

    QString overrideEmail() const { return m_overrideEmail; }
    void setOverrideEmail(const QString& value);
    QString overrideHours() const { return m_overrideHours; }
    void setOverrideHours(const QString& value);
    QString overrideStart() const { return m_overrideStart; }
    void setOverrideStart(const QString& value);
    QString overrideEnd() const { return m_overrideEnd; }
    void setOverrideEnd(const QString& value);
    bool customOpen() const { return m_customOpen; }
    QVariantList quickDurations() const;
    QString overrideMessage() const { return m_messages[OverrideSlot].text; }
    QString overrideTone() const { return m_messages[OverrideSlot].tone; }
    ui::RowListModel* overrides() { return &m_overridesModel; }
    bool overridesLoaded() const { return m_overridesLoaded; }

    QString handoffEmail() const { return m_handoffEmail; }
    void setHandoffEmail(const QString& value);
    QString handoffNote() const { return m_handoffNote; }
    void setHandoffNote(const QString& value);
    ui::RowListModel* handoffs() { return &m_handoffsModel; }
    QString handoffMessage() const { return m_messages[HandoffSlot].text; }
    QString handoffTone() const { return m_messages[HandoffSlot].tone; }
    bool digestLoaded() const { return m_digest.has_value(); }
    QString digestIncidents() const;
    QString digestFollowUps() const;
    bool digestOverdue() const;

    QString swapEmail() const { return m_swapEmail; }
    void setSwapEmail(const QString& value);
    ui::RowListModel* swaps() { return &m_swapsModel; }
    int swapCount() const { return static_cast<int>(m_swaps.size()); }
    bool canRequestSwap() const;
    ui::RowListModel* teamSchedules() { return &m_teamModel; }

    QString coverageError() const;
    bool refreshing() const { return m_refreshing; }
    core::ActionRunner* runner() { return &m_runner; }
    QString busyAction() const { return m_runner.busyKey(); }

    // Rotation. Each does nothing for a read-only role.
    Q_INVOKABLE void toggleDay(int day);
    Q_INVOKABLE void addShift();
    Q_INVOKABLE void removeShift(const QString& slotId);
    Q_INVOKABLE void save();
    // Ends the draft: the rotation becomes the workspace's schedule again.
    Q_INVOKABLE void discardDraft();

    // Coverage. Each does nothing for a read-only role.
    Q_INVOKABLE void selectQuickDuration(int hours);
    Q_INVOKABLE void toggleCustom();
    Q_INVOKABLE void applyOverride();
    // Asked for after the confirmation.
    Q_INVOKABLE void removeOverride(const QString& overrideId);
    Q_INVOKABLE void submitHandoff();
    Q_INVOKABLE void requestSwap();
    // decision: "approved" or "declined".
    Q_INVOKABLE void answerSwap(const QString& swapId, const QString& decision);

    // Reads the five coverage lists again (Retry).
    Q_INVOKABLE void reloadCoverage();
    // Pull-to-refresh: the workspace data and the coverage lists.
    Q_INVOKABLE void refresh();

signals:
    void readOnlyChanged();
    void canEditChanged();
    void rotationEnabledChanged();
    void timezoneChanged();
    void coverageChanged();
    void draftStateChanged();
    void shiftNameChanged();
    void shiftEmailChanged();
    void shiftStartChanged();
    void shiftEndChanged();
    void shiftDaysChanged();
    void canAddShiftChanged();
    void saveResultChanged();
    void overrideEmailChanged();
    void overrideHoursChanged();
    void overrideStartChanged();
    void overrideEndChanged();
    void customOpenChanged();
    void quickDurationsChanged();
    void overrideMessageChanged();
    void handoffEmailChanged();
    void handoffNoteChanged();
    void handoffMessageChanged();
    void digestChanged();
    void swapEmailChanged();
    void swapCountChanged();
    void canRequestSwapChanged();
    void coverageLoadChanged();
    void refreshingChanged();
    void busyActionChanged();

private:
    enum MessageSlot { SaveSlot, OverrideSlot, HandoffSlot, SlotCount };
    struct Message {
        QString text;
        QString tone;
        bool operator==(const Message&) const = default;
    };
    enum CoverageList { OverridesList, HandoffsList, TeamList, SwapsList, DigestList, ListCount };

    // Draft.
    void followService();
    void takeServiceSchedule();
    void afterDraftEdit();
    void setServiceChanged(bool changed);
    void publishShifts();
    void updateCoverage();
    qint64 now() const;

    // Forms and messages.
    void setText(QString& member, const QString& value, void (OnCallScheduleController::*changed)());
    void updateCanAddShift();
    void setCustomOpen(bool open);
    void resetForms();
    bool startAction(MessageSlot slot, const QString& key, core::ActionRunner::Work work,
                     const QString& successText, const QString& failureText);
    void showSlotError(MessageSlot slot, const QString& text);
    void setActiveSlot(MessageSlot slot);
    void takeRunnerMessages();
    void setMessage(MessageSlot slot, Message message);
    void clearMessages();
    void afterAction(const QString& key, bool ok);
    void updateCanEdit();

    // Coverage lists.
    void followWorkspace();
    void clearCoverage();
    template <class T>
    void startRead(QCoro::Task<T> request, CoverageList list,
                   void (OnCallScheduleController::*apply)(const T&));
    template <class T>
    QCoro::Task<> readInto(QCoro::Task<T> request, quint64 sequence, CoverageList list, core::Alive alive,
                           void (OnCallScheduleController::*apply)(const T&));
    void setListFailed(CoverageList list, bool failed);
    void applyOverrides(const QList<client::OnCallOverride>& overrides);
    void applyHandoffs(const QList<client::ShiftHandoff>& handoffs);
    void applyTeamSchedules(const QList<client::TeamSchedule>& schedules);
    void applySwaps(const QList<client::ShiftSwap>& swaps);
    void applyDigest(const client::HandoffDigest& digest);
    void publishOverrides();
    void publishSwaps();
    void setRefreshing(bool refreshing);
    QCoro::Task<> pullRefresh();

    QPointer<core::AppContext> m_root;
    std::function<qint64()> m_clock;
    bool m_readOnly = false;
    bool m_canEdit = false;

    // Draft: what the rotation was taken from, the edits, the session scope it belongs to.
    client::OnCallSchedule m_loaded;
    bool m_enabled = false;
    QString m_timezone;
    QList<client::ScheduleSlot> m_slots;
    quint64 m_scope = 0;
    bool m_serviceChanged = false;
    bool m_followPending = false;
    CoverageCallout m_coverage;
    ui::RowListModel m_shiftsModel;

    QString m_shiftName;
    QString m_shiftEmail;
    QString m_shiftStart = QStringLiteral("09:00");
    QString m_shiftEnd = QStringLiteral("17:00");
    QList<int> m_shiftDays{1, 2, 3, 4, 5};
    bool m_canAddShift = false;

    QString m_overrideEmail;
    QString m_overrideHours = QStringLiteral("8");
    QString m_overrideStart;
    QString m_overrideEnd;
    bool m_customOpen = false;
    QVariantList m_quickDurations;

    QString m_handoffEmail;
    QString m_handoffNote;
    QString m_swapEmail;
    bool m_canRequestSwap = false;

    Message m_messages[SlotCount];
    MessageSlot m_activeSlot = SaveSlot;

    quint64 m_coverageSequence = 0;
    bool m_listFailed[ListCount] = {};
    bool m_overridesLoaded = false;
    QList<client::OnCallOverride> m_overrideList;
    QList<client::ShiftSwap> m_swaps;
    QList<client::TeamSchedule> m_teams;
    std::optional<client::HandoffDigest> m_digest;
    ui::RowListModel m_overridesModel;
    ui::RowListModel m_handoffsModel;
    ui::RowListModel m_swapsModel;
    ui::RowListModel m_teamModel;
    bool m_refreshing = false;
    bool m_onCallTabFocused = false;

    core::ActionRunner m_runner;
    core::Lifetime m_lifetime; // last member: ends first
};

} // namespace tollvane::oncall
