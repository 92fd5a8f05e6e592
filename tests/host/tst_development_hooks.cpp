// The development build's hooks: the API origin taken from the environment, and the automation
// channel's commands against a small window.
#include <test_main.h>

#include "automation_channel.h"
#include "development_api_url.h"

#include <api_config.h>

#include <QJsonArray>
#include <QLocalSocket>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

using tollvane::host::AutomationChannel;

namespace {

// The window's QML. The focused Item logs each key as key:modifiers:text. Alongside it sit a text
// field, a click-counting button at 150,100, a hidden item, an item inside a hidden parent, a
// disabled item, and a Flickable whose 1000-high content puts a clickable rectangle at y 900,
// below its 200-high view.
const char WINDOW[] =
    "import QtQuick\n"
    "Window {\n"
    "    width: 300; height: 200; visible: true\n"
    "    property int clicks: 0\n"
    "    property string keys: \"\"\n"
    "    Item {\n"
    "        anchors.fill: parent\n"
    "        focus: true\n"
    "        Keys.onPressed: (event) => { keys += event.key + \":\" + event.modifiers + \":\" + event.text + "
    "\";\" }\n"
    "        TextInput { objectName: \"field\"; width: 100; height: 20 }\n"
    "        Rectangle {\n"
    "            objectName: \"button\"; x: 150; y: 100; width: 60; height: 40\n"
    "            MouseArea { anchors.fill: parent; onClicked: clicks++ }\n"
    "        }\n"
    "        Rectangle { objectName: \"hidden\"; visible: false; width: 10; height: 10 }\n"
    "        Item { visible: false; Rectangle { objectName: \"inside-hidden\"; width: 10; height: 10 } }\n"
    "        Rectangle { objectName: \"disabled\"; enabled: false; y: 150; width: 10; height: 10 }\n"
    "        Flickable {\n"
    "            objectName: \"scroller\"; x: 220; width: 80; height: 200; contentHeight: 1000\n"
    "            Rectangle {\n"
    "                objectName: \"below-the-fold\"; y: 900; width: 60; height: 40\n"
    "                MouseArea { anchors.fill: parent; onClicked: clicks++ }\n"
    "            }\n"
    "        }\n"
    "    }\n"
    "}\n";

} // namespace

// One window and one channel serve every test, so tests that count clicks reset the counter first.
class TestDevelopmentHooks : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<AutomationChannel> m_channel;

    // Calls the channel's handler directly, without the socket: a JSON command in, a JSON answer
    // out.
    QJsonObject run(const QJsonObject& command) { return m_channel->handle(command); }

