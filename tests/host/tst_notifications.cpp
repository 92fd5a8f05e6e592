// Notifications over a private session bus, against a stand-in notification server.
#include <test_main.h>

#include "platform.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

namespace {

// ExportAllSlots makes each public slot a D-Bus method of the notifications interface. The object
// records the last Notify call and answers with an increasing id.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Tests append to this list before registering the object, which changes what GetCapabilities
    // reports, e.g. adding body-markup.
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
    // Holds app, icon, summary, body, actions and timeout in that order, so index 2 is the
    // summary, 3 the body and 4 the action list; replaces and hints are not kept.
    QVariantList lastNotify;
    // Pre-incremented in Notify, so the first id handed out is 42 and nextId always equals the
    // last id returned.
    uint nextId = 41;

public slots:
    QStringList GetCapabilities() { return capabilities; }
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        Q_UNUSED(replaces);
        Q_UNUSED(hints);
        lastNotify = {app, icon, summary, body, actions, timeout};
        return ++nextId;
    }
};

} // namespace

// Runs its own dbus-daemon for all tests and points DBUS_SESSION_BUS_ADDRESS at it. The
// notification center and the fake server then meet on a bus that no desktop session shares.
class TestNotifications : public QObject {
    Q_OBJECT

    QProcess m_bus;
    QString m_address;

    // The signal goes out on the already open fake-server connection, so it comes from the owner
    // of the notifications name that the center talks to.
    void emitServerSignal(const QString& name, const QVariantList& arguments) {
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                 QStringLiteral("org.freedesktop.Notifications"), name);
        signal.setArguments(arguments);
        QVERIFY(QDBusConnection(QStringLiteral("fake-server")).send(signal));
    }

private slots:
    void initTestCase() {
        // --print-address=1 writes the bus address to stdout, where QProcess reads it. --nofork
        // keeps the daemon as this child process, so kill() in cleanupTestCase stops it.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000))
            QSKIP("dbus-daemon is not installed");
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        // Set before any notification center is created, so the center's session bus is this
        // private one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    }

    void cleanupTestCase() {
        m_bus.kill();
        m_bus.waitForFinished(3000);
    }

    void showsAndReportsResponses() {
        FakeNotificationServer server;
        // A separate named connection acts as the server, owning the notifications name apart from
        // the center's own connection.
        QDBusConnection serverBus = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-server"));
        QVERIFY(serverBus.isConnected());
        QVERIFY(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

        auto center = tollvane::host::createNotificationCenter();
        QCOMPARE(center->permission(), QStringLiteral("granted"));
        QSignalSpy responses(center.get(), &tollvane::core::NotificationCenter::responded);

        tollvane::core::NotificationRequest request;
        request.title = QStringLiteral("Checkout API is down");
        request.body = QStringLiteral("critical · payments");
        request.actions = {{QStringLiteral("acknowledge"), QStringLiteral("Acknowledge")},
                           {QStringLiteral("snooze_60"), QStringLiteral("Snooze 1h")}};
        request.tag = QStringLiteral("alert:inc_1");

        // Actions are offered once the server has said it supports them.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                center->show(request);
                QTest::qWait(50);
                return server.lastNotify.value(4).toStringList().contains(QStringLiteral("acknowledge"));
            }(),
            5000);
        QCOMPARE(server.lastNotify.value(0).toString(), QStringLiteral("Tollvane"));
        QCOMPARE(server.lastNotify.value(2).toString(), request.title);
        QCOMPARE(server.lastNotify.value(3).toString(), request.body);
        // The action list alternates key and label, with a default/Open pair first, so clicking
        // the notification itself also reports back.
        QCOMPARE(server.lastNotify.value(4).toStringList(),
                 QStringList({QStringLiteral("default"), QStringLiteral("Open"),
                              QStringLiteral("acknowledge"), QStringLiteral("Acknowledge"),
                              QStringLiteral("snooze_60"), QStringLiteral("Snooze 1h")}));

        // After the last show, nextId equals the id Notify returned, which is the id the center
        // maps back to the request's tag.
        const uint id = server.nextId;
        QTest::qWait(100); // the Notify reply reaches the center
        emitServerSignal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("acknowledge")});
        QTRY_COMPARE(responses.count(), 1);
        QCOMPARE(responses.at(0).at(0).toString(), QStringLiteral("alert:inc_1"));
        QCOMPARE(responses.at(0).at(1).toString(), QStringLiteral("acknowledge"));

        // The default action reports the tag with an empty action key.
        emitServerSignal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
        QTRY_COMPARE(responses.count(), 2);
        QCOMPARE(responses.at(1).at(1).toString(), QString());

        // Responses for notifications that are not ours are ignored.
        emitServerSignal(QStringLiteral("ActionInvoked"), {uint(9999), QStringLiteral("acknowledge")});
        QTest::qWait(100);
        QCOMPARE(responses.count(), 2);

        // Releasing the name and closing the named connection lets the next test register its own
        // server under the same names.
        serverBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-server"));
    }

    // Incident text comes from the service: a server that reads markup gets it escaped.
    void bodyMarkupIsEscaped_data() {
        // With body-markup advertised, the ampersand, angle brackets and double quotes in the body
        // are expected as entities. Without it the body is sent unchanged.
        QTest::addColumn<bool>("bodyMarkup");
        QTest::addColumn<QString>("sent");
        QTest::newRow("server reads markup") << true
                                             << "&lt;img src=&quot;file:///etc/passwd&quot;&gt; &amp; "
                                                "&lt;font color=green&gt;RESOLVED&lt;/font&gt;";
        QTest::newRow("server shows plain text")
            << false << "<img src=\"file:///etc/passwd\"> & <font color=green>RESOLVED</font>";
    }
    void bodyMarkupIsEscaped() {
        QFETCH(bool, bodyMarkup);
        QFETCH(QString, sent);
        FakeNotificationServer server;
        if (bodyMarkup)
            server.capabilities.append(QStringLiteral("body-markup"));
        QDBusConnection serverBus = QDBusConnection::connectToBus(m_address, QStringLiteral("fake-server"));
        QVERIFY(serverBus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                         QDBusConnection::ExportAllSlots));
        QVERIFY(serverBus.registerService(QStringLiteral("org.freedesktop.Notifications")));

        auto center = tollvane::host::createNotificationCenter();
        tollvane::core::NotificationRequest request;
        request.title = QStringLiteral("<b>Checkout</b>");
        request.body = QStringLiteral("<img src=\"file:///etc/passwd\"> & <font color=green>RESOLVED</font>");
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                center->show(request);
                QTest::qWait(50);
                return server.lastNotify.value(3).toString() == sent;
            }(),
            5000);
        QCOMPARE(server.lastNotify.value(2).toString(), request.title); // the summary is never markup

        serverBus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-server"));
    }

    // QTest runs slots in declaration order, so the earlier tests have already released the
    // notifications name; show must neither block nor report an error.
    void quietWithoutANotificationService() {
        auto center = tollvane::host::createNotificationCenter();
        tollvane::core::NotificationRequest request;
        request.title = QStringLiteral("Nobody listens");
        center->show(request); // no service owns the name: nothing happens, nothing fails
        QTest::qWait(100);
        QCOMPARE(center->permission(), QStringLiteral("granted"));
    }
};

TOLLVANE_TEST_GUILESS_MAIN(TestNotifications)
#include "tst_notifications.moc"
