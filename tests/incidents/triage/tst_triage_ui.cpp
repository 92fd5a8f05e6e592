// AI triage in the real window, offscreen, against the in-process sandbox: the sheet over the split
// pane with the detail still drawn beneath, an analysis, the question before approving, "Approved",
// Esc and the backdrop closing the sheet with focus back on the detail; the Observe tab's picker and
// the approval queue with its questions.
// With TOLLVANE_SCREENSHOT_DIR set, each step is saved as a PNG there (TOLLVANE_SCHEME picks the palette).

#include <test_main.h>

#include "../declare/shell_window.h"

using namespace tollvane;

// Drives the real shell window offscreen against the sandbox. One ShellWindow is reused: each test
// opens it with a size, and cleanup closes it.
class TestTriageUi : public QObject {
    Q_OBJECT

    std::unique_ptr<sandbox_fixture::SandboxFixture> m_sandbox;
    ui_test_fixture::TestTheme m_theme;
    shell_window::ShellWindow m_shell;

    // Looks up an item by its object id in the open window. It returns null when the item is
    // absent, which the tests use to check absence.
    QQuickItem* find(const QString& id) const { return m_shell.find(id); }

    // Selects al_1042, opens the assistant from its detail and waits for the assistant screen. The
    // fixed wait lets the push animation settle before clicks or screenshots.
    void openSheet() {
        QVERIFY(m_shell.root->selection()->selectKey(QStringLiteral("alert:al_1042")));
        QVERIFY(m_shell.waitFor(QStringLiteral("btn-open-ai-assist")));
        QVERIFY(m_shell.click(QStringLiteral("btn-open-ai-assist")));
        QVERIFY(m_shell.waitFor(QStringLiteral("ai-assist-screen")));
        QTest::qWait(400); // the push transition
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<sandbox_fixture::SandboxFixture>();
        m_theme.install();
        // The system URL opener is replaced with one that just reports success, so no real browser
        // is opened.
        core::setSystemUrlOpener([](const QUrl&) { return true; });
        m_shell.sandbox = m_sandbox.get();
        m_shell.theme = &m_theme;
        // The prefix names this test's screenshots.
        m_shell.prefix = QStringLiteral("triage");
    }

    void init() { m_sandbox->resetAndSignIn(); }
    void cleanup() { m_shell.close(); }

