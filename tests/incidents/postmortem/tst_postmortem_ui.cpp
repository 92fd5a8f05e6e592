// The runbook and postmortem screens in the real window, offscreen, against the in-process sandbox:
// the checklist's progress and posted note (Ctrl+Enter), a draft's edit mode, the question before a
// new draft replaces edits, the question before publishing, the published postmortem, and Esc.
// With TOLLVANE_SCREENSHOT_DIR set, each step is saved as a PNG there (TOLLVANE_SCHEME picks the palette).

#include <test_main.h>

#include "../declare/shell_window.h"

using namespace tollvane;

class TestPostmortemUi : public QObject {
    Q_OBJECT

    std::unique_ptr<sandbox_fixture::SandboxFixture> m_sandbox;
    // One sandbox and theme serve all tests; the shell is opened per test and closed in cleanup.
    ui_test_fixture::TestTheme m_theme;
    shell_window::ShellWindow m_shell;

    // Returns null when the item is absent, which is how the tests check that something has gone.
    QQuickItem* find(const QString& id) const { return m_shell.find(id); }

    // Holds the incident (from the whole list when the feed does not show it) and opens the route.
    void holdAndOpen(const QString& key, const QString& route) {
        // selectKey fails when the key is not in the current feed, and the whole incident list is
        // searched instead. If the key is found nowhere, the comparison below fails.
        if (!m_shell.root->selection()->selectKey(key)) {
            client::ListIncidentsOptions options;
            options.status = QStringLiteral("all");
            const client::IncidentFeed all = awaitTask(m_shell.root->client().listIncidents(options));
            for (const auto& incident : all.incidents)
                if (incident.key() == key)
                    awaitTask(m_shell.root->selection()->select(incident));
        }
        QCOMPARE(m_shell.root->selection()->selectedKey(), key);
        // The detail must be loaded before the route is opened.
        QTRY_VERIFY_WITH_TIMEOUT(m_shell.root->selection()->hasDetail(), 10000);
        QVERIFY(m_shell.root->navigation()->navigateIncidentsScreen(route));
        // The push transition ends first: a press lands where the item ends up.
        QQuickItem* stack = m_shell.waitFor(QStringLiteral("stack-Incidents"));
        QVERIFY(stack);
        // Short waits on both sides of the stack's busy check let the push transition start and
        // settle.
        QTest::qWait(100);
        QTRY_VERIFY_WITH_TIMEOUT(!stack->property("busy").toBool(), 5000);
        QTest::qWait(100);
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<sandbox_fixture::SandboxFixture>();
        m_theme.install();
        // The system URL opener is replaced by one that opens nothing and reports success.
        core::setSystemUrlOpener([](const QUrl&) { return true; });
        m_shell.sandbox = m_sandbox.get();
        m_shell.theme = &m_theme;
        m_shell.prefix = QStringLiteral("postmortem");
    }

    void init() { m_sandbox->resetAndSignIn(); }
    void cleanup() { m_shell.close(); }

