// The escalation and paging-rules controllers against the in-process sandbox: the three reads and
// which failures are reported, the workspace switch, contact methods, the personal steps as a draft
// that a reload does not wipe, and the save.

#include <test_main.h>

#include <row_columns.h>
#include <sandbox_fixture.h>

#include <app_context.h>
#include <escalation_controller.h>
#include <paging_rules_controller.h>
#include <secure_store.h>
#include <stored_session.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace tollvane;
using core::AppContext;
using oncall::EscalationController;
using oncall::PagingRulesController;
using row_columns::column;
using sandbox_fixture::requestsTo;
using sandbox_fixture::SandboxFixture;

namespace {

// Collects rule ids in list order, which lets the test check whether local draft ids are still
// present.
QStringList ruleIds(const QList<client::NotificationRule>& rules) {
    QStringList out;
    for (const auto& rule : rules)
        out.append(rule.id);
    return out;
}

} // namespace

// Unlike init in the telemetry test, init here does not sign in; each test calls signIn() itself
// before creating a controller, and cleanup waits for idle only when a root was created.
class TestEscalationControllers : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<AppContext> m_root;

    // Build the root on the sandbox's URL with the in-memory stores, register it as the instance,
    // start it, complete the sign-in and wait up to 15 seconds for idle.
    void signIn() {
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        awaitTask(m_root->completeSignIn(m_sandbox->token(), QString::fromUtf8(sandbox_fixture::kResponder)));
        QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000);
    }
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }

