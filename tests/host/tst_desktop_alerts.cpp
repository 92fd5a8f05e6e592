// Desktop alerts end to end: the application context against the in-process sandbox, showing its
// alerts through the real freedesktop notification code to a stand-in notification server on a
// private session bus.
#include <test_main.h>

#include "app_context.h"
#include "platform.h"

#include <sandbox_fixture.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QProcess>
#include <QTest>

using namespace tollvane::core;
using sandbox_fixture::SandboxFixture;

namespace {

// Stands in for the desktop notification server. It records every Notify and CloseNotification
// call, and its slots become D-Bus methods on the connection each test opens.
class FakeAlertServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One Notify call: the id returned, the id it asked to replace, and the text, actions and
    // hints it passed.
    struct Shown {
        uint id = 0;
        uint replaces = 0;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
    };
    QList<Shown> shown;
    QList<uint> closed;
    // Ids are pre-incremented, so the first alert gets 101 and zero is never handed out.
    uint nextId = 100;

public slots:
    // Like most servers, it reads the body as markup.
    QStringList GetCapabilities() {
        // Advertises actions and body markup; the alert test expects action pairs and an escaped
        // body to arrive.
        return {QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("actions")};
    }
    // The unnamed parameters are the application name, the icon and the timeout, which the tests
    // ignore.
    uint Notify(const QString&, uint replaces, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int) {
        shown.append(Shown{++nextId, replaces, summary, body, actions, hints});
        return nextId;
    }
    void CloseNotification(uint id) { closed.append(id); }
};

} // namespace

// Both tests share a private dbus-daemon, one sandbox and in-memory stores; each test resets the
// sandbox and signs in again.
class TestDesktopAlerts : public QObject {
    Q_OBJECT

    QProcess m_bus;
    QString m_address;
    std::unique_ptr<SandboxFixture> m_sandbox;
    MemorySecureStore m_secure;
    MemoryKeyValueStore m_keyValue;

    // Emits a server signal, as a real server does after a click, on the connection named
    // fake-server that the current test has opened.
    void serverSignal(const QString& name, const QVariantList& arguments) {
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                 QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(arguments);
        QVERIFY(QDBusConnection(QStringLiteral("fake-server")).send(signal));
    }

