// tollvane-gallery [--light|--dark] [--size WxH] [--screenshot FILE]
#include "key_value_store.h"
#include "theme_controller.h"
#include "ui_setup.h"

#include <QCommandLineParser>
#include <QCoroTask>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Tollvane_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tollvane_GalleryPlugin)

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("light"), QStringLiteral("Light palette")});
    parser.addOption({QStringLiteral("dark"), QStringLiteral("Dark palette")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size"), QStringLiteral("WxH"),
                      QStringLiteral("1280x900")});
    parser.addOption(
        {QStringLiteral("screenshot"), QStringLiteral("Save a screenshot and quit"), QStringLiteral("file")});
    parser.process(app);

    tollvane::ui::installFonts();
    tollvane::core::MemoryKeyValueStore store;
    tollvane::ui::FixedSystemAppearance appearance(tollvane::ui::ColorScheme::Unknown, true);
    tollvane::ui::ThemeController theme(store, &appearance);
    tollvane::ui::ThemeController::setInstance(&theme);
    QCoro::waitFor(theme.load());
    if (parser.isSet(QStringLiteral("light")))
        theme.setPreference(tollvane::ui::ThemePreference::Light);
    if (parser.isSet(QStringLiteral("dark")))
        theme.setPreference(tollvane::ui::ThemePreference::Dark);

    QQmlApplicationEngine engine;
    tollvane::ui::prepareEngine(engine);
    engine.load(QUrl(QStringLiteral("qrc:/Tollvane/Gallery/GalleryWindow.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    if (size.size() == 2)
        window->resize(size[0].toInt(), size[1].toInt());

    const QString shot = parser.value(QStringLiteral("screenshot"));
    if (!shot.isEmpty()) {
        QTimer::singleShot(1200, window, [window, shot] {
            const bool saved = window->grabWindow().save(shot);
            QCoreApplication::exit(saved ? 0 : 2);
        });
    }
    return app.exec();
}