private slots:
    void initTestCase() {
        QQmlComponent component(&m_engine);
        component.setData(WINDOW, QUrl());
        // A root object that is not a window gives null, and the component's error string explains
        // the failure.
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_channel = std::make_unique<AutomationChannel>(m_window.get());
    }

    // Only scheme, host and an optional port are accepted, and a trailing slash is dropped. A
    // path, query, user info, non-http scheme, missing host or missing scheme is refused, shown as
    // empty.
    void apiOriginRule_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("origin"); // empty: refused
        QTest::newRow("loopback port") << "http://127.0.0.1:18787"
                                       << "http://127.0.0.1:18787";
        QTest::newRow("trailing slash") << "http://127.0.0.1:18787/"
                                        << "http://127.0.0.1:18787";
        QTest::newRow("https") << "https://api.vesperline.example"
                               << "https://api.vesperline.example";
        QTest::newRow("a path") << "http://127.0.0.1:18787/v1"
                                << "";
        QTest::newRow("a query") << "http://127.0.0.1:18787?x=1"
                                 << "";
        QTest::newRow("user info") << "http://me:pw@127.0.0.1:18787"
                                   << "";
        QTest::newRow("other scheme") << "file:///etc/passwd"
                                      << "";
        QTest::newRow("no host") << "http://"
                                 << "";
        QTest::newRow("not a URL") << "127.0.0.1:18787"
                                   << "";
    }

    void apiOriginRule() {
        // Builds that pin the API host ignore the environment, so the rule is not tested there.
        if (tollvane::client::isApiHostLockEnabled())
            QSKIP("this build pins the API host");
        QFETCH(QString, value);
        QFETCH(QString, origin);
        // value_or turns a refusal into an empty string, matching the column.
        QCOMPARE(tollvane::host::acceptedApiOrigin(value).value_or(QString()), origin);
    }

    // A limit in milliseconds read from text: surrounding spaces are trimmed and 100 and 2000 are
    // taken. 99, 30001 and values with units are refused.
    void requestLimitRule_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("limitMs"); // 0: not taken
        QTest::newRow("two seconds") << "2000" << 2000;
        QTest::newRow("bounds") << " 100 " << 100;
        QTest::newRow("above the normal limit") << "30001" << 0;
        QTest::newRow("too short to answer at all") << "99" << 0;
        QTest::newRow("not a number") << "2s" << 0;
    }

    void requestLimitRule() {
        QFETCH(QString, value);
        QFETCH(int, limitMs);
        const auto limit = tollvane::host::developmentRequestLimit(value);
        // A refused value counts as 0.
        QCOMPARE(limit ? int(limit->count()) : 0, limitMs);
    }

    // exists means an item with that objectName is in the tree; visible also needs every ancestor
    // to be visible.
    void findsVisibleItemsOnly_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("visible");
        QTest::newRow("shown") << "button" << true << true;
        QTest::newRow("hidden") << "hidden" << true << false;
        QTest::newRow("inside a hidden item") << "inside-hidden" << true << false;
        QTest::newRow("unknown") << "nothing" << false << false;
    }

    void findsVisibleItemsOnly() {
        QFETCH(QString, id);
        QFETCH(bool, exists);
        QFETCH(bool, visible);
        // Also asks for width. Visible rectangles here are 60 wide, and hidden or unknown items
        // return no width, which reads as 0.
        const QJsonObject answer = run({{"cmd", "find"}, {"target", id}, {"props", QJsonArray{"width"}}});
        // ok stays true even for an unknown target; exists is what reports that the item is
        // absent.
        QCOMPARE(answer.value("ok").toBool(), true);
        QCOMPARE(answer.value("exists").toBool(), exists);
        QCOMPARE(answer.value("visible").toBool(), visible);
        QCOMPARE(answer.value("props").toObject().value("width").toDouble(), visible ? 60.0 : 0.0);
        // Hidden items take no commands.
        QCOMPARE(run({{"cmd", "click"}, {"target", id}}).value("ok").toBool(), visible);
    }

    void setsClicksAndTypes() {
        // set writes a QML property by name, while an unknown property name gives ok false.
        QVERIFY(
            run({{"cmd", "set"}, {"target", "field"}, {"property", "text"}, {"value", "pat@oidc.example"}})
                .value("ok")
                .toBool());
        QCOMPARE(m_window->findChild<QQuickItem*>("field")->property("text").toString(),
                 QStringLiteral("pat@oidc.example"));
        QVERIFY(!run({{"cmd", "set"}, {"target", "field"}, {"property", "noSuchProperty"}, {"value", 1}})
                     .value("ok")
                     .toBool());

        // Two clicks in a row are two clicks, and a disabled item refuses them.
        m_window->setProperty("clicks", 0);
        QVERIFY(run({{"cmd", "click"}, {"target", "button"}}).value("ok").toBool());
        QVERIFY(run({{"cmd", "click"}, {"target", "button"}}).value("ok").toBool());
        QCOMPARE(m_window->property("clicks").toInt(), 2);
        QVERIFY(!run({{"cmd", "click"}, {"target", "disabled"}}).value("ok").toBool());

        // Out of sight: scrolled into view and nothing pressed; pressed once the view is at rest.
        m_window->setProperty("clicks", 0);
        // The rectangle spans y 900 to 940. Scrolling the 200-high view to contentY 740 brings its
        // bottom edge level with the view's bottom, since 940 − 200 = 740.
        const QJsonObject scrolled = run({{"cmd", "click"}, {"target", "below-the-fold"}});
        QVERIFY(!scrolled.value("ok").toBool());
        QVERIFY(scrolled.value("scrolled").toBool());
        QCOMPARE(m_window->findChild<QQuickItem*>("scroller")->property("contentY").toReal(), 740.0);
        QCOMPARE(m_window->property("clicks").toInt(), 0);
        // Waits for the view to come to rest; only then does the click land, exactly once.
        QTest::qWait(500);
        const QJsonObject pressed = run({{"cmd", "click"}, {"target", "below-the-fold"}});
        QVERIFY(pressed.value("ok").toBool());
        QVERIFY(!pressed.value("scrolled").toBool());
        QCOMPARE(m_window->property("clicks").toInt(), 1);

        // Focuses the first child of the content item, the Item that logs keys, so key commands
        // reach its handler.
        m_window->contentItem()->childItems().constFirst()->forceActiveFocus();
        QVERIFY(run({{"cmd", "key"}, {"key", "Down"}}).value("ok").toBool());
        QVERIFY(run({{"cmd", "key"}, {"key", "a"}}).value("ok").toBool());
        QVERIFY(run({{"cmd", "key"}, {"key", "A"}, {"modifiers", QJsonArray{"shift"}}}).value("ok").toBool());
        QVERIFY(!run({{"cmd", "key"}, {"key", "NoSuchKey"}}).value("ok").toBool());
        // Down has no text, a is sent without modifiers, and A with Shift; each entry is
        // key:modifiers:text.
        QCOMPARE(m_window->property("keys").toString(), QStringLiteral("%1:0:;%2:0:a;%2:%3:A;")
                                                            .arg(int(Qt::Key_Down))
                                                            .arg(int(Qt::Key_A))
                                                            .arg(int(Qt::ShiftModifier)));
        // An unknown command is refused.
        QVERIFY(!run({{"cmd", "erase"}}).value("ok").toBool());
    }

    void socketIsForThisUserAndSurvivesGarbage() {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("automation"));
        AutomationChannel channel(m_window.get());
        QVERIFY(channel.listen(name));
        // No group or other permission bits may be set on the socket file, leaving access to its
        // owner only.
        QCOMPARE(QFile::permissions(name) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                             QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());

        QLocalSocket client;
        client.connectToServer(name);
        QVERIFY(client.waitForConnected(2000));
        // The unreadable line gets an ok false answer while the connection stays open. The next
        // line's answer echoes its id of 7.
        client.write("not json\n{\"cmd\":\"find\",\"target\":\"button\",\"id\":7}\n");
        QStringList lines;
        // Each poll drains every complete line, and QTRY repeats this until two answers have
        // arrived.
        QTRY_VERIFY([&] {
            while (client.canReadLine())
                lines.append(QString::fromUtf8(client.readLine()).trimmed());
            return lines.size() >= 2;
        }());
        QVERIFY2(lines.at(0).contains(QLatin1String("\"ok\":false")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).contains(QLatin1String("\"id\":7")) &&
                     lines.at(1).contains(QLatin1String("\"visible\":true")),
                 qPrintable(lines.at(1)));

        // A line longer than any command ends the connection.
        client.write(QByteArray(70 * 1024, 'x'));
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    }

    // listen must refuse a path that holds an ordinary file and leave its contents untouched.
    void neverRemovesAFileThatIsNoSocket() {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("notes.txt"));
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();
        AutomationChannel channel(m_window.get());
        QVERIFY(!channel.listen(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
    }
};

TOLLVANE_TEST_MAIN(TestDevelopmentHooks)
#include "tst_development_hooks.moc"