    // Filters the sandbox request log by path suffix, writing each match as "METHOD path". A
    // whole-list comparison then also proves there were no extra calls.
    QStringList requestsEndingWith(const QString& suffix) {
        QStringList out;
        for (const auto& entry : m_sandbox->requestLog()) {
            const QString path = entry.toObject().value(QStringLiteral("path")).toString();
            if (path.endsWith(suffix))
                out.append(entry.toObject().value(QStringLiteral("method")).toString() + QLatin1Char(' ') +
                           path);
        }
        return out;
    }

private slots:
    void initTestCase() {
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000))
            QSKIP("dbus-daemon is not installed");
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        m_sandbox = std::make_unique<SandboxFixture>();
    }

    void cleanupTestCase() {
        // The sandbox is torn down before the bus is killed.
        m_sandbox.reset();
        m_bus.kill();
        m_bus.waitForFinished(3000);
    }

    void firedIncidentAlertsOnceAndAcknowledgeWithdrawsIt() {
        FakeAlertServer server;
        // A separate named connection owns org.freedesktop.Notifications. The name fake-server is
        // what serverSignal and the final disconnect refer to.
        QDBusConnection serverBus = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-server"));
        QVERIFY(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        // Created after the server owns its name, so the center can ask for capabilities; the wait
        // gives that round trip time.
        auto center = tollvane::host::createNotificationCenter();
        QTest::qWait(200); // the center has read the server's capabilities (actions)

        m_sandbox->resetAndSignIn();
        AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = &m_secure;
        options.keyValueStore = &m_keyValue;
        AppContext root(options);
        root.attachNotifications(center.get());
        // Starting, signing in, waiting until idle and refreshing set the baseline: incidents
        // already firing must raise no alert.
        awaitTask(root.start());
        awaitTask(root.completeSignIn(m_sandbox->token(), QString::fromLatin1(sandbox_fixture::kResponder)));
        QTRY_VERIFY_WITH_TIMEOUT(root.idle(), 15000);
        awaitTask(root.refresh()->refresh());
        // The demo workspace's firing incidents were there at sign-in: no alert for them.
        QTest::qWait(100);
        QCOMPARE(server.shown.size(), 0);
        QVERIFY(!root.feed()->incidents().isEmpty());

        // The title and service contain markup characters. The summary must keep them as they are,
        // while the body must carry & as &amp;.
        const QJsonObject fired = m_sandbox
                                      ->control("POST", "/__sandbox/incidents",
                                                QJsonObject{{"title", "Checkout <API> is down"},
                                                            {"service", "checkout & payments"},
                                                            {"environment", "production"}})
                                      .toObject();
        // kind and id together identify the incident, both in the API path and in the feed.
        const QString kind = fired.value("kind").toString();
        const QString id = fired.value("id").toString();
        QVERIFY(!id.isEmpty());
        awaitTask(root.refresh()->refresh());
        QTRY_COMPARE(server.shown.size(), 1);
        const auto alert = server.shown.first();
        QCOMPARE(alert.summary, QStringLiteral("Critical · Checkout <API> is down"));
        // The body reaches the server escaped (it reads markup); the title as it is.
        QCOMPARE(alert.body, QStringLiteral("checkout &amp; payments · production"));
        // Actions arrive as key-label pairs: default, acknowledge and snooze_60.
        QCOMPARE(alert.actions,
                 QStringList({"default", "Open", "acknowledge", "Acknowledge", "snooze_60", "Snooze 1 h"}));
        // Urgency 2 is critical in the notification hints.
        QCOMPARE(alert.hints.value("urgency").toInt(), 2);
        QVERIFY(!alert.hints.value("sound-name").toString().isEmpty());

        // The next refresh changes nothing: the same change never alerts twice.
        awaitTask(root.refresh()->refresh());
        QTest::qWait(100);
        QCOMPARE(server.shown.size(), 1);

        // Clears the request log, so only the acknowledge request is left to check.
        m_sandbox->control("DELETE", "/__sandbox/requests");
        // Simulates a click on Acknowledge. The client must POST the acknowledge, close that alert
        // and mark the incident acknowledged, without showing anything new.
        serverSignal(QStringLiteral("ActionInvoked"), {alert.id, QStringLiteral("acknowledge")});
        QTRY_VERIFY_WITH_TIMEOUT(server.closed.contains(alert.id), 10000);
        QCOMPARE(requestsEndingWith(QStringLiteral("/acknowledge")),
                 QStringList{QStringLiteral("POST /v1/mobile/incidents/%1/%2/acknowledge").arg(kind, id)});
        QCOMPARE(root.feed()->find(kind, id)->status, QStringLiteral("acknowledged"));
        QCOMPARE(server.shown.size(), 1);

        // Releasing the name and dropping the named connection let the next test register both
        // again on a fresh connection.
        serverBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-server"));
    }

    // An acknowledge the service refuses: the incident opens in the window instead, with the reason.
    void failedAcknowledgeOpensTheIncidentAndSaysWhy() {
        FakeAlertServer server;
        QDBusConnection serverBus = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-server"));
        QVERIFY(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        auto center = tollvane::host::createNotificationCenter();
        QTest::qWait(200);

        m_sandbox->resetAndSignIn();
        AppContextOptions options;
        options.apiBaseUrl = m_sandbox->baseUrl();
        options.secureStore = &m_secure;
        options.keyValueStore = &m_keyValue;
        AppContext root(options);
        root.attachNotifications(center.get());
        int windowRequests = 0;
        connect(&root, &AppContext::windowRequested, this, [&] { ++windowRequests; });
        awaitTask(root.start());
        awaitTask(root.completeSignIn(m_sandbox->token(), QString::fromLatin1(sandbox_fixture::kResponder)));
        QTRY_VERIFY_WITH_TIMEOUT(root.idle(), 15000);
        awaitTask(root.refresh()->refresh());

        const QJsonObject fired =
            m_sandbox->control("POST", "/__sandbox/incidents", QJsonObject{{"title", "Queue backlog"}})
                .toObject();
        // Selection keys have the form kind:id.
        const QString key = fired.value("kind").toString() + QLatin1Char(':') + fired.value("id").toString();
        awaitTask(root.refresh()->refresh());
        QTRY_COMPARE(server.shown.size(), 1);

        // Every acknowledge path now answers 409 with a message. The action must then select the
        // incident, raise one window request and show a notice with the server's message.
        m_sandbox->control("POST", "/__sandbox/faults",
                           QJsonObject{{"path", "/v1/mobile/incidents/*/acknowledge"},
                                       {"status", 409},
                                       {"body", QJsonObject{{"message", "Already escalated"}}}});
        serverSignal(QStringLiteral("ActionInvoked"),
                     {server.shown.first().id, QStringLiteral("acknowledge")});
        QTRY_COMPARE_WITH_TIMEOUT(root.selection()->selectedKey(), key, 10000);
        QCOMPARE(root.links()->notice(),
                 QStringLiteral("Could not acknowledge from the alert: Already escalated"));
        QCOMPARE(windowRequests, 1);
        // The incident still fires, so its alert is not closed.
        QVERIFY(server.closed.isEmpty()); // still firing: the alert stays
        // Removes the fault so it cannot affect later tests.
        m_sandbox->control("DELETE", "/__sandbox/faults");

        serverBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-server"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestDesktopAlerts)
#include "tst_desktop_alerts.moc"
