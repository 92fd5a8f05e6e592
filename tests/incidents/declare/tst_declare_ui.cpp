// The declare form in the real window, offscreen, against the in-process sandbox: the Declare button
// in the inbox's header clear of the detail's chips at the smallest window, Ctrl+N, the form's
// defaults and gate, Ctrl+Enter sending it, the new incident shown beside the inbox, Esc leaving it,
// and a read-only role that can neither open nor send it.
// With TOLLVANE_SCREENSHOT_DIR set, each step is saved as a PNG there (TOLLVANE_SCHEME picks the palette).

#include <test_main.h>

#include "shell_window.h"

using namespace tollvane;

class TestDeclareUi : public QObject {
    Q_OBJECT

    std::unique_ptr<sandbox_fixture::SandboxFixture> m_sandbox;
    ui_test_fixture::TestTheme m_theme;
    shell_window::ShellWindow m_shell;

    QQuickItem* find(const QString& id) const { return m_shell.find(id); }
    QRectF sceneRect(QQuickItem* item) const {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

private slots:
    void initTestCase() {
        m_sandbox = std::make_unique<sandbox_fixture::SandboxFixture>();
        m_theme.install();
        core::setSystemUrlOpener([](const QUrl&) { return true; });
        m_shell.sandbox = m_sandbox.get();
        m_shell.theme = &m_theme;
        m_shell.prefix = QStringLiteral("declare");
    }

    void init() { m_sandbox->resetAndSignIn(); }
    void cleanup() { m_shell.close(); }

    void declareButtonStaysClearOfTheDetail_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest window, split pane") << QSize(960, 640);
        QTest::newRow("wide window") << QSize(1440, 900);
        QTest::newRow("narrow window") << QSize(600, 800);
    }
    void declareButtonStaysClearOfTheDetail() {
        QFETCH(QSize, size);
        QVERIFY(m_shell.open(sandbox_fixture::kResponder, size));
        QVERIFY(m_root()->selection()->selectKey(QStringLiteral("declared:inc_3012")));
        QQuickItem* declare = m_shell.waitFor(QStringLiteral("btn-declare-incident"));
        QVERIFY(declare);
        m_shell.shoot(QStringLiteral("inbox-button"));
        if (size.width() >= 768) {
            QVERIFY(m_shell.waitFor(QStringLiteral("incident-detail-screen")));
            // No control of the detail pane lies under the button.
            for (const char* id :
                 {"btn-open-logs", "btn-open-traces", "btn-open-ai-assist", "btn-open-runbook",
                  "btn-open-postmortem", "btn-detail-add-note", "btn-detail-resolve"}) {
                if (QQuickItem* control = find(QString::fromLatin1(id)))
                    QVERIFY2(!sceneRect(control).intersects(sceneRect(declare)), id);
            }
        }
        // It lies within the inbox's own area.
        QQuickItem* inbox = find(QStringLiteral("incident-inbox-screen"));
        QVERIFY(sceneRect(inbox).contains(sceneRect(declare)));
    }

