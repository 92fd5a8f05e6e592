// The Incidents tab in the real window, offscreen, against the in-process sandbox: quick and bulk
// acknowledge with their confirmations, the split layout's threshold, the keyboard, a read-only
// role, and a refresh that keeps the list's rows in place.
// With TOLLVANE_SCREENSHOT_DIR set, each step is also saved as a PNG there.

#include <test_main.h>

#include <quick_driver.h>
#include <sandbox_fixture.h>
#include <ui_test_fixture.h>

#include <auth_services.h>
#include <external_url.h>
#include <inbox_controller.h>
#include <lifetime.h>

#include <QAbstractItemModel>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

using namespace tollvane;
using sandbox_fixture::SandboxFixture;

// init() only resets the sandbox, so each test calls openIncidents itself with the account and
// window size it needs; cleanup() tears down the engine, the auth services and the AppContext.
class TestInboxUi : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    ui_test_fixture::TestTheme m_theme;
    ui_test_fixture::TestRoot m_app;
    core::AppContext* m_root = nullptr;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow* m_window = nullptr;

    QQuickItem* find(const QString& id) const { return quick_driver::find(m_window, id); }
    bool waitFor(const QString& id, int timeoutMs = 10000) {
        return quick_driver::waitFor(m_window, id, timeoutMs);
    }
    void click(const QString& id) {
        QVERIFY2(quick_driver::click(m_window, id), qPrintable(id + " not clickable"));
    }
    // Reads the "label" property, which is where the buttons here keep their text.
    QString textOf(const QString& id) { return quick_driver::textOf(m_window, id, "label"); }
    // `settleMs`: long enough for a stack transition to end.
    void shoot(const QString& name, int settleMs = 200) {
        const QString scheme = m_theme.schemeName();
        quick_driver::screenshot(m_window,
                                 QStringLiteral("%1-%2-%3x%4.png")
                                     .arg(name, scheme)
                                     .arg(m_window->width())
                                     .arg(m_window->height()),
                                 settleMs);
    }

    // Counts log entries with this method whose path ends with the suffix, so "/acknowledge" alone
    // counts every acknowledgement.
    int countRequests(const QString& method, const QString& pathSuffix) {
        int n = 0;
        for (const auto& entry : m_sandbox->requestLog()) {
            const QJsonObject e = entry.toObject();
            n += e.value("method").toString() == method && e.value("path").toString().endsWith(pathSuffix);
        }
        return n;
    }

    // The refresh requests after the last acknowledgement in the log.
    int refreshesAfterLastAck() {
        const QJsonArray log = m_sandbox->requestLog();
        // Left at -1 when nothing was acknowledged, so then every refresh in the log is counted.
        int lastAck = -1;
        for (int i = 0; i < log.size(); ++i)
            lastAck = log.at(i).toObject().value("path").toString().endsWith("/acknowledge") ? i : lastAck;
        int refreshes = 0;
        for (int i = lastAck + 1; i < log.size(); ++i)
            refreshes += log.at(i).toObject().value("path").toString() == QLatin1String("/v1/mobile/home");
        return refreshes;
    }

    // Signed in as `email`, the Incidents tab focused, the window `size` wide.
    void openIncidents(const char* email, QSize size) {
        m_root = m_app.create(m_sandbox->baseUrl());
        // Points the auth services at this root; cleanup clears them before the root is destroyed.
        auth::setAuthServices(auth::AuthServices{m_root, m_app.secure.get(), {}});
        m_engine = std::make_unique<QQmlApplicationEngine>();
        ui::prepareEngine(*m_engine);
        m_engine->load(QUrl(QStringLiteral("qrc:/Tollvane/App/Main.qml")));
        QVERIFY(!m_engine->rootObjects().isEmpty());
        m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().constFirst());
        QVERIFY(m_window);
        // Lowered so the narrow sizes the tests request, such as 760 or 767 wide, are accepted.
        m_window->setMinimumSize(QSize(320, 480));
        m_window->resize(size);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        // Tied to the window before start(), so the root follows the window from the beginning.
        m_root->followWindow(m_window);
        awaitTask(m_root->start());
        // The responder uses the fixture's existing token, while any other email gets a new
        // session from the sandbox.
        const QString token = QString(email) == QLatin1String(sandbox_fixture::kResponder)
                                  ? m_sandbox->token()
                                  : m_sandbox->issueSession(email);
        awaitTask(m_root->completeSignIn(token, QString::fromUtf8(email)));
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000);
        click("tab-Incidents");
        QVERIFY(waitFor("incident-inbox-screen"));
        QVERIFY(waitFor("incident-row-al_1042"));
        // Clears the request log, so every count in a test covers only what happened after setup.
        m_sandbox->control("DELETE", "/__sandbox/requests");
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<SandboxFixture>();
        m_theme.install();
        // URL opening is replaced with one that just reports success, so nothing leaves the test
        // process.
        core::setSystemUrlOpener([](const QUrl&) { return true; });
    }

    void init() { m_sandbox->resetAndSignIn(); }

    void cleanup() {
        m_engine.reset();
        m_window = nullptr;
        auth::setAuthServices({});
        m_app.destroy();
        m_root = nullptr;
    }

    void criticalQuickAckWaitsForConfirmation() {
        openIncidents(sandbox_fixture::kResponder, QSize(1280, 840));
        shoot("inbox-split");
        click("btn-quick-ack-al_1042");
        QVERIFY(waitFor("btn-confirm-accept"));
        QCOMPARE(textOf("btn-confirm-accept"), QStringLiteral("1-Tap Acknowledge"));
        shoot("inbox-confirm");
        click("btn-confirm-cancel");
        QTRY_VERIFY(!find("btn-confirm-accept"));
        // Gives any request that a cancel might have sent time to reach the log before asserting
        // there was none.
        QTest::qWait(300);
        QCOMPARE(countRequests("POST", "/al_1042/acknowledge"), 0);

        click("btn-quick-ack-al_1042");
        click("btn-confirm-accept");
        QTRY_COMPARE(countRequests("POST", "/al_1042/acknowledge"), 1);
        // Then the feed is refreshed and shows the new state.
        const auto statusOf = [this](const QString& key) {
            for (const auto& incident : m_root->feed()->incidents())
                if (incident.key() == key)
                    return incident.status;
            return QString();
        };
        QTRY_COMPARE_WITH_TIMEOUT(statusOf("alert:al_1042"), QStringLiteral("acknowledged"), 10000);
    }

    void bulkAcknowledgeSendsEachThenOneRefresh() {
        openIncidents(sandbox_fixture::kResponder, QSize(1280, 840));
        QVERIFY(waitFor("btn-bulk-ack-all"));
        const QString label = textOf("btn-bulk-ack-all");
        // Captures the count from a label like "Ack all (3)".
        const QRegularExpression counted(QStringLiteral("^Ack all \\((\\d+)\\)$"));
        const auto match = counted.match(label);
        QVERIFY2(match.hasMatch(), qPrintable(label));
        const int n = match.captured(1).toInt();
        // At least two, because the button is shown only when two or more rows are eligible.
        QVERIFY(n >= 2);
        click("btn-bulk-ack-all");
        QVERIFY(waitFor("btn-confirm-accept"));
        QCOMPARE(textOf("btn-confirm-accept"), label);
        click("btn-confirm-accept");
        // The button disappearing means no eligible rows are left; waiting for idle then lets the
        // refresh finish.
        QTRY_VERIFY_WITH_TIMEOUT(!find("btn-bulk-ack-all"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 10000);

        const QJsonArray log = m_sandbox->requestLog();
        int acks = 0;
        int lastAck = -1;
        int refreshesAfter = 0;
        for (int i = 0; i < log.size(); ++i) {
            const QString path = log.at(i).toObject().value("path").toString();
            if (path.endsWith("/acknowledge")) {
                ++acks;
                lastAck = i;
            }
        }
        // Counts home refreshes after the last acknowledgement; exactly one means the whole batch
        // shared a single refresh.
        for (int i = lastAck + 1; i < log.size(); ++i)
            refreshesAfter +=
                log.at(i).toObject().value("path").toString() == QLatin1String("/v1/mobile/home");
        QCOMPARE(acks, n);
        QCOMPARE(refreshesAfter, 1);
    }

    // The rows counted when the confirmation opened are the rows sent: an incident that a refresh
    // brings in before the press is not acknowledged with them.
    void bulkAcknowledgeSendsTheRowsCountedWhenAsked() {
        openIncidents(sandbox_fixture::kResponder, QSize(1280, 840));
        QVERIFY(waitFor("btn-bulk-ack-all"));
        const QString label = textOf("btn-bulk-ack-all");
        const auto match = QRegularExpression(QStringLiteral("^Ack all \\((\\d+)\\)$")).match(label);
        QVERIFY2(match.hasMatch(), qPrintable(label));
        const int n = match.captured(1).toInt();
        QVERIFY(n >= 2);
        click("btn-bulk-ack-all");
        QVERIFY(waitFor("btn-confirm-accept"));
        QCOMPARE(textOf("btn-confirm-accept"), label);

        // The sandbox adds a new incident while the confirmation is open, and the awaited refresh
        // brings it into the list.
        m_sandbox->control("POST", "/__sandbox/incidents",
                           QJsonObject{{"id", "al_late"}, {"title", "Arrived while asking"}});
        awaitTask(m_root->refresh()->refresh());
        QVERIFY(waitFor("incident-row-al_late"));
        // The confirmation still shows the count it had when it opened.
        QCOMPARE(textOf("btn-confirm-accept"), label); // the question does not change under the press

        click("btn-confirm-accept");
        // A refresh after the last acknowledgement marks the end of the bulk run.
        QTRY_VERIFY_WITH_TIMEOUT(refreshesAfterLastAck() >= 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 10000);
        QCOMPARE(countRequests("POST", "/acknowledge"), n);
        QCOMPARE(countRequests("POST", "/al_late/acknowledge"), 0);
    }

    // One acknowledgement at a time: a second press (the same row again, Ack all) while one is
    // being sent sends nothing.
    void acknowledgePressedWhileOneIsSentSendsOnce() {
        openIncidents(sandbox_fixture::kResponder, QSize(1280, 840));
        // A controller built directly on the same root, outside QML, so presses can be made back
        // to back without the UI in between.
        incidents::InboxController inbox(m_root, nullptr);
        QString key;
        QString id;
        for (const auto& incident : m_root->feed()->incidents()) {
            // The row must be acknowledgeable both in the feed data and according to the
            // controller.
            if (incident.canAcknowledge && inbox.canAcknowledge(incident.key())) {
                key = incident.key();
                id = incident.id;
                break;
            }
        }
        QVERIFY(!key.isEmpty());
        QVERIFY(inbox.bulkEligibleCount() >= 2);
        inbox.quickAcknowledge(key);
        inbox.quickAcknowledge(key);
        inbox.bulkAcknowledge();
        // The bulk press was refused while the quick acknowledgement was still being sent.
        QVERIFY(!inbox.bulkInFlight());
        QTRY_COMPARE_WITH_TIMEOUT(countRequests("POST", "/" + id + "/acknowledge"), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 10000);
        // A short wait so that any second request would have reached the log before the final
        // count.
        QTest::qWait(100);
        QCOMPARE(countRequests("POST", "/acknowledge"), 1);
    }

    // The screen going while Ack all runs ends nothing of it: every acknowledgement, then one refresh.
    void bulkAcknowledgeOutlivesTheScreen() {
        openIncidents(sandbox_fixture::kResponder, QSize(1280, 840));
        // Owned here, so reset() below destroys it while the bulk run is still in progress.
        auto inbox = std::make_unique<incidents::InboxController>(m_root, nullptr);
        const int n = inbox->bulkEligibleCount();
        QVERIFY(n >= 2);
        QSignalSpy rowsChanged(inbox.get(), &incidents::InboxController::rowsChanged);
        inbox->bulkAcknowledge();
        QVERIFY(inbox->bulkInFlight());
        // Exactly one rowsChanged when the run starts.
        QCOMPARE(rowsChanged.size(), 1); // the bulk button's text follows
        inbox.reset();
        // Exactly one refresh arrives after the last acknowledgement, even though the controller
        // that started the run is gone.
        QTRY_COMPARE_WITH_TIMEOUT(refreshesAfterLastAck(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 10000);
        QCOMPARE(countRequests("POST", "/acknowledge"), n);
        QCOMPARE(refreshesAfterLastAck(), 1);
    }

    void splitLayoutThreshold_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("split");
        QTest::newRow("767 wide: one pane") << 767 << false;
        QTest::newRow("768 wide: split, first firing selected") << 768 << true;
    }
    void splitLayoutThreshold() {
        QFETCH(int, width);
        QFETCH(bool, split);
        openIncidents(sandbox_fixture::kResponder, QSize(width, 760));
        // The detail pane exists only in the split layout.
        QCOMPARE(find("incident-detail-pane") != nullptr, split);
        if (split) {
            // In the split layout the first firing incident, which is the feed's first row, is
            // selected without any click.
            QTRY_VERIFY(m_root->selection()->selectedIncident().has_value());
            QCOMPARE(m_root->selection()->selectedIncident()->status, QStringLiteral("firing"));
            QCOMPARE(m_root->selection()->selectedIncident()->key(),
                     m_root->feed()->incidents().first().key());
        } else {
            // Gives any automatic selection time to appear before asserting that none was made in
            // the single pane.
            QTest::qWait(200);
            QVERIFY(!m_root->selection()->selectedIncident().has_value());
            shoot("inbox-767");
            // Choosing a row opens the detail route once its detail is held.
            click("incident-row-al_1042");
            QTRY_COMPARE(m_root->navigation()->currentRoute("Incidents"), QStringLiteral("Detail"));
            QVERIFY(m_root->selection()->selectedDetail().has_value());
        }
        // The longer settle covers the stack transition to the detail route on the narrow run.
        shoot(split ? "inbox-768" : "detail-767", 800);
    }

    void keyboardMovesAcknowledgesAndOpens() {
        // At 760 wide the inbox is a single pane, so Return later opens the detail route.
        openIncidents(sandbox_fixture::kResponder, QSize(760, 760));
        QQuickItem* list = find("incident-list");
        QVERIFY(list);
        QTRY_VERIFY(list->hasActiveFocus());
        // With nothing selected yet, the first Down selects the first row.
        QTest::keyClick(m_window, Qt::Key_Down);
        QTRY_VERIFY(m_root->selection()->selectedIncident().has_value());
        const QString first = m_root->feed()->incidents().at(0).key();
        QCOMPARE(m_root->selection()->selectedIncident()->key(), first);
        QTest::keyClick(m_window, Qt::Key_Down);
        QTRY_COMPARE(m_root->selection()->selectedIncident()->key(), m_root->feed()->incidents().at(1).key());
        QTest::keyClick(m_window, Qt::Key_Up);
        QTRY_COMPARE(m_root->selection()->selectedIncident()->key(), first);

        // A on a critical incident asks first; Esc cancels.
        QCOMPARE(m_root->feed()->incidents().at(0).severity, QStringLiteral("critical"));
        QTest::keyClick(m_window, Qt::Key_A);
        QVERIFY(waitFor("btn-confirm-accept"));
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!find("btn-confirm-accept"));
        QCOMPARE(countRequests("POST", "/acknowledge"), 0);

        // Ctrl+F puts the focus in the search; typing there is not a shortcut.
        QTest::keyClick(m_window, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(find("inbox-search") && find("inbox-search")->hasActiveFocus());
        QTest::keyClick(m_window, Qt::Key_A);
        QTest::qWait(100);
        QVERIFY(!find("btn-confirm-accept"));
        // Escape from the search gives focus back to the list.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(list->hasActiveFocus());

        QTest::keyClick(m_window, Qt::Key_Return);
        QTRY_COMPARE(m_root->navigation()->currentRoute("Incidents"), QStringLiteral("Detail"));
    }

    void refreshKeepsRowsAndSearch() {
        openIncidents(sandbox_fixture::kResponder, QSize(1280, 840));
        QQuickItem* list = find("incident-list");
        auto* rows = qvariant_cast<QAbstractItemModel*>(list->property("model"));
        QVERIFY(rows);
        QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(rows, &QAbstractItemModel::layoutChanged);
        // The search for checkout stays applied across the refresh.
        find("inbox-search")->setProperty("text", QStringLiteral("checkout"));
        const int visible = rows->rowCount();
        QVERIFY(visible > 0);
        // The added incident's service and title do not match "checkout", so the visible row count
        // stays the same.
        m_sandbox->control(
            "POST", "/__sandbox/incidents",
            QJsonObject{{"kind", "alert"}, {"title", "Queue depth high"}, {"service", "billing"}});
        m_root->refresh()->refreshNow();
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 10000);
        QCOMPARE(find("inbox-search")->property("text").toString(), QStringLiteral("checkout"));
        QCOMPARE(rows->rowCount(), visible);
        // Zero model resets means the refresh updated the rows in place instead of rebuilding the
        // list.
        QCOMPARE(resets.count(), 0);
    }

    void acknowledgeFromTheSplitDetailWithANote() {
        openIncidents(sandbox_fixture::kResponder, QSize(1280, 840));
        // The split pane shows the detail of the incident selected first.
        QVERIFY(waitFor("incident-detail-screen"));
        // The split pane opens on the first selected incident, al_1042.
        QTRY_COMPARE(m_root->selection()->selectedDetail()->incident.key(), QStringLiteral("alert:al_1042"));
        const int firing = find("inbox-stat-firing")->property("value").toInt();
        const int acked = find("inbox-stat-acked")->property("value").toInt();

        QVERIFY(waitFor("input-ack-note"));
        QQuickItem* note = find("input-ack-note");
        note->forceActiveFocus();
        // The surrounding spaces test that the note is trimmed before it is sent.
        note->setProperty("text", QStringLiteral("  Rolling back the deploy  "));
        click("btn-detail-acknowledge");
        QVERIFY(waitFor("detail-success"));
        QCOMPARE(find("detail-success")->property("message").toString(),
                 QStringLiteral("Incident acknowledged."));
        // Firing drops by one and acked rises by one once the refresh after the acknowledgement
        // arrives.
        QTRY_COMPARE_WITH_TIMEOUT(find("inbox-stat-firing")->property("value").toInt(), firing - 1, 10000);
        QCOMPARE(find("inbox-stat-acked")->property("value").toInt(), acked + 1);
        // The note field is emptied after a successful acknowledgement.
        QCOMPARE(note->property("text").toString(), QString());

        bool sentNote = false;
        for (const auto& entry : m_sandbox->requestLog()) {
            const QJsonObject e = entry.toObject();
            if (e.value("path").toString().endsWith("/al_1042/acknowledge")) {
                const QJsonObject body =
                    QJsonDocument::fromJson(e.value("body").toString().toUtf8()).object();
                // Each matching entry overwrites the flag, so the last acknowledgement of al_1042
                // in the log decides it.
                sentNote = body.value("note").toString() == QLatin1String("Rolling back the deploy");
            }
        }
        QVERIFY(sentNote);
        shoot("detail-acknowledged");
    }

    void refreshKeyFlagsUntilTheRefreshEnds_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("the service answers") << 200;
        QTest::newRow("the service fails") << 500;
    }
    void refreshKeyFlagsUntilTheRefreshEnds() {
        QFETCH(int, status);
        openIncidents(sandbox_fixture::kResponder, QSize(1280, 840));
        QObject* inbox = find("incident-inbox-screen");
        // Delays only the next home request by 600 ms, so the refreshing flag can be observed; a
        // status is added only for the failing case.
        QJsonObject fault{{"path", "/v1/mobile/home"}, {"delayMs", 600}, {"times", 1}};
        if (status != 200)
            fault.insert("status", status);
        m_sandbox->control("POST", "/__sandbox/faults", fault);
        QTest::keyClick(m_window, Qt::Key_F5);
        QTRY_VERIFY(inbox->property("refreshing").toBool());
        QTest::keyClick(m_window, Qt::Key_F5); // ignored while the first runs
        QTRY_VERIFY_WITH_TIMEOUT(!inbox->property("refreshing").toBool(), 10000);
        // Only one GET: the second F5 during the delay started no refresh of its own.
        QCOMPARE(countRequests("GET", "/v1/mobile/home"), 1);
        // The workspace error is empty only when the delayed request succeeded.
        QCOMPARE(m_root->refresh()->workspaceError().isEmpty(), status == 200);
    }

    void readOnlyRoleSeesNoActingControl() {
        openIncidents("viewer@acme.example", QSize(1280, 840));
        shoot("inbox-read-only");
        QVERIFY(!find("btn-quick-ack-al_1042"));
        QVERIFY(!find("btn-declare-incident"));
        QVERIFY(!find("btn-bulk-ack-all"));
        // The A shortcut opens nothing for this role.
        QTest::keyClick(m_window, Qt::Key_A);
        QTest::qWait(200);
        QVERIFY(!find("btn-confirm-accept"));
        QCOMPARE(countRequests("POST", "/acknowledge"), 0);
    }
};

TOLLVANE_TEST_MAIN(TestInboxUi)
#include "tst_inbox_ui.moc"
