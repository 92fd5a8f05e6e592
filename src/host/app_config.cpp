#include "app_config.h"

#include <tollvane/build_settings.h>

#include <QFile>
#include <QThread>
#include <stdexcept>

namespace tollvane::host {

AppConfig buildAppConfig() {
    AppConfig config{
        .productName = QString::fromUtf8(build::productName),
        .version = QString::fromUtf8(build::version),
        .identifier = QString::fromUtf8(build::identifier),
        .mainWindowLabel = QStringLiteral("main"),
        .mainWindowPage = QUrl(QStringLiteral("qrc:/Tollvane/App/Main.qml")),
        .mainWindowTitle = QStringLiteral("Tollvane \u2014 Vesperline On-Call"),
        .mainWindowSize = QSize(1280, 840),
        .mainWindowMinimumSize = QSize(960, 640),
        .windowIconPath = QStringLiteral(":/assets/app-icons/128x128.png"),
    };
    if (!QFile::exists(QLatin1Char(':') + config.mainWindowPage.path()))
        throw std::runtime_error("the main window's page is not compiled in");
    if (!QFile::exists(config.windowIconPath))
        throw std::runtime_error("the window icon is not compiled in");
    return config;
}

ConfigThreadResult runOnConfigThread(const std::function<void()>& build, unsigned stackBytes) {
    bool failed = false;
    QThread* thread = QThread::create([&] {
        try {
            build();
        } catch (...) {
            failed = true;
        }
    });
    thread->setStackSize(stackBytes);
    thread->start();
    // A thread that could not be created is neither running nor finished.
    if (!thread->isRunning() && !thread->isFinished()) {
        delete thread;
        return ConfigThreadResult::ThreadFailed;
    }
    thread->wait();
    delete thread;
    return failed ? ConfigThreadResult::BuildFailed : ConfigThreadResult::Built;
}

} // namespace tollvane::host
