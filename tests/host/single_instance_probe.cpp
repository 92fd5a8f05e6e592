// Runs the single-instance rule like the program does, around a bare window, and prints events:
// "primary", "second-start <n args>", "link <url>", "restored minimized=<0|1>".
#include "deep_links.h"
#include "second_start.h"
#include "single_instance.h"

#include <QDir>
#include <QGuiApplication>
#include <QWindow>
#include <cstdio>

using namespace tollvane;

namespace {
void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}
} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    auto instance = host::SingleInstance::create(QStringLiteral("probe.tollvane.oncall"));
    core::DeepLinks links;
    const auto role = instance->start({QDir::currentPath(), app.arguments()});
    if (role != host::SingleInstance::Role::Primary)
        return 0;
    links.readCommandLine(app.arguments());

    QWindow window;
    window.resize(320, 200);
    window.show();
    window.setWindowStates(Qt::WindowMinimized);

    QObject::connect(instance.get(), &host::SingleInstance::secondStarted, &app,
                     [](const host::SecondStart& start) {
                         say(QStringLiteral("second-start %1").arg(start.arguments.size()));
                     });
    QObject::connect(&links, &core::DeepLinks::linkReceived, &app,
                     [](const QString& link) { say(QStringLiteral("link ") + link); });
    host::connectSecondStarts(*instance, links, &window);
    QObject::connect(instance.get(), &host::SingleInstance::secondStarted, &app,
                     [&window](const host::SecondStart&) {
                         say(QStringLiteral("restored minimized=%1")
                                 .arg(window.windowStates() & Qt::WindowMinimized ? 1 : 0));
                     });
    say(QStringLiteral("primary"));
    return app.exec();
}
