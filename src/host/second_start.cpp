#include "second_start.h"

#include <QPointer>

namespace tollvane::host {

void restoreAndFocus(QWindow* window) {
    if (!window)
        return;
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    if (!window->isVisible())
        window->show();
    window->raise();
    window->requestActivate();
}

void connectSecondStarts(SingleInstance& instance, core::DeepLinks& links, QWindow* mainWindow) {
    QPointer<QWindow> window(mainWindow);
    QObject::connect(&instance, &SingleInstance::secondStarted, &links,
                     [&links, window](const SecondStart& start) {
                         links.handleForwardedCommandLine(start.arguments);
                         restoreAndFocus(window);
                     });
}

} // namespace tollvane::host