    void runbookChecklistAndPost() {
        // Each test opens its own window at its own size.
        QVERIFY(m_shell.open(sandbox_fixture::kResponder, QSize(1280, 840)));
        holdAndOpen(QStringLiteral("declared:inc_3012"), QStringLiteral("Runbook"));
        QVERIFY(m_shell.waitFor(QStringLiteral("runbook-screen")));
        // The post button is disabled until a step is checked.
        QVERIFY(find(QStringLiteral("btn-runbook-post-progress"))->property("disabled").toBool());
        // Step ids are one-based: clicking 1, 3 and 4 gives 3 of 5.
        QVERIFY(m_shell.click(QStringLiteral("runbook-step-1")));
        QVERIFY(m_shell.click(QStringLiteral("runbook-step-3")));
        QVERIFY(m_shell.click(QStringLiteral("runbook-step-4")));
        QCOMPARE(quick_driver::textOf(m_shell.window, QStringLiteral("runbook-progress-label")),
                 QStringLiteral("Interactive response checklist (3/5 done)"));
        QQuickItem* bar = find(QStringLiteral("runbook-progress-bar"));
        QQuickItem* fill = find(QStringLiteral("runbook-progress-fill"));
        // The fill must be 60 percent of the bar's width, to within one pixel.
        QVERIFY(qAbs(fill->width() - bar->width() * 0.6) < 1.0);
        m_shell.shoot(QStringLiteral("runbook"));
        // Ctrl+Return posts the progress note.
        m_shell.key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(m_shell.countRequests("POST", "/inc_3012/notes"), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(quick_driver::textOf(m_shell.window, QStringLiteral("runbook-message")),
                                  QStringLiteral("Progress posted to incident timeline."), 10000);
        m_shell.shoot(QStringLiteral("runbook-posted"));
        // Esc closes the runbook screen.
        m_shell.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("runbook-screen")), 5000);
    }

    void draftEditAsksBeforeReplacingAndPublishing() {
        // Tall enough that the editors and "Save edits" are on screen without scrolling.
        QVERIFY(m_shell.open(sandbox_fixture::kResponder, QSize(1280, 1500)));
        holdAndOpen(QStringLiteral("declared:inc_3008"), QStringLiteral("Postmortem"));
        QVERIFY(m_shell.waitFor(QStringLiteral("postmortem-screen")));
        QVERIFY(m_shell.waitFor(QStringLiteral("postmortem-content")));
        QCOMPARE(quick_driver::textOf(m_shell.window, QStringLiteral("btn-draft-postmortem"), "label"),
                 QStringLiteral("Regenerate AI draft"));
        QCOMPARE(quick_driver::textOf(m_shell.window, QStringLiteral("postmortem-status")),
                 QStringLiteral("DRAFT"));
        m_shell.shoot(QStringLiteral("draft"));

        QVERIFY(m_shell.click(QStringLiteral("btn-edit-postmortem")));
        QVERIFY(m_shell.waitFor(QStringLiteral("input-postmortem-summary")));
        QQuickItem* impact = find(QStringLiteral("input-postmortem-impact"));
        // The impact text is set directly on the field rather than typed.
        impact->setProperty("text", QStringLiteral("Edited impact"));
        // Publishing is disabled while edits are open.
        QVERIFY(find(QStringLiteral("btn-publish-postmortem"))->property("disabled").toBool());
        m_shell.shoot(QStringLiteral("editing"));

        // A new draft over unsaved edits asks first; cancelling keeps them and sends nothing.
        QVERIFY(m_shell.click(QStringLiteral("btn-draft-postmortem")));
        QVERIFY(m_shell.waitFor(QStringLiteral("btn-confirm-accept")));
        m_shell.shoot(QStringLiteral("replace-question"));
        QVERIFY(m_shell.click(QStringLiteral("btn-confirm-cancel")));
        QTRY_VERIFY(!find(QStringLiteral("btn-confirm-accept")));
        // Cancelling the question sends no draft and leaves the edited impact in place.
        QCOMPARE(m_shell.countRequests("POST", "/inc_3008/draft"), 0);
        QCOMPARE(find(QStringLiteral("input-postmortem-impact"))->property("text").toString(),
                 QStringLiteral("Edited impact"));

        // Save, then publish after its question.
        QVERIFY(m_shell.click(QStringLiteral("btn-save-postmortem-edits")));
        QTRY_COMPARE_WITH_TIMEOUT(m_shell.countRequests("PUT", "/incident/inc_3008"), 1, 10000);
        // A successful save closes the editors.
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("input-postmortem-impact")), 10000);
        QVERIFY(m_shell.click(QStringLiteral("btn-publish-postmortem")));
        QVERIFY(m_shell.waitFor(QStringLiteral("btn-confirm-accept")));
        // Publishing waits for its question: nothing is sent before it is accepted.
        QCOMPARE(m_shell.countRequests("POST", "/inc_3008/publish"), 0);
        QVERIFY(m_shell.click(QStringLiteral("btn-confirm-accept")));
        QTRY_COMPARE_WITH_TIMEOUT(quick_driver::textOf(m_shell.window, QStringLiteral("postmortem-status")),
                                  QStringLiteral("PUBLISHED"), 10000);
        QVERIFY(!find(QStringLiteral("btn-edit-postmortem")));
        QVERIFY(!find(QStringLiteral("btn-publish-postmortem")));
        QVERIFY(find(QStringLiteral("btn-share-postmortem")));
        m_shell.shoot(QStringLiteral("published"));
    }

    void publishedAndEmptyStates() {
        // A narrow 700-pixel window.
        QVERIFY(m_shell.open(sandbox_fixture::kResponder, QSize(700, 840)));
        holdAndOpen(QStringLiteral("declared:inc_3005"), QStringLiteral("Postmortem"));
        QVERIFY(m_shell.waitFor(QStringLiteral("postmortem-content")));
        QCOMPARE(quick_driver::textOf(m_shell.window, QStringLiteral("postmortem-status")),
                 QStringLiteral("PUBLISHED"));
        m_shell.shoot(QStringLiteral("published-narrow"));
        // Selecting the alert while the postmortem screen is open shows the empty state without
        // opening the route again.
        QVERIFY(m_shell.root->selection()->selectKey(QStringLiteral("alert:al_1042")));
        QVERIFY(m_shell.waitFor(QStringLiteral("postmortem-empty")));
        m_shell.shoot(QStringLiteral("none-yet"));
    }
};

// A GUI main for the real window.
TOLLVANE_TEST_MAIN(TestPostmortemUi)
#include "tst_postmortem_ui.moc"
