// The application badge on a private session bus: the tray icon registers with a stand-in
// StatusNotifierWatcher (also one that appears later) and answers its properties; the launcher
// entry's Update signal carries the count.
#include <test_main.h>

#include "application_badge_host.h"
#include "status_notifier_item.h"
#include "tray_menu.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace tollvane::host;

namespace {

// The well-known name of the tray host's watcher. Claiming and releasing it through FakeWatcher is
// how these tests make a watcher appear on the bus and vanish from it.
const QString WATCHER = QStringLiteral("org.kde.StatusNotifierWatcher");

// A tray host's watcher on its own connection; it leaves the bus with the object.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public:
    // The object is exported at once with all its slots. Calls addressed to the watcher's
    // well-known name reach it only after arrive() has claimed that name.
    explicit FakeWatcher(QDBusConnection bus) : m_bus(std::move(bus)) {
        m_bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this, QDBusConnection::ExportAllSlots);
    }
    // The name is released before the object is unregistered, so no caller finds the name while
    // the path is already gone. Each test's watcher is destroyed at the end of its test function,
    // so the next test starts with no watcher.
    ~FakeWatcher() override {
        leave();
        m_bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    }
    // registerService returns false when another connection already owns the name, so tests check
    // it to be sure this is the watcher the badge will find.
    bool arrive() { return m_bus.registerService(WATCHER); }
    void leave() { m_bus.unregisterService(WATCHER); }

    // Every RegisterStatusNotifierItem call in arrival order, duplicates kept. The
    // reappearing-watcher test relies on a second entry equal to the first.
    QStringList registered;
public slots:
    // Exported as a D-Bus method by ExportAllSlots. The argument is the item's bus name, which the
    // tests then use as the destination for property reads and method calls.
    void RegisterStatusNotifierItem(const QString& service) { registered.append(service); }

private:
    QDBusConnection m_bus;
};

// Records the signals of one interface seen on the bus.
class SignalLog : public QObject {
    Q_OBJECT
public:
    // Every message passed to onSignal, in arrival order.
    QList<QDBusMessage> messages;
    // Only the member names, so a test can check which signals arrived without looking at their
    // arguments or order.
    QStringList names() const {
        QStringList result;
        for (const auto& message : messages)
            result.append(message.member());
        return result;
    }
public slots:
    // Takes the whole QDBusMessage, the form QDBusConnection::connect accepts, so arguments are
    // kept for later checks.
    void onSignal(const QDBusMessage& message) { messages.append(message); }
};

} // namespace

// Every test uses one dbus-daemon started in initTestCase and set as the session bus. The badge's
// session connection and the peer connections therefore meet on one private bus.
class TestApplicationBadge : public QObject {
    Q_OBJECT

    QProcess m_bus;
    // Address the daemon printed; peer() opens further connections to it.
    QString m_address;
    // Counter for unique connection names. connectToBus with a name already in use returns that
    // existing connection rather than a new one.
    int m_peers = 0;

    // A second connection to the bus, as the tray host or dock would have.
    QDBusConnection peer() {
        // A fresh name per call, such as peer-1 and then peer-2, gives each test its own
        // connection and so its own unique bus name, apart from the badge's session connection.
        return QDBusConnection::connectToBus(m_address, QStringLiteral("peer-%1").arg(++m_peers));
    }

    // Reads one item property through org.freedesktop.DBus.Properties.Get. An error reply or a
    // timeout yields an invalid QVariant, so a failed read shows up as a failed comparison.
    static QVariant property(QDBusConnection bus, const QString& service, const QString& name) {
        auto call = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                   QStringLiteral("org.freedesktop.DBus.Properties"),
                                                   QStringLiteral("Get"));
        call << QStringLiteral("org.kde.StatusNotifierItem") << name;
        // BlockWithGui keeps events flowing while the call waits, so the item served from this
        // same process can answer it.
        const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        // The first reply argument is a variant around the value. Simple values come out directly;
        // structs and arrays come out as a QDBusArgument that structured() decodes.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    // Demarshals struct or array properties such as the tooltip and the pixmap list through
    // qdbus_cast, which needs streaming operators for T.
    template <typename T> static T structured(const QVariant& value) {
        return qdbus_cast<T>(value.value<QDBusArgument>());
    }

private slots:
    void initTestCase() {
        // --print-address=1 makes the daemon write its address to standard output, read as the
        // first line below. --nofork keeps the daemon as this child process, so kill() can end it.
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        // When the binary cannot start, the whole test case is skipped instead of failed.
        if (!m_bus.waitForStarted(5000))
            QSKIP("dbus-daemon is not installed");
        QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
        // Set before any badge is created, so code that opens the default session bus reaches this
        // private daemon.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        // Registers the tray types once for every test; property() and structured() decode them.
        registerTrayTypes();
    }