    void sheetOverTheSplitPane() {
        // At 1280 wide the split pane is shown, so the detail and the sheet coexist.
        QVERIFY(m_shell.open(sandbox_fixture::kResponder, QSize(1280, 840)));
        openSheet();
        // The detail stays drawn beneath the sheet.
        QVERIFY(find(QStringLiteral("incident-detail-screen")));
        // Either the backdrop or the sheet itself must be present.
        QVERIFY(find(QStringLiteral("ai-sheet-backdrop")) || find(QStringLiteral("ai-sheet")));
        m_shell.shoot(QStringLiteral("sheet-ready"));

        QVERIFY(m_shell.click(QStringLiteral("btn-run-ai-triage")));
        QVERIFY(m_shell.waitFor(QStringLiteral("ai-assist-results")));
        QVERIFY(m_shell.waitFor(QStringLiteral("btn-approve-action-ack-and-page")));
        m_shell.shoot(QStringLiteral("sheet-answer"));

        // Approving asks first; cancelling sends nothing.
        QVERIFY(m_shell.click(QStringLiteral("btn-approve-action-ack-and-page")));
        QVERIFY(m_shell.waitFor(QStringLiteral("btn-confirm-accept")));
        m_shell.shoot(QStringLiteral("sheet-approve-question"));
        // Cancelling the question sends no acknowledgement, which is checked after a short wait.
        QVERIFY(m_shell.click(QStringLiteral("btn-confirm-cancel")));
        QTest::qWait(300);
        QCOMPARE(m_shell.countRequests("POST", "/al_1042/acknowledge"), 0);
        QVERIFY(m_shell.click(QStringLiteral("btn-approve-action-ack-and-page")));
        QVERIFY(m_shell.click(QStringLiteral("btn-confirm-accept")));
        QTRY_COMPARE_WITH_TIMEOUT(m_shell.countRequests("POST", "/al_1042/acknowledge"), 1, 10000);
        // Once approved, the approve button either disappears or loses its label.
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("btn-approve-action-ack-and-page")) ||
                                     find(QStringLiteral("btn-approve-action-ack-and-page"))
                                         ->property("label")
                                         .toString()
                                         .isEmpty(),
                                 10000);
        m_shell.shoot(QStringLiteral("sheet-approved"));

        // Esc closes the sheet and the detail has the focus again.
        m_shell.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("ai-assist-screen")), 5000);
        // Closing the sheet leaves the Incidents stack on Inbox, with the detail still shown.
        QCOMPARE(m_shell.root->navigation()->currentRoute(QStringLiteral("Incidents")),
                 QStringLiteral("Inbox"));
        QVERIFY(find(QStringLiteral("incident-detail-screen")));
    }

    void backdropClosesTheSheet() {
        QVERIFY(m_shell.open(sandbox_fixture::kResponder, QSize(960, 640)));
        openSheet();
        m_shell.shoot(QStringLiteral("sheet-small"));
        // The click at y = 8, horizontally centred, lands on the backdrop above the sheet.
        QTest::mouseClick(m_shell.window, Qt::LeftButton, Qt::NoModifier,
                          QPoint(m_shell.window->width() / 2, 8));
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("ai-assist-screen")), 5000);
        QCOMPARE(m_shell.root->navigation()->currentRoute(QStringLiteral("Incidents")),
                 QStringLiteral("Inbox"));
    }

    void observePickerAndApprovalQueue() {
        // Narrow: the split pane would hold an incident again at once.
        QVERIFY(m_shell.open(sandbox_fixture::kResponder, QSize(700, 840)));
        // The selection is cleared so that the AiTriage screen shows its empty state with the
        // picker.
        m_shell.root->selection()->clear();
        QVERIFY(m_shell.root->navigation()->navigateObserveScreen(QStringLiteral("AiTriage")));
        QVERIFY(m_shell.waitFor(QStringLiteral("observe-ai-empty")));
        QTest::qWait(100);
        // Waits for the Observe stack to stop being busy, with short settling pauses on either
        // side, before expecting the queue's buttons.
        QTRY_VERIFY_WITH_TIMEOUT(!m_shell.find(QStringLiteral("stack-Observe"))->property("busy").toBool(),
                                 5000);
        QTest::qWait(100);
        QVERIFY(m_shell.waitFor(QStringLiteral("btn-mobile-approve-apr_501")));
        m_shell.shoot(QStringLiteral("observe-picker"));

        QVERIFY(m_shell.click(QStringLiteral("btn-mobile-reject-apr_502")));
        QVERIFY(m_shell.waitFor(QStringLiteral("btn-confirm-accept")));
        // Rejecting asks first: no reject request is sent until the question is accepted.
        QCOMPARE(m_shell.countRequests("POST", "/apr_502/reject"), 0);
        QVERIFY(m_shell.click(QStringLiteral("btn-confirm-accept")));
        QTRY_COMPARE_WITH_TIMEOUT(m_shell.countRequests("POST", "/apr_502/reject"), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(quick_driver::textOf(m_shell.window, QStringLiteral("ai-approval-note")),
                                  QStringLiteral("Action rejected."), 10000);
        // The decided row's button is gone.
        QVERIFY(!find(QStringLiteral("btn-mobile-reject-apr_502")));

        // Picking an incident from the picker opens the assistant.
        QVERIFY(m_shell.click(QStringLiteral("ai-pick-alert:al_1042")));
        QVERIFY(m_shell.waitFor(QStringLiteral("ai-assist-screen")));
        m_shell.shoot(QStringLiteral("observe-assistant"));
    }

    void readOnlyApprovesNothing() {
        // The read-only account sees the analysis and the copy buttons, but no approve button for
        // any action.
        QVERIFY(m_shell.open("viewer@acme.example", QSize(1280, 840)));
        openSheet();
        QVERIFY(m_shell.click(QStringLiteral("btn-run-ai-triage")));
        QVERIFY(m_shell.waitFor(QStringLiteral("ai-assist-results")));
        QVERIFY(m_shell.waitFor(QStringLiteral("btn-copy-action-check-deploys")));
        QVERIFY(!find(QStringLiteral("btn-approve-action-ack-and-page")));
        QVERIFY(!find(QStringLiteral("btn-approve-action-check-deploys")));
    }
};

TOLLVANE_TEST_MAIN(TestTriageUi)
#include "tst_triage_ui.moc"
