// The shared components, loaded from the compiled module as views use them.
#include <test_main.h>

#include "key_value_store.h"
#include "theme_controller.h"
#include "ui_setup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Tollvane_UiPlugin)
#ifdef TOLLVANE_WITH_GALLERY
Q_IMPORT_QML_PLUGIN(Tollvane_GalleryPlugin)
#endif

using namespace tollvane;

namespace {

// Holds the warnings caught during one test function; init clears them and cleanup fails the row
// if any remain.
QStringList& capturedWarnings() {
    static QStringList list;
    return list;
}

// Debug and info messages are dropped, and anything from warning upward is kept. This handler
// replaces Qt's default one, so kept messages are not printed.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        capturedWarnings().append(message);
}

} // namespace

class TestUiComponents : public QObject {
    Q_OBJECT

    core::MemoryKeyValueStore m_store;
    // A fixed light system scheme, so the theme does not follow the machine's setting.
    ui::FixedSystemAppearance m_appearance{ui::ColorScheme::Light, true};
    std::unique_ptr<ui::ThemeController> m_theme;
    std::unique_ptr<QQmlEngine> m_engine;

    // Wraps the QML in the QtQuick and Tollvane.Ui imports and compiles it under a qrc URL. On
    // failure it logs the errors as a warning, which cleanup then reports, and returns null. The
    // caller owns the returned item.
    std::unique_ptr<QQuickItem> create(const QByteArray& qml) {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nimport Tollvane.Ui\n" + qml,
                          QUrl(QStringLiteral("qrc:/test/Inline.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object)
            qWarning() << component.errorString();
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem*>(object.release()));
    }

    // findChild searches all QObject descendants by objectName, not only direct visual children.
    static QQuickItem* child(QQuickItem* root, const QString& name) {
        return root->findChild<QQuickItem*>(name);
    }

private slots:
    void initTestCase() {
        ui::installFonts();
        m_theme = std::make_unique<ui::ThemeController>(m_store, &m_appearance);
        ui::ThemeController::setInstance(m_theme.get());
        // Blocks until the theme has loaded, before the engine is prepared and any component is
        // created.
        QCoro::waitFor(m_theme->load());
        m_engine = std::make_unique<QQmlEngine>();
        ui::prepareEngine(*m_engine);
        // Installed last; from here on every warning lands in capturedWarnings.
        qInstallMessageHandler(captureWarnings);
    }

    void init() { capturedWarnings().clear(); }

    // Any QML warning raised during the row fails it, even when its checks passed, with the
    // warnings as the message.
    void cleanup() {
        QVERIFY2(capturedWarnings().isEmpty(), qPrintable(capturedWarnings().join(QLatin1Char('\n'))));
    }

    void primaryButtonStates_data() {
        QTest::addColumn<QByteArray>("props");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("labelShown");
        QTest::newRow("ready") << QByteArray("label: \"Acknowledge\"") << true << 1.0 << true;
        // A disabled button shows at half opacity with its label; a loading one is disabled at
        // full opacity and hides the label.
        QTest::newRow("disabled") << QByteArray("label: \"Acknowledge\"; disabled: true") << false << 0.5
                                  << true;
        QTest::newRow("loading") << QByteArray("label: \"Acknowledge\"; loading: true") << false << 1.0
                                 << false;
    }

    void primaryButtonStates() {
        QFETCH(QByteArray, props);
        QFETCH(bool, enabled);
        QFETCH(double, opacity);
        QFETCH(bool, labelShown);
        auto item = create("PrimaryButton { objectName: \"btn-ack\"; " + props + " }");
        QVERIFY(item);
        QCOMPARE(item->isEnabled(), enabled);
        QCOMPARE(item->opacity(), opacity);
        QVERIFY(item->height() >= 44);
        bool sawLabel = false;
        // The label is found by its text among all descendants; when several match, the last one
        // decides.
        for (QQuickItem* descendant : item->findChildren<QQuickItem*>()) {
            if (descendant->property("text").toString() == QLatin1String("Acknowledge"))
                sawLabel = descendant->isVisible();
        }
        QCOMPARE(sawLabel, labelShown);
    }

    void pressableOnlyWhenAsked() {
        QQuickWindow window;
        window.resize(300, 200);
        // The plain chip adds 100 and the pressable one adds 1, so a total of exactly 1 shows that
        // only the pressable chip reacted.
        auto item = create("Item { width: 300; height: 200\n"
                           "  property int presses: 0\n"
                           "  Chip { objectName: \"plain\"; label: \"P1\"; onPress: parent.presses += 100 }\n"
                           "  Chip { objectName: \"filter\"; y: 60; label: \"All\"; pressable: true; "
                           "onPress: parent.presses++ }\n"
                           "}");
        QVERIFY(item);
        // Reparenting into the window's content item lets the synthesized clicks reach the chips;
        // the item is detached again before the function returns.
        item->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* plain = child(item.get(), QStringLiteral("plain"));
        auto* filter = child(item.get(), QStringLiteral("filter"));
        QVERIFY(filter->height() >= 38);
        // Each click lands 10 px inside the chip's top-left corner, in scene coordinates.
        QTest::mouseClick(&window, Qt::LeftButton, {}, plain->mapToScene(QPointF(10, 10)).toPoint());
        QTest::mouseClick(&window, Qt::LeftButton, {}, filter->mapToScene(QPointF(10, 10)).toPoint());
        QCOMPARE(item->property("presses").toInt(), 1);
        item->setParentItem(nullptr);
    }

    void statTileAccentBar_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QByteArray>("tone");
        QTest::addColumn<bool>("accented");
        // The bar is expected only for a non-zero value on a non-default tone: 0, "-" and the
        // default tone give none, while "3" and 1234 give one.
        QTest::newRow("zero") << QByteArray("0") << QByteArray("danger") << false;
        QTest::newRow("dash") << QByteArray("\"-\"") << QByteArray("danger") << false;
        QTest::newRow("text 3") << QByteArray("\"3\"") << QByteArray("warning") << true;
        QTest::newRow("number, default tone") << QByteArray("5") << QByteArray("default") << false;
        QTest::newRow("number") << QByteArray("1234") << QByteArray("primary") << true;
    }

