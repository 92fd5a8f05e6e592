// The one action runner of every controller: busy mark, messages, a second press ignored, answers
// of an earlier scope dropped, and a runner that goes away mid-action.

#include <test_main.h>

#include "action_runner.h"
#include "serial_queue.h"

#include <client_errors.h>

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tollvane::core;

// A gate a test opens by hand. Its signal is public: awaiting a private signal (one that carries
// QPrivateSignal) binds a null reference inside the awaiter.
class Gate : public QObject {
    Q_OBJECT
signals:
    // A task suspended in waitFor on this gate resumes when finish() emits this signal.
    void opened();
};

namespace {

// A task that ends when `release` opens, failing with `error` when one is given.
QCoro::Task<> waitFor(Gate* release, QString error = QString()) {
    // Suspends with no timeout, so a test that never opens the gate leaves the task waiting for
    // good.
    co_await qCoro(release, &Gate::opened);
    // An empty error means the task ends normally; only a non-empty text is thrown, always with
    // status 409.
    if (!error.isEmpty())
        throw tollvane::client::ServiceError(409, error);
}

// Releases the tasks suspended in waitFor on this gate at the moment of the call.
void finish(Gate& release) {
    emit release.opened();
}

} // namespace

class TestActionRunner : public QObject {
    Q_OBJECT

private slots:
    // In the error column, "" means the action succeeds and a single space means it fails with an
    // empty message. outcomes() maps the space to an empty QString, so a failure without text can
    // be told apart from success.
    void outcomes_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("failureText");
        QTest::addColumn<QString>("shownError");
        QTest::addColumn<QString>("shownSuccess");
        QTest::newRow("success shows the fixed text") << ""
                                                      << "Could not snooze."
                                                      << ""
                                                      << "Snoozed.";
        QTest::newRow("failure shows the service's message") << "Already acknowledged"
                                                             << "Could not snooze."
                                                             << "Already acknowledged"
                                                             << "";
        // The thrown message is empty, so the caller's failure text is shown in its place.
        QTest::newRow("failure without a message shows the fixed text") << " "
                                                                        << "Could not snooze."
                                                                        << "Could not snooze."
                                                                        << "";
        // With both the thrown message and the failure text empty, the runner's own "Action
        // failed." is the expected result.
        QTest::newRow("no fixed text: the generic one") << " "
                                                        << ""
                                                        << "Action failed."
                                                        << "";
    }
    void outcomes() {
        QFETCH(QString, error);
        QFETCH(QString, failureText);
        QFETCH(QString, shownError);
        QFETCH(QString, shownSuccess);
        ActionRunner runner;
        // Set before the run so the empty errorMessage checked below shows that starting an action
        // clears earlier messages.
        runner.showError(QStringLiteral("an earlier message"));
        Gate release;
        // The " " marker becomes an empty message, so this row still fails but with nothing to
        // show.
        const QString thrown = error == QLatin1String(" ") ? QString() : error;
        // True for a real message and for the " " marker alike.
        const bool failing = !error.isEmpty();
        // run() returns true only when it accepted and started the action.
        QVERIFY(runner.run(
            QStringLiteral("snooze"),
            [&release, thrown, failing](ActionRun) -> QCoro::Task<> {
                co_await waitFor(&release);
                if (failing)
                    throw tollvane::client::ServiceError(409, thrown);
            },
            QStringLiteral("Snoozed."), failureText));
        // Busy, and the last messages are gone while it runs.
        QCOMPARE(runner.busyKey(), QStringLiteral("snooze"));
        QCOMPARE(runner.errorMessage(), QString());
        finish(release);
        // QTRY_VERIFY spins the event loop until the condition holds, letting the resumed
        // coroutine finish and the runner clear its busy mark.
        QTRY_VERIFY(!runner.busy());
        QCOMPARE(runner.errorMessage(), shownError);
        QCOMPARE(runner.successMessage(), shownSuccess);
    }

    // The runner holds one action at a time whatever its key: rejected calls return false and
    // never invoke the body, which the started counter proves.
    void secondPressWhileRunningIsIgnored() {
        ActionRunner runner;
        Gate release;
        int started = 0;
        auto escalate = [&](ActionRun) -> QCoro::Task<> {
            ++started;
            co_await waitFor(&release);
        };
        QVERIFY(runner.run(QStringLiteral("escalate"), escalate));
        QVERIFY(!runner.run(QStringLiteral("escalate"), escalate)); // a double click
        QVERIFY(!runner.run(QStringLiteral("snooze"), escalate));   // any other action waits too
        // Only the first of the three calls ran the body.
        QCOMPARE(started, 1);
        finish(release);
        QTRY_VERIFY(!runner.busy());
        // Once busy clears, the same key is accepted again and its body runs a second time.
        QVERIFY(runner.run(QStringLiteral("escalate"), escalate));
        QCOMPARE(started, 2);
        finish(release);
        QTRY_VERIFY(!runner.busy());
    }

    void answerOfAnEarlierScopeShowsNothing() {
        ActionRunner runner;
        Gate first;
        Gate second;
        // Starts true so that only the run's own assignment after resuming can make it false.
        bool sawCurrent = true;
        runner.run(
            QStringLiteral("ack"),
            [&](ActionRun run) -> QCoro::Task<> {
                co_await waitFor(&first);
                sawCurrent = run.current();
            },
            QStringLiteral("Incident acknowledged."));
        // resetScope() clears the busy mark at once, although the first coroutine is still
        // suspended on its gate.
        runner.resetScope(); // another incident is shown now
        QVERIFY(!runner.busy());
        // Accepted because the reset freed the runner, while the earlier action is still pending.
        QVERIFY(runner.run(
            QStringLiteral("note"), [&](ActionRun) -> QCoro::Task<> { co_await waitFor(&second); },
            QStringLiteral("Note posted.")));
        // The earlier action resumes now. Its ActionRun reports it is no longer current, and its
        // success text must not appear.
        finish(first);
        // Gives the resumed coroutine a turn of the event loop to finish before the checks.
        QTest::qWait(10);
        QVERIFY(!sawCurrent);
        QCOMPARE(runner.successMessage(), QString());
        QCOMPARE(runner.busyKey(), QStringLiteral("note")); // the earlier run clears no newer mark
        finish(second);
        QTRY_COMPARE(runner.successMessage(), QStringLiteral("Note posted."));
    }

    // Both runners are destroyed while their actions wait. Only code behind run.guard() is cut
    // off; code that did not go through the guard still runs to its end.
    void runnerGoneMidAction() {
        auto runner = std::make_unique<ActionRunner>();
        Gate release;
        bool afterGuard = false;
        bool unguarded = false;
        runner->run(QStringLiteral("ack"), [&](ActionRun run) -> QCoro::Task<> {
            // After the runner is gone, the guarded await does not continue into the rest of the
            // body, which the test checks through afterGuard.
            co_await run.guard(waitFor(&release));
            afterGuard = true; // would touch the controller
        });
        Gate release2;
        auto other = std::make_unique<ActionRunner>();
        // This body never calls guard(), so its remaining code runs after the runner is destroyed.
        other->run(QStringLiteral("refresh"), [&](ActionRun) -> QCoro::Task<> {
            co_await waitFor(&release2);
            unguarded = true; // work that must happen anyway (the refresh after an action)
        });
        // Both runners are destroyed before either gate opens.
        runner.reset();
        other.reset();
        finish(release);
        finish(release2);
        // Lets both released coroutines run before checking which bodies went on past their await.
        QTest::qWait(10);
        QVERIFY(!afterGuard);
        QVERIFY(unguarded);
    }

    // Posted tasks run strictly one after another in post order, even when a later task could
    // finish at once.
    void serialQueueKeepsTheOrder() {
        SerialQueue queue;
        QStringList order;
        Gate slow;
        queue.post([&]() -> QCoro::Task<> {
            co_await waitFor(&slow);
            order.append(QStringLiteral("save"));
        });
        queue.post([&]() -> QCoro::Task<> {
            order.append(QStringLiteral("clear"));
            co_return;
        });
        // Both posts count as pending before either has finished.
        QCOMPARE(queue.pending(), 2);
        QTest::qWait(10);
        // After a turn of the event loop the immediate task has still not run, because the first
        // task is still waiting on its gate.
        QVERIFY(order.isEmpty()); // the clear waits for the save before it
        finish(slow);
        QTRY_COMPARE(order, QStringList({"save", "clear"}));
        // The count falls to zero once both tasks have completed.
        QCOMPARE(queue.pending(), 0);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestActionRunner)
#include "tst_action_runner.moc"
