// The On-call tab's controller against the in-process sandbox through a real application root: the
// save and its normalised schedule, the draft against refreshes that bring the same or another
// schedule, the temporary override, removing an override, approving a swap, the coverage lists after
// a workspace switch, and a read-only role that can change nothing.

#include <test_main.h>

#include <row_columns.h>
#include <sandbox_fixture.h>

#include <app_context.h>
#include <on_call_schedule_controller.h>
#include <secure_store.h>
#include <stored_session.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane;
using core::AppContext;
using oncall::OnCallScheduleController;
using row_columns::column;
using sandbox_fixture::bodyOf;
using sandbox_fixture::requestsTo;
using sandbox_fixture::SandboxFixture;
using sandbox_fixture::writes;

namespace {

// Keeps the slots' order, so two lists compare slot by slot by name.
QStringList slotNames(const QList<client::ScheduleSlot>& slotRows) {
    QStringList names;
    for (const auto& slot : slotRows)
        names.append(slot.name);
    return names;
}

// The controller's clock stands still at the start of the hour the test runs in; the sandbox judges
// times by the real clock (an override must end in the future), so the fixed time follows the day.
const qint64 FIXED_NOW = QDateTime::currentMSecsSinceEpoch() / 3'600'000 * 3'600'000;
// One hour in milliseconds; FIXED_NOW's integer division uses it to floor to a whole hour, so
// 7,250,000 ms becomes 7,200,000.
constexpr qint64 HOUR_MS = 3'600'000;

// Formats as UTC ISO text with milliseconds; the request bodies are compared as strings, so the
// format must match exactly.
QString isoAt(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

} // namespace

// Each test signs in from scratch through signIn(), so the root, the stores and the controller are
// all rebuilt and nothing is shared but the sandbox.
class TestScheduleController : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // In-memory stores, replaced in init(), so no session or setting carries over between tests.
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    // Registered as the global instance in signIn() and unregistered in cleanup() before it is
    // freed.
    std::unique_ptr<AppContext> m_root;
    std::unique_ptr<OnCallScheduleController> m_ctrl;

    // Builds a root with the in-memory stores and signs in, then creates the controller with a
    // frozen clock and waits until the overrides, the digest, 3 team schedules, 3 swaps and 3
    // handoffs have loaded.
    void signIn(const char* email = sandbox_fixture::kResponder) {
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        // Set before the controller is made; the controller's constructor takes no root.
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        // The responder uses the fixture's own token; any other email gets a newly issued session
        // from the sandbox.
        const QString token = QString(email) == sandbox_fixture::kResponder ? m_sandbox->token()
                                                                            : m_sandbox->issueSession(email);
        awaitTask(m_root->completeSignIn(token, QString::fromUtf8(email)));
        waitIdle();
        m_ctrl = std::make_unique<OnCallScheduleController>();
        // With the clock frozen, generated slot ids ("slot-" plus the time) and the times derived
        // from now are known in advance.
        m_ctrl->setClock([] { return FIXED_NOW; });
        // The five coverage lists of the demo workspace.
        QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->overridesLoaded() && m_ctrl->digestLoaded() &&
                                     m_ctrl->teamSchedules()->count() == 3 && m_ctrl->swapCount() == 3 &&
                                     m_ctrl->handoffs()->count() == 3,
                                 10000);
    }

    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000); }
    // An empty busyAction means no action is running.
    void waitForAction() { QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->busyAction().isEmpty(), 15000); }
    // Empties the sandbox's request log, so later checks see only the requests sent after this
    // point.
    void clearLog() { m_sandbox->control("DELETE", "/__sandbox/requests"); }

    // Builds a Sunday-only, all-day shift through the form; the padded name and mixed-case email
    // check that the controller trims and lowercases them, and 24:00 is stored as minute 1440.
    void addSundayShift() {
        m_ctrl->setShiftName(QStringLiteral("  Sunday cover "));
        m_ctrl->setShiftEmail(QStringLiteral(" Dana.Kim@Acme.Example"));
        m_ctrl->toggleDay(0);           // Sun added
        for (int day : {1, 2, 3, 4, 5}) // weekdays removed (the last one stays: Sun)
            m_ctrl->toggleDay(day);
        m_ctrl->setShiftStart(QStringLiteral("0:00"));
        m_ctrl->setShiftEnd(QStringLiteral("24:00"));
        // If canAddShift were false, addShift would add nothing and every shift count that follows
        // would be off.
        QVERIFY(m_ctrl->canAddShift());
        m_ctrl->addShift();
    }

    // Another rotation stored on the service behind the screen's back, as a teammate would.
    void changeScheduleOnService() {
        // Starts from the root's current schedule, drops its last slot and stores the result
        // through the sandbox's own client, so the controller sees it only on a later refresh.
        client::OnCallSchedule other = m_root->onCall()->schedule();
        other.slotList.removeLast();
        awaitTask(m_sandbox->client().updateOnCallSchedule(other));
    }

