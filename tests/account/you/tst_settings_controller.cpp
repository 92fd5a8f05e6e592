// The settings screen's controller against the in-process sandbox through a real application root:
// what saving shows on this desktop (and what it sends when a push token exists), the test push,
// revoking a device after its confirmation, a read-only role that sends nothing, the refresh that
// keeps an unsaved edit, and the hub following the root.

#include <test_main.h>

#include <sandbox_fixture.h>

#include <app_context.h>
#include <paging.h>
#include <secure_store.h>
#include <settings_controller.h>
#include <stored_session.h>
#include <you_hub_controller.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane;
using account::you::SettingsController;
using account::you::YouHubController;
using core::AppContext;
using sandbox_fixture::bodyOf;
using sandbox_fixture::SandboxFixture;
using sandbox_fixture::writes;

namespace {

// Builds a desktop push facility that always answers the given permission. A device token getter
// is installed only when a token is passed; with a null token the facility keeps whatever
// desktopPushFacility set up.
core::PushFacility facility(const char* permission, const char* deviceToken) {
    // The lambdas capture QString copies, so the facility does not depend on the char pointers
    // after return. This matters because callers pass qPrintable results, which live only for
    // their expression.
    core::PushFacility f = core::desktopPushFacility([p = QString::fromLatin1(permission)] { return p; });
    if (deviceToken)
        f.devicePushToken = [t = QString::fromLatin1(deviceToken)] { return t; };
    return f;
}

} // namespace

// Each test builds a fresh application root against one shared sandbox and signs it in. init
// resets the sandbox and the stores, and cleanup destroys the controller before the root.
class TestSettingsController : public QObject {
    Q_OBJECT

    std::unique_ptr<SandboxFixture> m_sandbox;
    // The in-memory stores are recreated in init, so no stored session carries over from one test
    // to the next.
    std::unique_ptr<core::MemorySecureStore> m_secure;
    std::unique_ptr<core::MemoryKeyValueStore> m_keyValue;
    std::unique_ptr<AppContext> m_root;
    std::unique_ptr<SettingsController> m_ctrl;

    // Order matters here. The root becomes the global instance and is started before sign-in. The
    // controller is created last, after the shell is marked ready, so it is built against a
    // signed-in, idle root.
    void signIn(const char* email = sandbox_fixture::kResponder) {
        core::AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = m_secure.get();
        options.keyValueStore = m_keyValue.get();
        m_root = std::make_unique<AppContext>(options);
        AppContext::setInstance(m_root.get());
        awaitTask(m_root->start());
        // The default responder reuses the sandbox's own token; any other email gets a session
        // issued for it.
        const QString token = QString(email) == sandbox_fixture::kResponder ? m_sandbox->token()
                                                                            : m_sandbox->issueSession(email);
        awaitTask(m_root->completeSignIn(token, QString::fromUtf8(email)));
        waitIdle();
        m_root->navigation()->setReady(true); // the shell is shown
        m_ctrl = std::make_unique<SettingsController>();
    }

    // Retries for up to 15 seconds until the root reports idle.
    void waitIdle() { QTRY_VERIFY_WITH_TIMEOUT(!!m_root->idle(), 15000); }
    // An action counts as finished once busyAction is empty again.
    void waitForAction() { QTRY_VERIFY_WITH_TIMEOUT(m_ctrl->busyAction().isEmpty(), 15000); }
    // Clearing the sandbox request log lets a test count only the writes its own calls cause.
    void clearLog() { m_sandbox->control("DELETE", "/__sandbox/requests"); }
    // Fault rules stay in the sandbox until cleanup deletes them.
    void addFault(const QJsonObject& rule) { m_sandbox->control("POST", "/__sandbox/faults", rule); }

private slots:
    // One sandbox serves every test; init and cleanup reset only its state.
    void initTestCase() { m_sandbox = std::make_unique<SandboxFixture>(); }

    void init() {
        core::clearSessionMemory();
        m_sandbox->resetAndSignIn();
        m_secure = std::make_unique<core::MemorySecureStore>();
        m_keyValue = std::make_unique<core::MemoryKeyValueStore>();
    }

    // The controller goes first, and the root is drained to idle before it is unset and destroyed.
    // Deleting the faults keeps one test's failures out of the next.
    void cleanup() {
        m_ctrl.reset();
        if (m_root)
            waitIdle();
        AppContext::setInstance(nullptr);
        m_root.reset();
        m_sandbox->control("DELETE", "/__sandbox/faults");
    }