    void cleanupTestCase() {
        // The daemon runs in the foreground and never exits by itself, so it is killed here and
        // reaped.
        m_bus.kill();
        m_bus.waitForFinished(3000);
    }

    // Each row gives the count passed to setBadgeCount, the expected Status, and the expected
    // tooltip text. The plural starts at 3 in these rows, and the text shows 120 in full.
    void trayShowsTheCount_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << 1 << "NeedsAttention"
                             << "1 incident needs attention";
        QTest::newRow("three") << 3 << "NeedsAttention"
                               << "3 incidents need attention";
        QTest::newRow("above 99") << 120 << "NeedsAttention"
                                  << "120 incidents need attention";
    }

    // Follows one item through its whole life: registration, the quiet properties, a count, back
    // to zero, the offline line, activation, and leaving the bus.
    void trayShowsTheCount() {
        QFETCH(int, count);
        QFETCH(QString, status);
        QFETCH(QString, text);
        QDBusConnection host = peer();
        // Here the watcher owns its name before the badge exists; trayRegistersWhenAWatcherAppears
        // covers the reverse order.
        FakeWatcher watcher(host);
        QVERIFY(watcher.arrive());

        int activations = 0;
        // The lambda counts activation requests. The Activate and SecondaryActivate calls near the
        // end must each raise it by one.
        auto badge = createApplicationBadge(QStringLiteral("app.tollvane.oncall"), [&] { ++activations; });
        // Polled, because registration crosses the bus asynchronously; exactly one registration is
        // expected.
        QTRY_COMPARE(watcher.registered.size(), 1);
        // The item's bus name, the destination of every property read and method call that
        // follows.
        const QString item = watcher.registered.first();
        // Only the prefix, which carries this process id, is checked; the rest of the name is left
        // free.
        QVERIFY2(
            item.startsWith(
                QStringLiteral("org.kde.StatusNotifierItem-%1-").arg(QCoreApplication::applicationPid())),
            qPrintable(item));

        // Before any count is set, the item reports Active and the zero-count tooltip.
        QCOMPARE(property(host, item, "Category").toString(), QStringLiteral("ApplicationStatus"));
        QCOMPARE(property(host, item, "Id").toString(), QStringLiteral("app.tollvane.oncall"));
        QCOMPARE(property(host, item, "Status").toString(), QStringLiteral("Active"));
        const auto quietTip = structured<TrayToolTip>(property(host, item, "ToolTip"));
        QCOMPARE(quietTip.title, QStringLiteral("Tollvane"));
        QCOMPARE(quietTip.text, QStringLiteral("No incidents need attention"));
        const auto quietIcon = structured<TrayPixmapList>(property(host, item, "IconPixmap"));
        QVERIFY(!quietIcon.isEmpty());
        for (const TrayPixmap& pixmap : quietIcon) {
            QVERIFY(pixmap.width > 0 && pixmap.height > 0);
            // One 32-bit pixel per position, so a 32×32 pixmap must carry 4096 bytes.
            QCOMPARE(pixmap.bytes.size(), qsizetype(pixmap.width) * pixmap.height * 4);
            // At least one byte must be nonzero, so an all-zero image fails.
            QVERIFY(pixmap.bytes.count('\0') < pixmap.bytes.size()); // the application icon, not blank
        }

        SignalLog log;
        // An empty signal name subscribes to every signal of the interface on that path, so one
        // log catches NewIcon, NewToolTip and NewStatus.
        QVERIFY(host.connect(item, QStringLiteral("/StatusNotifierItem"),
                             QStringLiteral("org.kde.StatusNotifierItem"), QString(), &log,
                             SLOT(onSignal(QDBusMessage))));
        // One count change must emit all three change signals. Each is awaited separately because
        // their order is not checked.
        badge->setBadgeCount(count);
        QTRY_VERIFY(log.names().contains(QStringLiteral("NewIcon")));
        QTRY_VERIFY(log.names().contains(QStringLiteral("NewToolTip")));
        QTRY_VERIFY(log.names().contains(QStringLiteral("NewStatus")));
        QCOMPARE(property(host, item, "Status").toString(), status);
        QCOMPARE(structured<TrayToolTip>(property(host, item, "ToolTip")).text, text);
        const auto busyIcon = structured<TrayPixmapList>(property(host, item, "IconPixmap"));
        // The badge changes pixels, not the number of pixmaps; only the first pixmap's bytes are
        // compared.
        QCOMPARE(busyIcon.size(), quietIcon.size());
        QVERIFY(busyIcon.first().bytes != quietIcon.first().bytes); // the badge is drawn

        // Back to 0 (sign-out): the plain icon again.
        badge->setBadgeCount(0);
        // Status is polled because the update is asynchronous. Once it reads Active, the tooltip
        // and the first pixmap must equal the quiet ones byte for byte.
        QTRY_COMPARE(property(host, item, "Status").toString(), QStringLiteral("Active"));
        QCOMPARE(structured<TrayToolTip>(property(host, item, "ToolTip")).text,
                 QStringLiteral("No incidents need attention"));
        QCOMPARE(structured<TrayPixmapList>(property(host, item, "IconPixmap")).first().bytes,
                 quietIcon.first().bytes);

        // While offline the tooltip says so above the count; the line goes when back online.
        const QString offline = QStringLiteral("Offline — showing incidents as of Dec 14, 09:30. Retrying…");
        // The offline line goes above the count text, separated by a newline. Passing an empty
        // string removes it again.
        badge->setOfflineText(offline);
        QTRY_COMPARE(structured<TrayToolTip>(property(host, item, "ToolTip")).text,
                     offline + QStringLiteral("\nNo incidents need attention"));
        badge->setOfflineText(QString());
        QTRY_COMPARE(structured<TrayToolTip>(property(host, item, "ToolTip")).text,
                     QStringLiteral("No incidents need attention"));

        // A click on the tray icon, primary or secondary, brings the window forward.
        for (const char* method : {"Activate", "SecondaryActivate"}) {
            // Both methods take x and y as two ints. The values do not matter here, since only the
            // hook count is checked.
            auto call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                       QStringLiteral("org.kde.StatusNotifierItem"),
                                                       QString::fromLatin1(method));
            call << 10 << 10;
            // A ReplyMessage shows the method exists and returned without error.
            QCOMPARE(host.call(call, QDBus::BlockWithGui, 5000).type(), QDBusMessage::ReplyMessage);
        }
        // One activation from each of the two methods.
        QCOMPARE(activations, 2);

        // Destroying the badge must release the item's bus name, checked by polling the daemon
        // over the peer connection.
        badge.reset();
        QTRY_VERIFY(!host.interface()->isServiceRegistered(item).value());
    }

    // The tray menu over com.canonical.dbusmenu: its layout, its clicks, and the pause that shows in
    // the menu and the tooltip.
    void trayMenuOpensPausesAndQuits() {
        // Registers the dbusmenu types, so GetLayout replies can be streamed into
        // DBusMenuLayoutItem.
        registerTrayMenuTypes();
        QDBusConnection host = peer();
        FakeWatcher watcher(host);
        QVERIFY(watcher.arrive());
        int opened = 0;
        int toggled = 0;
        int quits = 0;
        // TrayHooks takes three callbacks, and the counters show which menu entry fired.
        auto badge =
            createApplicationBadge(QStringLiteral("app.tollvane.oncall"),
                                   TrayHooks{[&] { ++opened; }, [&] { ++toggled; }, [&] { ++quits; }});
        QTRY_COMPARE(watcher.registered.size(), 1);
        const QString item = watcher.registered.first();
        // The Menu property must point at /MenuBar, the path every lambda below addresses.
        QTRY_VERIFY(badge->trayShown());
        QCOMPARE(property(host, item, "Menu").value<QDBusObjectPath>().path(), QStringLiteral("/MenuBar"));

        // Fetches the tree afresh on each call: parent 0 is the root, depth -1 asks for every
        // level, and an empty list asks for every property. An error or a reply without two
        // arguments leaves a default root with no children.
        const auto layout = [&] {
            auto call = QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                                       QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
            call << 0 << -1 << QStringList();
            const QDBusMessage reply = host.call(call, QDBus::BlockWithGui, 5000);
            DBusMenuLayoutItem root;
            if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
                reply.arguments().at(1).value<QDBusArgument>() >> root;
            return root;
        };
        // Turns top-level entries into text, with separators as "-", so the whole menu compares as
        // one QStringList.
        const auto labels = [&] {
            QStringList out;
            for (const auto& child : layout().children) {
                out.append(child.properties.value(QStringLiteral("type")).toString() ==
                                   QLatin1String("separator")
                               ? QStringLiteral("-")
                               : child.properties.value(QStringLiteral("label")).toString());
            }
            return out;
        };
        // Sends a dbusmenu "clicked" Event to the first top-level entry with a matching label.
        // Returns false when no label matches or the call fails, so a renamed entry fails the
        // QVERIFY.
        const auto click = [&](const QString& label) {
            for (const auto& child : layout().children) {
                if (child.properties.value(QStringLiteral("label")).toString() != label)
                    continue;
                auto call = QDBusMessage::createMethodCall(item, QStringLiteral("/MenuBar"),
                                                           QStringLiteral("com.canonical.dbusmenu"),
                                                           QStringLiteral("Event"));
                // Arguments are the item id, the event type, variant data and a uint timestamp of
                // zero.
                call << child.id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0))
                     << uint(0);
                return host.call(call, QDBus::BlockWithGui, 5000).type() == QDBusMessage::ReplyMessage;
            }
            return false;
        };

        // Quit is clicked first, so the check at the end can show that Open and Pause do not
        // trigger the quit hook.
        QCOMPARE(labels(), QStringList({"Open Tollvane", "Pause desktop alerts for 1 hour", "-", "Quit"}));
        QVERIFY(click(QStringLiteral("Quit")));
        QTRY_COMPARE(quits, 1);
        QVERIFY(click(QStringLiteral("Open Tollvane")));
        QTRY_COMPARE(opened, 1);
        QVERIFY(click(QStringLiteral("Pause desktop alerts for 1 hour")));
        QTRY_COMPARE(toggled, 1);
        QCOMPARE(quits, 1);

        SignalLog menuLog;
        // Only LayoutUpdated is logged, so the message count equals the number of layout changes.
        QVERIFY(host.connect(item, QStringLiteral("/MenuBar"), QStringLiteral("com.canonical.dbusmenu"),
                             QStringLiteral("LayoutUpdated"), &menuLog, SLOT(onSignal(QDBusMessage))));
        // Non-empty pause text must cause one layout update, turn the second entry into Resume,
        // and add the text on a new line below the count in the tooltip.
        badge->setPauseText(QStringLiteral("Desktop alerts paused until 14:05"));
        QTRY_COMPARE(menuLog.messages.size(), 1);
        QCOMPARE(labels(), QStringList({"Open Tollvane", "Resume desktop alerts", "-", "Quit"}));
        QCOMPARE(structured<TrayToolTip>(property(host, item, "ToolTip")).text,
                 QStringLiteral("No incidents need attention\nDesktop alerts paused until 14:05"));
        // Resume raises the same toggle hook as Pause did.
        QVERIFY(click(QStringLiteral("Resume desktop alerts")));
        QTRY_COMPARE(toggled, 2);

        // Empty text undoes the pause: a second layout update, the original label, and the
        // count-only tooltip.
        badge->setPauseText(QString());
        QTRY_COMPARE(menuLog.messages.size(), 2);
        QCOMPARE(labels().at(1), QStringLiteral("Pause desktop alerts for 1 hour"));
        QCOMPARE(structured<TrayToolTip>(property(host, item, "ToolTip")).text,
                 QStringLiteral("No incidents need attention"));
    }

    void trayRegistersWhenAWatcherAppears() {
        // No watcher owns the name yet, and this badge is created without hooks.
        auto badge = createApplicationBadge(QStringLiteral("app.tollvane.oncall"));
        // The count set now must show once the item registers later.
        badge->setBadgeCount(2); // no watcher yet: nothing fails
        QTest::qWait(100);

        QDBusConnection host = peer();
        FakeWatcher watcher(host);
        QVERIFY(watcher.arrive());
        QTRY_COMPARE(watcher.registered.size(), 1);
        // The tooltip reflects the count that was set before registration.
        QCOMPARE(structured<TrayToolTip>(property(host, watcher.registered.first(), "ToolTip")).text,
                 QStringLiteral("2 incidents need attention"));

        // A tray host that restarts gets the item again.
        watcher.leave();
        // Gives the release time to reach the bus before the name is claimed again, mimicking a
        // tray host that restarts.
        QTest::qWait(100);
        QVERIFY(watcher.arrive());
        // The second registration must report the same item name as the first.
        QTRY_COMPARE(watcher.registered.size(), 2);
        QCOMPARE(watcher.registered.at(1), watcher.registered.at(0));
    }

    // Each row lists the counts set in order and the counts expected on the bus. An unchanged
    // count sends nothing, so 3, 3, 5 yields two signals.
    void launcherEntryCarriesTheCount_data() {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QList<qint64>>("sent");
        QTest::newRow("count then sign-out") << QList<int>{4, 0} << QList<qint64>{4, 0};
        QTest::newRow("repeats are not sent") << QList<int>{3, 3, 5} << QList<qint64>{3, 5};
    }

    void launcherEntryCarriesTheCount() {
        QFETCH(QList<int>, counts);
        QFETCH(QList<qint64>, sent);
        QDBusConnection dock = peer();
        SignalLog log;
        // Empty service and path match Update from any sender and object path.
        QVERIFY(dock.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
                             QStringLiteral("Update"), &log, SLOT(onSignal(QDBusMessage))));
        auto badge = createApplicationBadge(QStringLiteral("app.tollvane.oncall"));
        for (const int count : counts)
            badge->setBadgeCount(count);
        // Waits for the expected number of signals, then waits 100 ms more and counts again, so a
        // late extra signal fails the test.
        QTRY_COMPARE(log.messages.size(), sent.size());
        QTest::qWait(100);
        QCOMPARE(log.messages.size(), sent.size());
        for (qsizetype i = 0; i < sent.size(); ++i) {
            const QList<QVariant> arguments = log.messages.at(i).arguments();
            // The first argument is the application URI, made from the id with .desktop appended.
            QCOMPARE(arguments.value(0).toString(),
                     QStringLiteral("application://app.tollvane.oncall.desktop"));
            // The second argument is a string-to-variant map. count is read as a 64-bit value, and
            // count-visible must be true only for a positive count, so the 0 of sign-out hides it.
            const QVariantMap properties = qdbus_cast<QVariantMap>(arguments.value(1).value<QDBusArgument>());
            QCOMPARE(properties.value(QStringLiteral("count")).toLongLong(), sent.at(i));
            QCOMPARE(properties.value(QStringLiteral("count-visible")).toBool(), sent.at(i) > 0);
        }
    }

    // Image rules only; no bus is involved.
    void badgedIconDrawsOnlyAPositiveCount() {
        QImage base(64, 64, QImage::Format_ARGB32);
        base.fill(QColor(0x20, 0x40, 0x80));
        // The result is scaled to the requested size, 32×32 from a 64×64 base. A count of 0 and a
        // negative count both give the same plain image.
        const QImage plain = badgedIcon(base, 0, 32);
        QCOMPARE(plain.size(), QSize(32, 32));
        QCOMPARE(badgedIcon(base, -3, 32), plain);
        QVERIFY(badgedIcon(base, 7, 32) != plain);
        QVERIFY(badgedIcon(base, 7, 32) != badgedIcon(base, 100, 32)); // "99+" is wider than "7"
        // Network byte order: alpha first, then red, green, blue.
        const TrayPixmap pixmap = trayPixmap(base);
        // The solid opaque fill makes the first pixel alpha 0xff followed by the fill's own red,
        // green and blue.
        QCOMPARE(pixmap.bytes.left(4), QByteArray("\xff\x20\x40\x80", 4));
    }
};

TOLLVANE_TEST_MAIN(TestApplicationBadge)
#include "tst_application_badge.moc"