    void statTileAccentBar() {
        QFETCH(QByteArray, value);
        QFETCH(QByteArray, tone);
        QFETCH(bool, accented);
        auto item = create("StatTile { width: 160; label: \"Firing\"; value: " + value + "; tone: \"" + tone +
                           "\" }");
        QVERIFY(item);
        QCOMPARE(item->property("accented").toBool(), accented);
        auto* bar = child(item.get(), QStringLiteral("stat-tile-accent-bar"));
        QVERIFY(bar);
        QCOMPARE(bar->isVisible(), accented);
        QVERIFY(item->height() >= 64);
    }

    void statGridColumnsFollowTheWidth() {
        auto item = create("StatGrid { width: 500; maxColumns: 3\n"
                           "  StatTile { label: \"a\"; value: 1 } StatTile { label: \"b\"; value: 2 } "
                           "StatTile { label: \"c\"; value: 3 }\n"
                           "}");
        QVERIFY(item);
        // Outside a window the grid's own width stands in for the window's.
        QCOMPARE(item->property("columns").toInt(), 3);
        // The tiles are children of the grid's first child item, not of the grid itself.
        const auto tiles = item->childItems().constFirst()->childItems();
        QCOMPARE(tiles.size(), 3);
        // At 500 wide with three columns, the first tile starts at 0, the last ends at 500, and
        // both sit on the same row.
        QCOMPARE(tiles[0]->x(), 0.0);
        QCOMPARE(tiles[2]->x() + tiles[2]->width(), 500.0);
        QCOMPARE(tiles[0]->y(), tiles[2]->y());
    }