    // What "Save notification settings" (and "Register for paging") ends with, by what the
    // notification facility gives.
    void saveShowsItsResult_data() {
        // The permission is the fixed answer the facility gives when asked.
        QTest::addColumn<QString>("permission");
        QTest::addColumn<QString>("deviceToken"); // empty: the desktop has none
        QTest::addColumn<bool>("viaRegister");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");

        // Denied permission fails with the permission text, and the body checks that nothing is
        // written.
        QTest::newRow("desktop, notifications denied: the permission text")
            << "denied"
            << "" << false << false
            << "Notifications are off for Tollvane. Open Settings → Notifications and allow alerts, then try "
               "again.";
        // Permission is granted but there is no token: the message is the facility's
        // DESKTOP_NO_PUSH_TOKEN text. This row reaches it through registerForPaging rather than
        // save.
        QTest::newRow("desktop, notifications allowed: the facility's own text")
            << "granted"
            << "" << true << false << QString::fromLatin1(core::DESKTOP_NO_PUSH_TOKEN);
        // Only a facility with a push token lets the save reach the service and succeed.
        QTest::newRow("a facility with a push token: saved")
            << "granted"
            << "tok_settings_0001" << false << true << "Device push preferences saved.";
    }
    void saveShowsItsResult() {
        QFETCH(QString, permission);
        QFETCH(QString, deviceToken);
        QFETCH(bool, viaRegister);
        QFETCH(bool, success);
        signIn();
        // qPrintable pointers live only until the end of this statement, which is why facility
        // copies them into QStrings.
        m_root->paging()->setPushFacility(
            facility(qPrintable(permission), deviceToken.isEmpty() ? nullptr : qPrintable(deviceToken)));
        // The fields follow the first device (dev_1): its quiet hours and zone.
        QCOMPARE(m_ctrl->quietStart(), QStringLiteral("22:00"));
        QCOMPARE(m_ctrl->timezone(), QStringLiteral("America/New_York"));
        // These edits check normalisation against the sent body. " 21:30 " goes out as 21:30, a
        // blank end as null, and an empty zone as UTC.
        m_ctrl->setQuietStart(QStringLiteral(" 21:30 "));
        m_ctrl->setQuietEnd(QStringLiteral("   "));
        m_ctrl->setTimezone(QString());
        m_ctrl->setRepeatAlerts(true);
        clearLog();
        QSignalSpy busy(m_ctrl.get(), &SettingsController::busyActionChanged);
        // Both entry points are held to the same result checks.
        viaRegister ? m_ctrl->registerForPaging() : m_ctrl->save();
        waitForAction();
        // At least two signals: one when the action is marked busy, one when it is cleared.
        QVERIFY(busy.size() >= 2); // marked busy, then cleared
        QTEST(m_ctrl->resultSuccess(), "success");
        QTEST(m_ctrl->resultMessage(), "message");
        QCOMPARE(m_ctrl->resultTitle(),
                 success ? QStringLiteral("Saved") : QStringLiteral("Something went wrong"));
        const QList<QJsonObject> sent = writes(m_sandbox->requestLog());
        // Every failing row must leave the request log without writes.
        if (!success) {
            // No device record is created.
            QCOMPARE(sent.size(), 0);
            return;
        }
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().value("path").toString(), QStringLiteral("/v1/mobile/devices"));
        const QJsonObject body = bodyOf(sent.first());
        QCOMPARE(body.value("quietHoursStart").toString(), QStringLiteral("21:30"));
        QVERIFY(body.value("quietHoursEnd").isNull());
        QCOMPARE(body.value("timezone").toString(), QStringLiteral("UTC"));
        QCOMPARE(body.value("repeatAlerts").toBool(), true);
        QCOMPARE(body.value("pushToken").toString(), deviceToken);
        // The save creates a device record, so the list grows from two devices to three. QTRY
        // retries until the list has caught up.
        QTRY_COMPARE(m_ctrl->devices()->count(), 3);
    }

    // A status of 0 means no fault is injected and the test push goes through.
    void testPushShowsItsText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("pattern"); // the whole message
        // dev_1 may be in its quiet hours at the time the test runs: the split varies, the total not.
        QTest::newRow("dispatched: the service's counts in the success tone")
            << 0 << true << R"(Dispatched to 2 device\(s\) \(sent: \d, suppressed: \d\))";
        QTest::newRow("the service fails: its message") << 503 << false << R"(Injected fault \(HTTP 503\))";
    }
    void testPushShowsItsText() {
        QFETCH(int, status);
        QFETCH(bool, success);
        QFETCH(QString, pattern);
        signIn();
        // The fault is added only for a nonzero status.
        if (status)
            addFault(QJsonObject{{"path", "/v1/mobile/push/test"}, {"status", status}});
        m_ctrl->sendTestPush();
        // busyAction reads "test" right after the call, before the request has finished.
        QCOMPARE(m_ctrl->busyAction(), QStringLiteral("test"));
        waitForAction();
        const QRegularExpression expected(QRegularExpression::anchoredPattern(pattern));
        QVERIFY2(expected.match(m_ctrl->resultMessage()).hasMatch(), qPrintable(m_ctrl->resultMessage()));
        QCOMPARE(m_ctrl->resultSuccess(), success);
        QCOMPARE(m_ctrl->resultTitle(),
                 success ? QStringLiteral("Saved") : QStringLiteral("Something went wrong"));
    }

    // The two devices start the title at "Devices (2)". The prompt names dev_2's device. dev_3
    // gets an empty prompt because it is not this account's device.
    void revokeAskedThenSent() {
        signIn();
        QCOMPARE(m_ctrl->devicesTitle(), QStringLiteral("Devices (2)"));
        const QVariantMap prompt = m_ctrl->revokeDevicePrompt(QStringLiteral("dev_2"));
        QCOMPARE(prompt.value("title").toString(), QStringLiteral("Revoke push device?"));
        QCOMPARE(prompt.value("message").toString(),
                 QStringLiteral("Stop sending pages to Vesperline android?"));
        QCOMPARE(prompt.value("confirmLabel").toString(), QStringLiteral("Revoke"));
        QVERIFY(prompt.value("destructive").toBool());
        QVERIFY(m_ctrl->revokeDevicePrompt(QStringLiteral("dev_3")).isEmpty()); // not this account's

        // A failure shows its message and removes nothing.
        addFault(QJsonObject{
            {"path", "/v1/mobile/devices/dev_2"}, {"method", "DELETE"}, {"status", 500}, {"times", 1}});
        m_ctrl->revokeDevice(QStringLiteral("dev_2"));
        waitForAction();
        QCOMPARE(m_ctrl->resultMessage(), QStringLiteral("Injected fault (HTTP 500)"));
        QVERIFY(!m_ctrl->resultSuccess());
        // A failed revoke leaves both devices listed.
        QCOMPARE(m_ctrl->devices()->count(), 2);

        clearLog();
        m_ctrl->revokeDevice(QStringLiteral("dev_2"));
        // The busy key carries the device id, here "revoke:dev_2".
        QCOMPARE(m_ctrl->busyAction(), QStringLiteral("revoke:dev_2"));
        waitForAction();
        QCOMPARE(m_ctrl->resultMessage(), QStringLiteral("Device removed from paging."));
        QVERIFY(m_ctrl->resultSuccess());
        const QList<QJsonObject> sent = writes(m_sandbox->requestLog());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().value("method").toString(), QStringLiteral("DELETE"));
        QCOMPARE(sent.first().value("path").toString(), QStringLiteral("/v1/mobile/devices/dev_2"));
        // Success removes the row, updates the title count, and indexOfKey no longer finds dev_2.
        QCOMPARE(m_ctrl->devices()->count(), 1);
        QCOMPARE(m_ctrl->devicesTitle(), QStringLiteral("Devices (1)"));
        QCOMPARE(m_ctrl->devices()->indexOfKey(QStringLiteral("dev_2")), -1);
    }

    // A read-only role: no save, register, test or revoke reaches the service; no prompt.
    void readOnlyRoleSendsNothing() {
        // A viewer is signed in through an issued session rather than the responder token.
        signIn("viewer@acme.example");
        QVERIFY(m_ctrl->readOnly());
        clearLog();
        m_ctrl->save();
        m_ctrl->registerForPaging();
        m_ctrl->sendTestPush();
        m_ctrl->revokeDevice(QStringLiteral("dev_1"));
        // No action was marked busy, so none of the four calls started.
        QCOMPARE(m_ctrl->busyAction(), QString());
        QVERIFY(m_ctrl->revokeDevicePrompt(QStringLiteral("dev_1")).isEmpty());
        // The 200 ms wait gives any stray request time to reach the sandbox log before the writes
        // are counted.
        QTest::qWait(200);
        QCOMPARE(writes(m_sandbox->requestLog()).size(), 0);
        QCOMPARE(m_ctrl->resultMessage(), QString());
    }

    // The workspace refresh never overwrites an unsaved edit; a record changed on the service
    // under it is noticed and can be taken.
    void refreshKeepsAnEdit() {
        // Edits quiet start before the refresh so there is an unsaved value to keep.
        signIn();
        m_ctrl->setQuietStart(QStringLiteral("21:00"));
        awaitTask(m_root->refresh()->refresh());
        QCOMPARE(m_ctrl->quietStart(), QStringLiteral("21:00"));
        // The service record did not change, so no notice is raised.
        QVERIFY(!m_ctrl->serviceChanged());

        // dev_1 changed on the service.
        QList<client::PagingDevice> devices = m_root->paging()->devices();
        QCOMPARE(devices.first().id, QStringLiteral("dev_1"));
        devices.first().quietHoursStart = QStringLiteral("20:30");
        devices.first().timezone = QStringLiteral("Europe/Lisbon");
        QJsonArray list;
        for (const auto& device : devices)
            list.append(device.toJson());
        addFault(QJsonObject{{"path", "/v1/mobile/devices"},
                             {"method", "GET"},
                             {"status", 200},
                             {"body", QJsonObject{{"devices", list}}}});
        // Counts serviceChangedChanged so the notice can be checked as raised exactly once.
        QSignalSpy notice(m_ctrl.get(), &SettingsController::serviceChangedChanged);
        awaitTask(m_root->refresh()->refresh());
        QTRY_VERIFY(m_ctrl->serviceChanged());
        QCOMPARE(notice.size(), 1);
        // The notice leaves the edited start and the old zone on screen until
        // takeServicePreferences copies the service values in.
        QCOMPARE(m_ctrl->quietStart(), QStringLiteral("21:00"));
        QCOMPARE(m_ctrl->timezone(), QStringLiteral("America/New_York"));
        m_ctrl->takeServicePreferences();
        QVERIFY(!m_ctrl->serviceChanged());
        QCOMPARE(m_ctrl->quietStart(), QStringLiteral("20:30"));
        QCOMPARE(m_ctrl->timezone(), QStringLiteral("Europe/Lisbon"));

        // Without an edit, the next change reloads the fields.
        devices.first().quietHoursEnd = QStringLiteral("05:00");
        list = QJsonArray();
        for (const auto& device : devices)
            list.append(device.toJson());
        // Deletes the earlier rule so only the new body is posted for the devices GET.
        m_sandbox->control("DELETE", "/__sandbox/faults");
        addFault(QJsonObject{{"path", "/v1/mobile/devices"},
                             {"method", "GET"},
                             {"status", 200},
                             {"body", QJsonObject{{"devices", list}}}});
        awaitTask(m_root->refresh()->refresh());
        // With no unsaved edit, the refresh reloads the fields directly and raises no notice.
        QTRY_COMPARE(m_ctrl->quietEnd(), QStringLiteral("05:00"));
        QVERIFY(!m_ctrl->serviceChanged());
    }

    // Workspace rows, selection through the root, and the hub following the root.
    void workspacesAndHubFollowTheRoot() {
        signIn();
        ui::RowListModel* workspaces = m_ctrl->workspaces();
        QCOMPARE(workspaces->count(), 2);
        const int staging = workspaces->indexOfKey(QStringLiteral("org_acme_staging"));
        QVERIFY(staging >= 0);
        const QHash<int, QByteArray> roles = workspaces->roleNames();
        // Looks up the model role id by its name "selected".
        const int selectedRole = roles.key("selected");
        QVERIFY(!workspaces->data(workspaces->index(staging), selectedRole).toBool());

        // The hub is created after sign-in and follows the root's current workspace.
        YouHubController hub;
        QTRY_VERIFY(hub.profileSubtitle().startsWith(QStringLiteral("Acme Production · ")));
        m_ctrl->selectWorkspace(QStringLiteral("org_acme_staging"));
        QTRY_COMPARE(m_root->session()->selectedOrgId(), QStringLiteral("org_acme_staging"));
        QTRY_VERIFY(workspaces->data(workspaces->index(staging), selectedRole).toBool());
        // The hub subtitle reads workspace name, plan and role, joined by " · ".
        QTRY_COMPARE(hub.profileSubtitle(), QStringLiteral("Acme Staging · Starter · responder"));
        waitIdle();
        // The billing tool's subtitle adds "view only" after the plan and role. QTRY waits until
        // it has updated.
        QTRY_COMPARE(hub.tools()
                         ->data(hub.tools()->index(hub.tools()->indexOfKey("you-tool-billing")),
                                hub.tools()->roleNames().key("subtitle"))
                         .toString(),
                     QStringLiteral("Starter · responder · view only"));
        // A row opens its route on the You stack.
        QVERIFY(hub.open(QStringLiteral("you-tool-sessions")));
        QCOMPARE(m_root->navigation()->currentRoute(QStringLiteral("You")), QStringLiteral("Sessions"));
        QVERIFY(!hub.open(QStringLiteral("you-tool-unknown")));

        // "Account data in the console" opens the console page, not an in-app screen.
        QVERIFY(m_ctrl->openAccountData());
        // The newest route on the You stack is the console page, with the account path and a
        // "Settings" back label.
        const QVariantMap route =
            m_root->navigation()->stackRoutes(QStringLiteral("You")).constLast().toMap();
        QCOMPARE(route.value("name").toString(), QStringLiteral("Console"));
        QCOMPARE(route.value("params").toMap().value("path").toString(), QStringLiteral("/settings/account"));
        QCOMPARE(route.value("params").toMap().value("backLabel").toString(), QStringLiteral("Settings"));
    }
};

TOLLVANE_TEST_MAIN(TestSettingsController)
#include "tst_settings_controller.moc"