private slots:
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
    }

    void cleanup() {
        if (m_root)
            QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000);
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    // The controller is already loading right after it is constructed; a policy's step list reads
    // "N. Immediately" or "N. After X min" with its target and a channel count when there is more
    // than one channel.
    void escalationLoadsTheThreeLists() {
        signIn();
        EscalationController ctrl;
        QVERIFY(ctrl.loading());
        QTRY_VERIFY(!ctrl.loading());
        QCOMPARE(column(ctrl.policies(), "policyId"), (QStringList{"ep_default", "ep_payments", "ep_low"}));
        QCOMPARE(ctrl.policies()->row(0).value("steps").toStringList(),
                 (QStringList{"1. Immediately: 1 schedule", "2. After 15 min: priya.shah@acme.example",
                              "3. After 30 min: dana.kim@acme.example · 2 channels"}));
        QCOMPARE(ctrl.policies()->row(0).value("repeat").toString(),
                 QStringLiteral("Repeats 2× every 10 min"));
        QCOMPARE(ctrl.policies()->row(1).value("repeat").toString(), QStringLiteral("Round-robin"));
        QCOMPARE(ctrl.teamSchedules()->count(), 3);
        QCOMPARE(ctrl.teamSchedules()->row(1).value("subtitle").toString(),
                 QStringLiteral("priya.shah@acme.example (override) · 1 layer · Europe/Berlin"));
        QVERIFY(ctrl.hotlines()->count() > 0);
        QCOMPARE(ctrl.error(), QString());
        QVERIFY(!ctrl.empty());
    }

    // A failed policy read is a failure with Retry, not an empty list; a failed hotline read is
    // silent.
    void failedReads_data() {
        // Both rows inject the same 503 body; only the policy read turns its message into the
        // error, while the failed hotline read leaves the error empty and both lists full.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("policies");
        QTest::addColumn<int>("teams");
        QTest::newRow("policies fail, schedules load: reported") << "/v1/escalation-policies"
                                                                 << "Policies are offline" << 0 << 3;
        QTest::newRow("hotlines fail: silent") << "/v1/on-call/call-routing"
                                               << "" << 3 << 3;
    }

    void failedReads() {
        QFETCH(QString, path);
        QFETCH(QString, error);
        QFETCH(int, policies);
        QFETCH(int, teams);
        signIn();
        addFault(QJsonObject{
            {"path", path}, {"status", 503}, {"body", QJsonObject{{"message", "Policies are offline"}}}});
        EscalationController ctrl;
        QTRY_VERIFY(!ctrl.loading());
        QCOMPARE(ctrl.error(), error);
        QCOMPARE(ctrl.policies()->count(), policies);
        QCOMPARE(ctrl.teamSchedules()->count(), teams);
        // Either the controller has something to show or it reports an error; there is never an
        // empty state without a message.
        QVERIFY(!ctrl.empty() || !error.isEmpty());

        // Retry after the fault is gone fills the list and clears the banner.
        m_sandbox->control("DELETE", "/__sandbox/faults");
        // Both conditions are awaited because the reload fills policies and hotlines again.
        ctrl.reload();
        QTRY_VERIFY(ctrl.policies()->count() == 3 && ctrl.hotlines()->count() > 0);
        QCOMPARE(ctrl.error(), QString());
    }

    // Switching the selected org reloads both lists for that workspace.
    void escalationFollowsTheWorkspace() {
        signIn();
        EscalationController ctrl;
        QTRY_COMPARE(ctrl.policies()->count(), 3);
        m_root->setSelectedOrgId(QStringLiteral("org_acme_staging"));
        QTRY_COMPARE(column(ctrl.policies(), "policyId"), QStringList{"ep_staging"});
        QCOMPARE(column(ctrl.teamSchedules(), "itemId"), QStringList{"ts_qa"});
    }

    // The address is trimmed, and a label of only spaces is left out of the body altogether; on
    // success the address field is cleared and the four loaded methods become five.
    void contactMethodsAreChangedAtOnce() {
        signIn();
        PagingRulesController ctrl;
        QTRY_VERIFY(!ctrl.loading());
        QCOMPARE(column(ctrl.contactMethods(), "heading").at(1), QStringLiteral("SMS · Mobile"));
        QCOMPARE(ctrl.addressPlaceholder(), QStringLiteral("+15551234567"));
        ctrl.setAddress(QStringLiteral("  +15550001111 "));
        ctrl.setLabel(QStringLiteral("  "));
        ctrl.addContactMethod();
        QTRY_VERIFY(ctrl.busyAction().isEmpty());
        QCOMPARE(ctrl.messageTone(), QStringLiteral("success"));
        QCOMPARE(ctrl.message(), QStringLiteral("Added SMS contact method."));
        QCOMPARE(ctrl.address(), QString());
        QCOMPARE(ctrl.contactMethods()->count(), 5);
        const auto posts =
            requestsTo(m_sandbox->requestLog(), "POST", "/v1/me/paging-profile/contact-methods");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(posts.constFirst().value("body").toString().toUtf8()).object(),
                 (QJsonObject{{"kind", "sms"}, {"address", "+15550001111"}}));

        // Removal also takes effect at once, with no separate save step.
        ctrl.removeContactMethod(QStringLiteral("cm_4"));
        QTRY_VERIFY(ctrl.busyAction().isEmpty());
        QVERIFY(!column(ctrl.contactMethods(), "methodId").contains("cm_4"));
    }

    // Steps are local until saved; a reload with the same rules keeps the draft; rules changed on
    // the service keep it too, with the notice; the save sends no local id and takes the answer.
    void stepsAreADraftUntilSaved() {
        // The fixed clock makes the new step's local id "local-42"; the step appears at row 1,
        // between nr_1 and nr_2.
        signIn();
        PagingRulesController ctrl;
        ctrl.setClock([] { return qint64(42); });
        QTRY_VERIFY(!ctrl.loading());
        const QStringList loaded = ruleIds(ctrl.ruleList());
        QCOMPARE(ctrl.highRules()->count(), 3);

        ctrl.setStepUrgency(QStringLiteral("high"));
        ctrl.setStepDelay(2);
        ctrl.setStepChannel(QStringLiteral("voice"));
        ctrl.addStep();
        QCOMPARE(column(ctrl.highRules(), "ruleId"), (QStringList{"nr_1", "local-42", "nr_2", "nr_3"}));
        QCOMPARE(ctrl.highRules()->row(1).value("when").toString(), QStringLiteral("After 2 min"));
        QCOMPARE(ctrl.highRules()->row(1).value("channel").toString(), QStringLiteral("Notify via VOICE"));
        QVERIFY(ctrl.dirty());

        // A refresh that returns the same rules keeps the draft and raises no notice.
        ctrl.refresh();
        QTRY_VERIFY(!ctrl.refreshing());
        QVERIFY(ctrl.dirty());
        QVERIFY(!ctrl.serviceChanged());
        QCOMPARE(ctrl.highRules()->count(), 4);

        // Someone saved other rules meanwhile (another client of this account).
        QList<client::NotificationRule> other = ctrl.ruleList();
        other.removeIf([](const client::NotificationRule& rule) { return rule.id.startsWith("local-"); });
        other.removeLast();
        awaitTask(m_sandbox->client().saveNotificationRules(other));
        ctrl.refresh();
        QTRY_VERIFY(ctrl.serviceChanged());
        QCOMPARE(ctrl.highRules()->count(), 4);

        // Clearing the log leaves the save's PUT as the only request counted.
        m_sandbox->control("DELETE", "/__sandbox/requests");
        ctrl.saveRules();
        QTRY_VERIFY(ctrl.busyAction().isEmpty());
        QCOMPARE(ctrl.message(), QStringLiteral("Personal paging notification rules saved."));
        const auto puts = requestsTo(m_sandbox->requestLog(), "PUT", "/v1/me/paging-profile/rules");
        QCOMPARE(puts.size(), 1);
        const QJsonArray sent = QJsonDocument::fromJson(puts.constFirst().value("body").toString().toUtf8())
                                    .object()
                                    .value("rules")
                                    .toArray();
        // The draft wins over the changed service rules: every loaded rule plus the new step is
        // sent, and the step at index 1 carries no id and a null contact method.
        QCOMPARE(sent.size(), loaded.size() + 1);
        QCOMPARE(sent.at(1).toObject(), (QJsonObject{{"urgency", "high"},
                                                     {"delayMinutes", 2},
                                                     {"channelKind", "voice"},
                                                     {"contactMethodId", QJsonValue::Null}}));
        // The save's answer replaces the list, so the local id is gone and both the dirty and
        // changed flags are cleared.
        QVERIFY(!ctrl.dirty());
        QVERIFY(!ctrl.serviceChanged());
        QVERIFY(!ruleIds(ctrl.ruleList()).contains("local-42"));
        QCOMPARE(ctrl.ruleList().size(), loaded.size() + 1);
    }

    // The fault body has no message, so the load error falls back to "HTTP 500"; once the fault is
    // removed, a reload clears it and the four contact methods load.
    void failedProfileLoadIsReported() {
        signIn();
        addFault(QJsonObject{{"path", "/v1/me/paging-profile"}, {"status", 500}, {"body", QJsonObject{}}});
        PagingRulesController ctrl;
        QTRY_VERIFY(!ctrl.loading());
        QCOMPARE(ctrl.loadError(), QStringLiteral("HTTP 500"));
        m_sandbox->control("DELETE", "/__sandbox/faults");
        ctrl.reload();
        QTRY_COMPARE(ctrl.loadError(), QString());
        QCOMPARE(ctrl.contactMethods()->count(), 4);
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestEscalationControllers)
#include "tst_escalation_controllers.moc"