    void errorBannerRetry() {
        auto item =
            create("ErrorBanner { width: 400; message: \"Could not reach the service.\"; retryable: true\n"
                   "  property int retries: 0; onRetry: retries++ }");
        QVERIFY(item);
        QQuickItem* retry = nullptr;
        for (QQuickItem* descendant : item->findChildren<QQuickItem*>()) {
            if (descendant->property("text").toString() == QLatin1String("Retry"))
                retry = descendant->parentItem();
        }
        QVERIFY(retry);
        QVERIFY(retry->height() >= 44);
        // Emits clicked directly instead of sending a mouse event, since this item is not in a
        // window.
        QMetaObject::invokeMethod(retry, "clicked");
        QCOMPARE(item->property("retries").toInt(), 1);
    }

    void screenContentWidth_data() {
        QTest::addColumn<QByteArray>("props");
        QTest::addColumn<double>("contentWidth");
        // Expected widths: 1300 and 1000 are capped at 1120 and 920; 500 minus 32 of padding gives
        // 468; full bleed while scrolling keeps the 32 but drops the cap (1268); full bleed
        // without scrolling uses all 1300.
        QTest::newRow("expanded tier caps at 1120") << QByteArray("width: 1300") << 1120.0;
        QTest::newRow("regular tier caps at 920") << QByteArray("width: 1000") << 920.0;
        QTest::newRow("phone tier: padding only") << QByteArray("width: 500") << 468.0;
        QTest::newRow("full bleed, scrolling: padding, no cap")
            << QByteArray("width: 1300; fullBleed: true") << 1268.0;
        QTest::newRow("full bleed, fixed: whole width")
            << QByteArray("width: 1300; fullBleed: true; scroll: false") << 1300.0;
    }

    void screenContentWidth() {
        QFETCH(QByteArray, props);
        QFETCH(double, contentWidth);
        auto item =
            create("import QtQuick.Layouts\nScreen { height: 600; " + props +
                   "\n  Item { objectName: \"probe\"; Layout.fillWidth: true; implicitHeight: 10 } }");
        QVERIFY(item);
        QCOMPARE(child(item.get(), QStringLiteral("probe"))->width(), contentWidth);
    }

    void viewsReachNoNetwork() {
        // A local server the view is pointed at: no request may ever arrive.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // The URL uses the port the server actually got, so any request would show up there as a
        // pending connection.
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/image.png";
        auto item = create("Image { source: \"" + url + "\" }");
        QVERIFY(item);
        // Waits up to 5 s for the load to fail, then 200 ms more in case a connection arrives
        // late.
        QTRY_COMPARE_WITH_TIMEOUT(item->property("status").toInt(), 3 /* Image.Error */, 5000);
        QTest::qWait(200);
        QVERIFY(!server.hasPendingConnections());
        capturedWarnings().clear(); // the refused load is reported as a warning, which is the point
    }

#ifdef TOLLVANE_WITH_GALLERY
    // Every component in every variant, in both palettes, without a single QML warning.
    void galleryLoadsInBothPalettes_data() {
        QTest::addColumn<QString>("preference");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }

    void galleryLoadsInBothPalettes() {
        QFETCH(QString, preference);
        // The preference is set before the gallery is created; the last check confirms that the
        // theme followed it.
        m_theme->setPreference(preference);
        auto item = create("import Tollvane.Gallery\nGallery { width: 1024; height: 3000 }");
        QVERIFY(item);
        QVERIFY(child(item.get(), QStringLiteral("gallery-loading")));
        QCOMPARE(m_theme->isDark(), preference == QLatin1String("dark"));
    }
#endif
};

// Registered as a Gui test, so it runs under a QGuiApplication with the test's name as the
// application name.
TOLLVANE_TEST_MAIN(TestUiComponents)
#include "tst_ui_components.moc"