    void declareFromTheInboxThenTheNewIncidentIsShown() {
        QVERIFY(m_shell.open(sandbox_fixture::kResponder, QSize(960, 640)));
        QVERIFY(m_shell.click(QStringLiteral("btn-declare-incident")));
        QVERIFY(m_shell.waitFor(QStringLiteral("declare-incident-screen")));
        // The push transition ends first: a press lands where the item ends up.
        QTest::qWait(100);
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("stack-Incidents"))->property("busy").toBool(), 5000);
        QTest::qWait(100);
        QQuickItem* submit = m_shell.waitFor(QStringLiteral("btn-submit-declare"));
        QVERIFY(submit);
        QVERIFY(!submit->property("enabled").toBool() || submit->property("disabled").toBool());
        QCOMPARE(m_shell.find(QStringLiteral("input-declare-environment"))->property("text").toString(),
                 QStringLiteral("production"));
        QVERIFY(m_shell.find(QStringLiteral("btn-severity-P2"))->property("selected").toBool());
        m_shell.shoot(QStringLiteral("form-empty"));

        // A title of spaces keeps the button disabled.
        QVERIFY(
            quick_driver::type(m_shell.window, QStringLiteral("input-declare-title"), QStringLiteral("   ")));
        QVERIFY(submit->property("disabled").toBool());
        m_shell.key(Qt::Key_Return, Qt::ControlModifier);
        QTest::qWait(200);
        QCOMPARE(m_shell.countRequests("POST", "/v1/declared-incidents"), 0);

        QQuickItem* title = find(QStringLiteral("input-declare-title"));
        title->setProperty("text", QString());
        QVERIFY(quick_driver::type(m_shell.window, QStringLiteral("input-declare-title"),
                                   QStringLiteral("Checkout latency over SLO")));
        QVERIFY(m_shell.click(QStringLiteral("btn-severity-P1")));
        QVERIFY(m_shell.click(QStringLiteral("btn-declare-type-customer_impact")));
        QVERIFY(m_shell.click(QStringLiteral("btn-declare-auto-bridge")));
        QCOMPARE(quick_driver::textOf(m_shell.window, QStringLiteral("btn-declare-auto-bridge"), "label"),
                 QStringLiteral("Auto bridge ✓"));
        QVERIFY(!submit->property("disabled").toBool());
        m_shell.shoot(QStringLiteral("form-filled"));

        // Ctrl+Enter sends it; the new incident is held beside the inbox.
        title->forceActiveFocus();
        m_shell.key(Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(m_shell.countRequests("POST", "/v1/declared-incidents"), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("declare-incident-screen")), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_root()->selection()->selectedKey().startsWith(QLatin1String("declared:inc_")), 10000);
        QVERIFY(m_shell.waitFor(QStringLiteral("incident-detail-pane")));
        QTRY_COMPARE_WITH_TIMEOUT(m_root()->selection()->selectedDetail()->incident.title,
                                  QStringLiteral("Checkout latency over SLO"), 10000);
        m_shell.shoot(QStringLiteral("declared-shown"));
    }

    void keyboardOpensAndLeavesTheForm() {
        QVERIFY(m_shell.open(sandbox_fixture::kResponder, QSize(1280, 840)));
        m_shell.key(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(m_shell.waitFor(QStringLiteral("declare-incident-screen")));
        QTest::qWait(400);
        m_shell.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!find(QStringLiteral("declare-incident-screen")), 5000);
        QVERIFY(m_shell.waitFor(QStringLiteral("incident-inbox-screen")));
    }

    void readOnlyRoleCannotDeclare() {
        QVERIFY(m_shell.open("viewer@acme.example", QSize(1280, 840)));
        QVERIFY(!find(QStringLiteral("btn-declare-incident")));
        m_shell.key(Qt::Key_N, Qt::ControlModifier);
        QTest::qWait(400);
        QVERIFY(!find(QStringLiteral("declare-incident-screen")));
        // Reached anyway (a link): the warning, and nothing can be sent.
        m_root()->navigation()->navigateIncidentsScreen(QStringLiteral("Declare"));
        QVERIFY(m_shell.waitFor(QStringLiteral("declare-read-only")));
        QVERIFY(find(QStringLiteral("btn-submit-declare"))->property("disabled").toBool());
        m_shell.shoot(QStringLiteral("form-read-only"));
        m_shell.key(Qt::Key_Return, Qt::ControlModifier);
        QTest::qWait(300);
        QCOMPARE(m_shell.countRequests("POST", "/v1/declared-incidents"), 0);
    }

private:
    core::AppContext* m_root() const { return m_shell.root; }
};

TOLLVANE_TEST_MAIN(TestDeclareUi)
#include "tst_declare_ui.moc"
