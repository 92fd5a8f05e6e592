#include "ui_setup.h"

#include "icon_provider.h"

#include <navigation_model.h>

#include <QDirIterator>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QTimer>

namespace tollvane::ui {

namespace {

// A reply that fails at once: views may only use resources compiled into the program.
class RefusedReply final : public QNetworkReply {
public:
    RefusedReply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation, QObject* parent)
        : QNetworkReply(parent) {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        open(QIODevice::ReadOnly);
        setError(QNetworkReply::ContentAccessDenied,
                 QStringLiteral("Network access is not available to views"));
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(QNetworkReply::ContentAccessDenied);
            setFinished(true);
            emit finished();
        });
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

class NoNetworkAccessManager final : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice*) override {
        return new RefusedReply(request, op, this);
    }
};

class NoNetworkFactory final : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override { return new NoNetworkAccessManager(parent); }
};

} // namespace

void installFonts(FontSet set) {
    // An Inter installed on the system serves as well as the bundled faces and costs no parsing;
    // decided once, before any bundled face is added.
    static const bool systemHasInter = QFontDatabase::hasFamily(QStringLiteral("Inter"));
    const QString regular = QStringLiteral(":/assets/fonts/Inter-Regular.otf");
    if (set != FontSet::Remaining) {
        if (!systemHasInter)
            QFontDatabase::addApplicationFont(regular);
        QFont font(QStringLiteral("Inter"));
        font.setPixelSize(14);
        QGuiApplication::setFont(font);
    }
    if (set == FontSet::Essential || systemHasInter)
        return;
    QDirIterator fonts(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.otf"), QStringLiteral("*.ttf")});
    while (fonts.hasNext()) {
        const QString path = fonts.next();
        if (path != regular)
            QFontDatabase::addApplicationFont(path);
    }
}

void prepareEngine(QQmlEngine& engine) {
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(QStringLiteral("icon"), new IconProvider);
    static NoNetworkFactory factory;
    engine.setNetworkAccessManagerFactory(&factory);
}

void trimComponentsAfterNavigation(QQmlEngine& engine, core::NavigationModel& navigation, int delayMs) {
    auto* timer = new QTimer(&engine);
    timer->setSingleShot(true);
    timer->setInterval(delayMs);
    // What a left screen held is released in two steps: the script heap's collection lets go of the
    // screen's objects (some of them deleted later), then the types nobody uses any more are dropped.
    QObject::connect(timer, &QTimer::timeout, &engine, [&engine] {
        engine.collectGarbage();
        QTimer::singleShot(100, &engine, [&engine] { engine.trimComponentCache(); });
    });
    QObject::connect(&navigation, &core::NavigationModel::stackChanged, timer, [timer] { timer->start(); });
}

} // namespace tollvane::ui