private slots:
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    void init() {
        // Session memory is cleared and the stores replaced, so a sign-in cannot pick up the
        // previous test's session.
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
    }

    // The controller goes first, then the root finishes pending work before it is unregistered and
    // freed, and any faults a test added are removed so they cannot hit the next test.
    void cleanup() {
        m_ctrl.reset();
        if (m_root)
            waitIdle();
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    // Adding a shift is local; a refresh that brings the same schedule leaves it; the save sends
    // the whole rotation with the time zone trimmed ("UTC" when blank), stores the service's
    // normalised answer and refreshes the workspace data.
    void saveSendsTheNormalisedScheduleAndTheDraftSurvivesASameRefresh() {
        signIn();
        // The demo rotation has three shifts covering six of the seven days, with Sunday
        // uncovered.
        QCOMPARE(m_ctrl->timezone(), QStringLiteral("America/New_York"));
        QCOMPARE(m_ctrl->coverageTitle(), QStringLiteral("Coverage gaps (6/7 days)"));
        QCOMPARE(m_ctrl->coverageMessage(), QStringLiteral("No shift responder assigned on: Sun."));
        QVERIFY(!m_ctrl->dirty());

        clearLog();
        addSundayShift();
        // Adding a shift clears the name and email fields.
        QCOMPARE(m_ctrl->shiftName(), QString());
        QCOMPARE(m_ctrl->shiftEmail(), QString());
        QCOMPARE(m_ctrl->shifts()->count(), 4);
        // The new shift is row 3: "0:00" is shown as 00:00, and the email is trimmed and
        // lowercased.
        QCOMPARE(m_ctrl->shifts()->row(3).value("scheduleLine").toString(),
                 QStringLiteral("Sun · 00:00–24:00"));
        QCOMPARE(m_ctrl->shifts()->row(3).value("responders").toString(),
                 QStringLiteral("dana.kim@acme.example"));
        // With Sunday covered, the coverage reads full, counting 4 active responders.
        QCOMPARE(m_ctrl->coverageTitle(), QStringLiteral("Full 7-day coverage"));
        QCOMPARE(m_ctrl->coverageMessage(),
                 QStringLiteral("4 active responder(s) scheduled across all 7 days."));
        // A whitespace-only time zone is still a change and makes the draft dirty; the save below
        // sends it as "UTC".
        m_ctrl->setTimezone(QStringLiteral("   "));
        QVERIFY(m_ctrl->dirty());
        // Adding the shift and editing the time zone sent no writes; both live only in the draft.
        QVERIFY(writes(m_sandbox->requestLog()).isEmpty());

        // The periodic refresh brings the schedule the draft was taken from: the draft stays.
        QSignalSpy draftState(m_ctrl.get(), &OnCallScheduleController::draftStateChanged);
        awaitTask(m_root->refresh()->refresh());
        // The refresh did read the schedule, so the draft survives a real fetch of an unchanged
        // schedule, not a skipped one.
        QVERIFY(!requestsTo(m_sandbox->requestLog(), "GET", "/v1/on-call/schedule").isEmpty());
        QCOMPARE(m_ctrl->shifts()->count(), 4);
        // The draft keeps the time zone exactly as typed, untrimmed.
        QCOMPARE(m_ctrl->timezone(), QStringLiteral("   "));
        QVERIFY(m_ctrl->dirty());
        QVERIFY(!m_ctrl->serviceChanged());
        // The refresh brought the same schedule, so draftStateChanged is never emitted.
        QCOMPARE(draftState.size(), 0);

        clearLog();
        m_ctrl->save();
        // busyAction is set as soon as save() is called, and editing is blocked until it clears.
        QCOMPARE(m_ctrl->busyAction(), QStringLiteral("save"));
        QVERIFY(!m_ctrl->canEdit());
        waitForAction();
        QCOMPARE(m_ctrl->saveTone(), QStringLiteral("success"));
        QCOMPARE(m_ctrl->saveTitle(), QStringLiteral("Schedule updated"));
        QCOMPARE(m_ctrl->saveMessage(), QStringLiteral("Changes sync to paging immediately."));

        const QJsonArray log = m_sandbox->requestLog();
        const auto puts = requestsTo(log, "PUT", "/v1/on-call/schedule");
        QCOMPARE(puts.size(), 1);
        const QJsonObject sent = bodyOf(puts.constFirst());
        // The blank time zone goes out as "UTC".
        QCOMPARE(sent.value("timezone").toString(), QStringLiteral("UTC"));
        QCOMPARE(sent.value("enabled").toBool(), true);
        const QJsonArray slotRows = sent.value("slots").toArray();
        QCOMPARE(slotRows.size(), 4);
        const QJsonObject added = slotRows.at(3).toObject();
        // The id is "slot-" followed by FIXED_NOW in milliseconds, from the frozen clock.
        QCOMPARE(added.value("id").toString(), QStringLiteral("slot-%1").arg(FIXED_NOW));
        QCOMPARE(added.value("name").toString(), QStringLiteral("Sunday cover"));
        QCOMPARE(added.value("days").toArray(), (QJsonArray{0}));
        QCOMPARE(added.value("startMinute").toInt(), 0);
        // 24:00 is 24 × 60 = 1440 minutes.
        QCOMPARE(added.value("endMinute").toInt(), 1440);
        QCOMPARE(added.value("emailRecipients").toArray(), (QJsonArray{"dana.kim@acme.example"}));
        // No channels were chosen, so an empty array is sent, not a missing field.
        QCOMPARE(added.value("channelIds").toArray(), QJsonArray());
        // Then the workspace data is read again.
        QVERIFY(!requestsTo(log, "GET", "/v1/mobile/home").isEmpty());

        // The draft ended: the rotation is the stored schedule.
        QCOMPARE(m_root->onCall()->schedule().timezone, QStringLiteral("UTC"));
        // The stored schedule now holds the 3 original shifts plus the new one.
        QCOMPARE(m_root->onCall()->schedule().slotList.size(), 4);
        QVERIFY(!m_ctrl->dirty());
        QVERIFY(!m_ctrl->serviceChanged());
        // The controller now shows the stored "UTC", not the blank text from the draft.
        QCOMPARE(m_ctrl->timezone(), QStringLiteral("UTC"));
        QVERIFY(m_ctrl->canEdit());
    }

    // A refresh that brings another schedule keeps the draft and tells; discarding takes the new one.
    // Without a draft the new schedule is simply shown.
    void aScheduleChangedOnTheServiceKeepsTheDraftWithANotice() {
        signIn();
        changeScheduleOnService();
        awaitTask(m_root->refresh()->refresh());
        // With no draft, the controller takes the service's schedule at once: 3 shifts minus the
        // removed one leaves 2.
        QCOMPARE(m_ctrl->shifts()->count(), 2); // no draft: follows the service
        QVERIFY(!m_ctrl->serviceChanged());

        // The draft starts from those 2 shifts, so adding one makes 3.
        addSundayShift();
        QCOMPARE(m_ctrl->shifts()->count(), 3);
        client::OnCallSchedule other = m_root->onCall()->schedule();
        // The service's copy is paused behind the draft's back, while the draft still shows it
        // enabled.
        other.enabled = false;
        awaitTask(m_sandbox->client().updateOnCallSchedule(other));
        QSignalSpy draftState(m_ctrl.get(), &OnCallScheduleController::draftStateChanged);
        awaitTask(m_root->refresh()->refresh());
        // The draft is kept and only flagged; the draft's enabled flag and its added last shift
        // both remain.
        QVERIFY(m_ctrl->serviceChanged());
        QVERIFY(m_ctrl->dirty());
        QVERIFY(draftState.size() >= 1);
        QVERIFY(m_ctrl->rotationEnabled());
        QCOMPARE(slotNames(m_ctrl->slotList()).last(), QStringLiteral("Sunday cover"));

        // A second refresh with that same changed schedule changes nothing more.
        draftState.clear();
        // A second refresh brings the same changed schedule, so the flag stays and the draft stays
        // at 3 shifts.
        awaitTask(m_root->refresh()->refresh());
        QVERIFY(m_ctrl->serviceChanged());
        QCOMPARE(m_ctrl->shifts()->count(), 3);

        // Discarding takes the service's schedule: paused, with 2 shifts, and the flag clears.
        m_ctrl->discardDraft();
        QVERIFY(!m_ctrl->serviceChanged());
        QVERIFY(!m_ctrl->dirty());
        QVERIFY(!m_ctrl->rotationEnabled());
        QCOMPARE(m_ctrl->rotationState(), QStringLiteral("Paused"));
        QCOMPARE(m_ctrl->shifts()->count(), 2);
    }

    // A failed save keeps the draft and shows the service's message.
    void failedSaveKeepsTheDraft() {
        signIn();
        addSundayShift();
        // Makes the schedule PUT answer 422 with a message in the body; the controller shows that
        // message as the save text.
        m_sandbox->control("POST", "/__sandbox/faults",
                           QJsonObject{{"path", "/v1/on-call/schedule"},
                                       {"method", "PUT"},
                                       {"status", 422},
                                       {"body", QJsonObject{{"message", "Slot overlaps another"}}}});
        m_ctrl->save();
        waitForAction();
        QCOMPARE(m_ctrl->saveTone(), QStringLiteral("danger"));
        QCOMPARE(m_ctrl->saveTitle(), QStringLiteral("Could not save schedule"));
        QCOMPARE(m_ctrl->saveMessage(), QStringLiteral("Slot overlaps another"));
        QVERIFY(m_ctrl->dirty());
        // The failed save kept the draft: 3 shifts plus the added one.
        QCOMPARE(m_ctrl->shifts()->count(), 4);
    }

    void overrideIsValidatedThenPostedAndTheListsReload() {
        signIn();
        clearLog();
        // Zero hours is refused with the input error before any request is sent.
        m_ctrl->setOverrideHours(QStringLiteral("0"));
        m_ctrl->applyOverride();
        QCOMPARE(m_ctrl->overrideTone(), QStringLiteral("danger"));
        QCOMPARE(m_ctrl->overrideMessage(), QString::fromUtf8(oncall::OVERRIDE_INPUT_ERROR));
        // An end earlier than the start is refused with the start error.
        m_ctrl->setOverrideStart(QStringLiteral("2026-12-15T10:00:00Z"));
        m_ctrl->setOverrideEnd(QStringLiteral("2026-12-15T08:00:00Z"));
        m_ctrl->applyOverride();
        QCOMPARE(m_ctrl->overrideMessage(), QString::fromUtf8(oncall::OVERRIDE_START_ERROR));
        QVERIFY(writes(m_sandbox->requestLog()).isEmpty());

        // A quick chip empties the custom times; hours 8 from now.
        m_ctrl->selectQuickDuration(8);
        // Choosing a quick duration clears both custom times.
        QCOMPARE(m_ctrl->overrideStart(), QString());
        QCOMPARE(m_ctrl->overrideEnd(), QString());
        // Eight hours is the third chip (index 2), and it is now marked selected.
        QVERIFY(m_ctrl->quickDurations().at(2).toMap().value("selected").toBool());
        const int before = m_ctrl->overrides()->count();
        // The padded, mixed-case email is sent trimmed and lowercased.
        m_ctrl->setOverrideEmail(QStringLiteral(" Sam.Ortiz@Acme.Example "));
        m_ctrl->applyOverride();
        waitForAction();
        QCOMPARE(m_ctrl->overrideTone(), QStringLiteral("info"));
        QVERIFY(!m_ctrl->overrideMessage().isEmpty());
        const auto posts = requestsTo(m_sandbox->requestLog(), "POST", "/v1/mobile/on-call/override");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = bodyOf(posts.constFirst());
        QCOMPARE(body.value("email").toString(), QStringLiteral("sam.ortiz@acme.example"));
        // The end time is FIXED_NOW plus eight hours; if FIXED_NOW is 10:00 UTC, untilIso is 18:00
        // UTC the same day.
        QCOMPARE(body.value("untilIso").toString(), isoAt(FIXED_NOW + 8 * HOUR_MS));
        // An override from a quick duration is sent with no start field.
        QVERIFY(!body.contains("startsAtIso"));
        // The new row shows up only after the lists reload, which happens after the post, so the
        // count is polled.
        QTRY_COMPARE(m_ctrl->overrides()->count(), before + 1);
        // The form is not cleared.
        QCOMPARE(m_ctrl->overrideEmail(), QStringLiteral(" Sam.Ortiz@Acme.Example "));
    }

    void removingAnOverrideDropsItsRow() {
        signIn();
        QVERIFY(column(m_ctrl->overrides(), "overrideId").contains("ov_1"));
        m_ctrl->removeOverride(QStringLiteral("ov_1"));
        waitForAction();
        QVERIFY(!column(m_ctrl->overrides(), "overrideId").contains("ov_1"));
        QCOMPARE(requestsTo(m_sandbox->requestLog(), "DELETE", "/v1/on-call/overrides/ov_1").size(), 1);

        // Any override path now answers 500 with an empty body, so the message falls back to the
        // status, "HTTP 500".
        m_sandbox->control(
            "POST", "/__sandbox/faults",
            QJsonObject{{"path", "/v1/on-call/overrides/*"}, {"status", 500}, {"body", QJsonObject{}}});
        m_ctrl->removeOverride(QStringLiteral("ov_2"));
        waitForAction();
        QCOMPARE(m_ctrl->overrideTone(), QStringLiteral("danger"));
        QCOMPARE(m_ctrl->overrideMessage(), QStringLiteral("HTTP 500"));
        // A failed delete leaves the row in the list.
        QVERIFY(column(m_ctrl->overrides(), "overrideId").contains("ov_2"));
    }

    // Approving sw_3 answers the swap and, on the reload, the override it created is listed.
    void approvingASwapAddsAnOverride() {
        signIn();
        const int overridesBefore = m_ctrl->overrides()->count();
        // The pending swap sw_3 is listed first and can be answered by the responder.
        QCOMPARE(m_ctrl->swaps()->row(0).value("swapId").toString(), QStringLiteral("sw_3"));
        QVERIFY(m_ctrl->swaps()->row(0).value("answerable").toBool());
        m_ctrl->answerSwap(QStringLiteral("sw_3"), QStringLiteral("approved"));
        waitForAction();
        QCOMPARE(m_ctrl->handoffMessage(), QString());
        QCOMPARE(requestsTo(m_sandbox->requestLog(), "POST", "/v1/on-call/swaps/sw_3/respond").size(), 1);
        // After the reload the swap row shows APPROVED and can no longer be answered.
        QTRY_COMPARE(m_ctrl->swaps()->row(0).value("status").toString(), QStringLiteral("APPROVED"));
        QVERIFY(m_ctrl->swaps()->row(0).value("approved").toBool());
        QVERIFY(!m_ctrl->swaps()->row(0).value("answerable").toBool());
        // Approving created an override, which appears after the lists reload.
        QTRY_COMPARE(m_ctrl->overrides()->count(), overridesBefore + 1);

        // Answering it again is refused by the service and shown in the handoff slot.
        m_ctrl->answerSwap(QStringLiteral("sw_3"), QStringLiteral("declined"));
        waitForAction();
        // The service refuses a second answer; its message is shown in the handoff slot with a
        // danger tone.
        QCOMPARE(m_ctrl->handoffTone(), QStringLiteral("danger"));
        QVERIFY(m_ctrl->handoffMessage().startsWith(QStringLiteral("This swap was already")));
    }

    void handoffAndSwapRequest() {
        signIn();
        clearLog();
        m_ctrl->setHandoffEmail(QStringLiteral(" Priya.Shah@Acme.Example "));
        // A whitespace-only note is left out of the request; the body carries only toEmail.
        m_ctrl->setHandoffNote(QStringLiteral("  "));
        m_ctrl->submitHandoff();
        waitForAction();
        QCOMPARE(m_ctrl->handoffTone(), QStringLiteral("success"));
        QCOMPARE(m_ctrl->handoffMessage(), QStringLiteral("Shift handoff recorded and responder notified."));
        // A successful handoff clears the email field.
        QCOMPARE(m_ctrl->handoffEmail(), QString());
        const auto handoffs = requestsTo(m_sandbox->requestLog(), "POST", "/v1/on-call/handoff");
        QCOMPARE(handoffs.size(), 1);
        QCOMPARE(bodyOf(handoffs.constFirst()), (QJsonObject{{"toEmail", "priya.shah@acme.example"}}));
        // The new handoff is listed first, from the signed-in responder to the lowercased target.
        QTRY_COMPARE(m_ctrl->handoffs()->row(0).value("heading").toString(),
                     QStringLiteral("responder@acme.example → priya.shah@acme.example"));

        QVERIFY(m_ctrl->canRequestSwap());
        m_ctrl->setSwapEmail(QStringLiteral("Marco.Bianchi@Acme.Example"));
        m_ctrl->requestSwap();
        waitForAction();
        const auto swaps = requestsTo(m_sandbox->requestLog(), "POST", "/v1/on-call/swaps");
        QCOMPARE(swaps.size(), 1);
        // The swap covers the team schedule ts_platform, from the frozen now for 24 hours, with
        // the target lowercased.
        QCOMPARE(bodyOf(swaps.constFirst()), (QJsonObject{{"scheduleId", "ts_platform"},
                                                          {"targetEmail", "marco.bianchi@acme.example"},
                                                          {"startsAt", isoAt(FIXED_NOW)},
                                                          {"endsAt", isoAt(FIXED_NOW + 24 * HOUR_MS)}}));
        QCOMPARE(m_ctrl->swapEmail(), QString());
        // The new request brings the swap count from 3 to 4.
        QTRY_COMPARE(m_ctrl->swapCount(), 4);
    }

    // After a switch nothing of the first workspace stays: the draft, the forms and the coverage
    // lists go, and the lists are read again for the new workspace.
    void workspaceSwitchReloadsTheCoverageListsAndEndsTheDraft() {
        signIn();
        addSundayShift();
        m_ctrl->setHandoffEmail(QStringLiteral("priya.shah@acme.example"));
        clearLog();
        // Changing the organisation ends the draft and clears the forms before any list is read
        // again.
        m_root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        waitIdle();
        QVERIFY(!m_ctrl->dirty());
        QCOMPARE(m_ctrl->handoffEmail(), QString());
        QTRY_VERIFY(!requestsTo(m_sandbox->requestLog(), "GET", "/v1/on-call/overrides").isEmpty());
        // The new workspace's lists no longer hold the first workspace's override or swap.
        QTRY_VERIFY(!column(m_ctrl->overrides(), "overrideId").contains("ov_1"));
        QVERIFY(!column(m_ctrl->swaps(), "swapId").contains("sw_3"));
        // Every override read after the switch must carry the org header set to the staging
        // organisation; header names are compared case-insensitively, and an entry without that
        // header fails.
        for (const auto& entry : requestsTo(m_sandbox->requestLog(), "GET", "/v1/on-call/overrides")) {
            bool staging = false;
            for (const auto& header : entry.value("headers").toArray())
                if (header.toArray().at(0).toString().compare("X-Vesperline-Org", Qt::CaseInsensitive) == 0)
                    staging = header.toArray().at(1).toString() == QLatin1String("org_acme_staging");
            QVERIFY(staging);
        }
    }

    // A read-only role: no editing control is offered and every handler returns without calling
    // the service or changing the rotation.
    void readOnlyRoleCanChangeNothing() {
        signIn("viewer@acme.example");
        // The viewer account gets a read-only role: no editing and no swap requests.
        QVERIFY(m_ctrl->readOnly());
        QVERIFY(!m_ctrl->canEdit());
        QVERIFY(!m_ctrl->canRequestSwap());
        // Swaps are still listed for the viewer, but none can be answered.
        QCOMPARE(m_ctrl->swaps()->row(0).value("swapId").toString(), QStringLiteral("sw_3"));
        QVERIFY(!m_ctrl->swaps()->row(0).value("answerable").toBool());
        // A copy taken before the edit attempts, to compare against afterwards.
        const QList<client::ScheduleSlot> slotRows = m_ctrl->slotList();
        clearLog();

        // Every handler is called once; none of them may start an action or change the draft.
        m_ctrl->setRotationEnabled(false);
        m_ctrl->setTimezone(QStringLiteral("Europe/Berlin"));
        m_ctrl->setShiftName(QStringLiteral("Night"));
        m_ctrl->setShiftEmail(QStringLiteral("a@acme.example"));
        QVERIFY(!m_ctrl->canAddShift());
        m_ctrl->addShift();
        m_ctrl->removeShift(slotRows.first().id);
        m_ctrl->toggleDay(0);
        m_ctrl->save();
        m_ctrl->applyOverride();
        m_ctrl->removeOverride(QStringLiteral("ov_1"));
        m_ctrl->setHandoffEmail(QStringLiteral("priya.shah@acme.example"));
        m_ctrl->submitHandoff();
        m_ctrl->setSwapEmail(QStringLiteral("priya.shah@acme.example"));
        m_ctrl->requestSwap();
        m_ctrl->answerSwap(QStringLiteral("sw_3"), QStringLiteral("approved"));
        QCOMPARE(m_ctrl->busyAction(), QString());
        // Gives any stray asynchronous request time to reach the log before writes are checked.
        QTest::qWait(300);

        QVERIFY(writes(m_sandbox->requestLog()).isEmpty());
        QVERIFY(m_ctrl->rotationEnabled());
        QCOMPARE(m_ctrl->timezone(), QStringLiteral("America/New_York"));
        // The rotation is unchanged, compared slot by slot by name.
        QCOMPARE(slotNames(m_ctrl->slotList()), slotNames(slotRows));
        QVERIFY(!m_ctrl->dirty());
        QCOMPARE(m_ctrl->saveTone(), QString());
        QCOMPARE(m_ctrl->overrideMessage(), QString());

        // The root's duties refuse too, with the text for the user.
        bool refused = false;
        // The root's saveSchedule is called directly, past the controller; `refused` stays false
        // if nothing is thrown or the message differs.
        try {
            awaitTask(m_root->onCall()->saveSchedule(m_root->onCall()->schedule()));
        } catch (const core::ActionError& error) {
            refused = error.message() == QLatin1String(core::SCHEDULE_EDITS_DISABLED);
        }
        QVERIFY(refused);
        QVERIFY(writes(m_sandbox->requestLog()).isEmpty());
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestScheduleController)
#include "tst_schedule_controller.moc"
