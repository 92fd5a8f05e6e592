// The desktop facilities' own rules: where the main window opens again, and the autostart entry.
#include <test_main.h>

#include "login_item_host.h"
#include "window_placement.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tollvane;

class TestDesktopPlatform : public QObject {
    Q_OBJECT

private slots:
    // Where the main window opens, from what the last run saved and the screens there are now.
    void windowPlacement_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QList<QRect>>("screens");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<bool>("maximized");
        const QList<QRect> one{QRect(0, 0, 1920, 1040)};
        const QList<QRect> two{QRect(0, 0, 1920, 1040), QRect(1920, 0, 2560, 1400)};
        const QRect centred(320, 100, 1280, 840);
        QTest::newRow("first start: centred 1280x840") << "" << one << centred << false;
        QTest::newRow("saved on the screen")
            << "100,80,1400,900,0" << one << QRect(100, 80, 1400, 900) << false;
        QTest::newRow("saved maximised") << "100,80,1400,900,1" << one << QRect(100, 80, 1400, 900) << true;
        QTest::newRow("on the second screen")
            << "2200,200,1600,1000,0" << two << QRect(2200, 200, 1600, 1000) << false;
        QTest::newRow("second screen gone: centred on the primary")
            << "2200,200,1600,1000,1" << one << centred << false;
        QTest::newRow("title bar above every screen") << "100,-500,1400,900,0" << one << centred << false;
        QTest::newRow("smaller than the minimum: grown")
            << "10,10,300,200,0" << one << QRect(10, 10, 960, 640) << false;
        QTest::newRow("larger than its screen: shrunk")
            << "0,0,5000,3000,0" << one << QRect(0, 0, 1920, 1040) << false;
        QTest::newRow("unreadable text") << "100,80,wide,900,0" << one << centred << false;
        QTest::newRow("zero size") << "100,80,0,900,0" << one << centred << false;
    }

    void windowPlacement() {
        QFETCH(QString, saved);
        QFETCH(QList<QRect>, screens);
        QFETCH(QRect, geometry);
        QFETCH(bool, maximized);
        const auto parsed = host::parseWindowPlacement(saved);
        const host::WindowPlacement placed =
            host::placeWindow(parsed, screens, screens.first(), QSize(1280, 840), QSize(960, 640));
        QCOMPARE(placed.geometry, geometry);
        QCOMPARE(placed.maximized, maximized);
        // What is saved reads back as the same placement.
        if (parsed)
            QCOMPARE(host::parseWindowPlacement(host::windowPlacementText(*parsed)), parsed);
    }

#ifndef Q_OS_WIN
    // The autostart entry is written where the desktop looks, starts this program (its path quoted
    // as desktop entries quote), and goes again when turned off.
    void autostartEntryWrittenAndRemoved() {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        const QString dir = config.path() + QStringLiteral("/autostart");
        const QString program = config.path() + QStringLiteral("/my apps/tollvane$1");
        host::XdgLoginItem item(dir, QStringLiteral("app.tollvane.oncall"), program);
        QCOMPARE(item.filePath(), dir + QStringLiteral("/app.tollvane.oncall.desktop"));
        QVERIFY(!item.isEnabled());
        QVERIFY(item.setEnabled(false)); // nothing to remove is no failure

        QVERIFY(item.setEnabled(true));
        QVERIFY(item.isEnabled());
        QFile file(item.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\nExec=\"%1/my apps/tollvane\\\\$1\"\n").arg(config.path())),
                 qPrintable(text));
        file.close();

        // Turned off in the desktop's own settings: not a login item.
        QVERIFY(file.open(QIODevice::Append));
        file.write("Hidden=true\n");
        file.close();
        QVERIFY(!item.isEnabled());

        QVERIFY(item.setEnabled(false));
        QVERIFY(!QFile::exists(item.filePath()));
        QVERIFY(!item.isEnabled());
    }
#endif
};

TOLLVANE_TEST_GUILESS_MAIN(TestDesktopPlatform)
#include "tst_desktop_platform.moc"
