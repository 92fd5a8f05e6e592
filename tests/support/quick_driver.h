#pragma once

// Drives a real Qt Quick window from a test the way a user would: items are found by automation id
// (objectName) among the visible ones, pressed with the mouse at their centre, typed into with key
// events. With TOLLVANE_SCREENSHOT_DIR set, screenshots are saved there.

#include <QDeadlineTimer>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace quick_driver {

// The visible item of that automation id, searched through the drawn tree (delegates and the
// overlay of popups included).
inline QQuickItem* findVisible(QQuickItem* root, const QString& id) {
    if (!root->isVisible())
        return nullptr;
    if (root->objectName() == id)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findVisible(child, id))
            return found;
    }
    return nullptr;
}

inline QQuickItem* find(QQuickWindow* window, const QString& id) {
    return findVisible(window->contentItem(), id);
}

// The item once it is shown with a size, or null after the timeout.
inline QQuickItem* waitFor(QQuickWindow* window, const QString& id, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (QQuickItem* item = find(window, id); item && item->width() > 0)
            return item;
        QTest::qWait(20);
    }
    return nullptr;
}

// Presses the item's centre once it is shown, enabled and inside the window. False when it never was.
inline bool click(QQuickWindow* window, const QString& id, int timeoutMs = 10000) {
    QQuickItem* item = waitFor(window, id, timeoutMs);
    if (!item)
        return false;
    // An item can exist before its layout has the window's size (a freshly shown window lays out
    // at its first size for a frame or two): wait until its centre is inside the window too.
    // The item may also go while this waits (a delegate the view let go).
    const QPointer<QQuickItem> alive(item);
    const auto centre = [&] { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); };
    const auto clickable = [&] {
        if (!alive)
            return false;
        const QPointF c = centre();
        return item->isEnabled() && c.x() >= 0 && c.y() >= 0 && c.x() < window->width() &&
               c.y() < window->height();
    };
    QDeadlineTimer deadline(timeoutMs);
    while (!clickable() && !deadline.hasExpired())
        QTest::qWait(20);
    if (!clickable())
        return false;
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre().toPoint());
    return true;
}

// Focuses the field and types the text key by key. False when the field never showed or its text
// is not the typed text afterwards.
inline bool type(QQuickWindow* window, const QString& id, const QString& text) {
    QQuickItem* item = waitFor(window, id);
    if (!item)
        return false;
    item->forceActiveFocus();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, c.toLatin1(), Qt::NoModifier);
    return item->property("text").toString() == text;
}

// A property of the visible item as text (empty when it is not shown).
inline QString textOf(QQuickWindow* window, const QString& id, const char* property = "text") {
    QQuickItem* item = find(window, id);
    return item ? item->property(property).toString() : QString();
}

// Saves the window as <TOLLVANE_SCREENSHOT_DIR>/<fileName> once pending frames are drawn.
inline void screenshot(QQuickWindow* window, const QString& fileName, int settleMs = 200) {
    const QString dir = qEnvironmentVariable("TOLLVANE_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTest::qWait(settleMs);
    window->grabWindow().save(dir + QLatin1Char('/') + fileName);
}

} // namespace quick_driver
