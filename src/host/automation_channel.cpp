#include "automation_channel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace tollvane::host {

namespace {

constexpr qint64 MAX_LINE_BYTES = 64 * 1024;

QJsonObject failure(const QString& message) {
    return QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}};
}

bool shown(const QQuickItem* item) {
    return item->isVisible() && item->width() > 0 && item->height() > 0;
}

QQuickItem* search(QQuickItem* item, const QString& id, bool visibleOnly) {
    if (visibleOnly && !item->isVisible())
        return nullptr;
    if (item->objectName() == id && (!visibleOnly || shown(item)))
        return item;
    const auto children = item->childItems();
    for (QQuickItem* child : children)
        if (QQuickItem* found = search(child, id, visibleOnly))
            return found;
    return nullptr;
}

// Scrolls every flickable that holds the item until the item is inside it (its top first when it
// is taller), as a person scrolls before pressing something below the fold. True when anything
// moved.
bool bringIntoView(QQuickItem* item) {
    bool moved = false;
    for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        const QRectF area = item->mapRectToItem(view, QRectF(0, 0, item->width(), item->height()));
        qreal shift = 0;
        if (area.bottom() > view->height())
            shift = area.bottom() - view->height();
        if (area.top() - shift < 0)
            shift = area.top();
        if (shift != 0) {
            view->setProperty("contentY", view->property("contentY").toReal() + shift);
            moved = true;
        }
    }
    return moved;
}

QJsonValue toJson(const QVariant& value) {
    if (value.canConvert<QObject*>() && value.value<QObject*>())
        return value.value<QObject*>()->objectName();
    return QJsonValue::fromVariant(value);
}

Qt::KeyboardModifiers modifiersOf(const QJsonArray& names) {
    Qt::KeyboardModifiers modifiers;
    for (const QJsonValue& name : names) {
        const QString text = name.toString().toLower();
        if (text == QLatin1String("shift"))
            modifiers |= Qt::ShiftModifier;
        else if (text == QLatin1String("ctrl") || text == QLatin1String("control"))
            modifiers |= Qt::ControlModifier;
        else if (text == QLatin1String("alt"))
            modifiers |= Qt::AltModifier;
        else if (text == QLatin1String("meta"))
            modifiers |= Qt::MetaModifier;
    }
    return modifiers;
}

// A socket file left behind by a process that died is removed. Any other file of that name stays,
// and the channel does not open (listening would replace it).
bool clearSocketPath(const QString& name) {
#ifdef Q_OS_UNIX
    const QString path = QDir::isAbsolutePath(name) ? name : QDir::tempPath() + QLatin1Char('/') + name;
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return true;
    if (!S_ISSOCK(status.st_mode))
        return false;
    QLocalServer::removeServer(name);
#else
    Q_UNUSED(name);
#endif
    return true;
}

} // namespace

AutomationChannel::AutomationChannel(QQuickWindow* window, QObject* parent)
    : QObject(parent)
    , m_window(window) {}

AutomationChannel::~AutomationChannel() = default;

std::unique_ptr<AutomationChannel> AutomationChannel::fromEnvironment(QQuickWindow* window) {
    const QString name = qEnvironmentVariable(AUTOMATION_SOCKET_VARIABLE);
    if (name.isEmpty())
        return nullptr;
    auto channel = std::make_unique<AutomationChannel>(window);
    if (!channel->listen(name)) {
        std::fprintf(stderr, "automation: cannot listen on %s\n", qPrintable(name));
        return nullptr;
    }
    return channel;
}

bool AutomationChannel::listen(const QString& name) {
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!clearSocketPath(name) || !m_server->listen(name))
        return false;
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    });
    return true;
}

void AutomationChannel::serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        while (socket->canReadLine()) {
            const QByteArray line = socket->readLine(MAX_LINE_BYTES).trimmed();
            if (line.isEmpty())
                continue;
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            QJsonObject answer = document.isObject() ? handle(document.object())
                                                     : failure(QStringLiteral("not a JSON object"));
            if (document.isObject() && document.object().contains(QStringLiteral("id")))
                answer.insert(QStringLiteral("id"), document.object().value(QStringLiteral("id")));
            socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
        }
        if (socket->bytesAvailable() > MAX_LINE_BYTES)
            socket->abort(); // a line longer than any command
    });
}

QJsonObject AutomationChannel::handle(const QJsonObject& command) {
    if (!m_window)
        return failure(QStringLiteral("no window"));
    const QString name = command.value(QStringLiteral("cmd")).toString();
    if (name == QLatin1String("find"))
        return find(command);
    if (name == QLatin1String("set"))
        return set(command);
    if (name == QLatin1String("click"))
        return click(command);
    if (name == QLatin1String("key"))
        return key(command);
    return failure(QStringLiteral("unknown command"));
}

QQuickItem* AutomationChannel::findItem(const QString& id, bool visibleOnly) const {
    if (id.isEmpty())
        return nullptr;
    return search(m_window->contentItem(), id, visibleOnly);
}

QJsonObject AutomationChannel::find(const QJsonObject& command) const {
    const QString id = command.value(QStringLiteral("target")).toString();
    QQuickItem* item = findItem(id, true);
    const bool visible = item != nullptr;
    if (!item)
        item = findItem(id, false);
    QJsonObject answer{{QStringLiteral("ok"), true},
                       {QStringLiteral("exists"), item != nullptr},
                       {QStringLiteral("visible"), visible}};
    if (!visible)
        return answer; // hidden items answer nothing more
    answer.insert(QStringLiteral("enabled"), item->isEnabled());
    QJsonObject properties;
    for (const QJsonValue& property : command.value(QStringLiteral("props")).toArray()) {
        const QString propertyName = property.toString();
        properties.insert(propertyName, toJson(QQmlProperty::read(item, propertyName)));
    }
    answer.insert(QStringLiteral("props"), properties);
    return answer;
}

QJsonObject AutomationChannel::set(const QJsonObject& command) {
    const QString id = command.value(QStringLiteral("target")).toString();
    QQuickItem* item = findItem(id, true);
    if (!item)
        return failure(QStringLiteral("%1 is not shown").arg(id));
    QQmlProperty property(item, command.value(QStringLiteral("property")).toString());
    if (!property.isValid() || !property.isWritable())
        return failure(QStringLiteral("%1 has no writable property %2").arg(id, property.name()));
    if (!property.write(command.value(QStringLiteral("value")).toVariant()))
        return failure(QStringLiteral("%1 refused the value of %2").arg(id, property.name()));
    return QJsonObject{{QStringLiteral("ok"), true}};
}

QJsonObject AutomationChannel::click(const QJsonObject& command) {
    const QString id = command.value(QStringLiteral("target")).toString();
    QQuickItem* item = findItem(id, true);
    if (!item)
        return failure(QStringLiteral("%1 is not shown").arg(id));
    if (!item->isEnabled())
        return failure(QStringLiteral("%1 is disabled").arg(id));
    // A view that has just moved takes the next press as stopping it, as it does for a person: the
    // caller presses again once the view has come to rest.
    if (bringIntoView(item)) {
        QJsonObject answer = failure(QStringLiteral("%1 was scrolled into view; press again").arg(id));
        answer.insert(QStringLiteral("scrolled"), true);
        return answer;
    }
    const QPointF local = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QPointF global = m_window->mapToGlobal(local);
    // Far apart in time, so two clicks on one spot are never taken for a double click.
    const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
        m_eventTime += 1000;
        event.setTimestamp(m_eventTime);
        QCoreApplication::sendEvent(m_window, &event);
    };
    send(QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    return QJsonObject{{QStringLiteral("ok"), true}};
}

QJsonObject AutomationChannel::key(const QJsonObject& command) {
    const QString name = command.value(QStringLiteral("key")).toString();
    const QKeySequence sequence = QKeySequence::fromString(name, QKeySequence::PortableText);
    if (name.isEmpty() || sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return failure(QStringLiteral("unknown key %1").arg(name));
    const Qt::Key keyCode = sequence[0].key();
    const Qt::KeyboardModifiers modifiers =
        sequence[0].keyboardModifiers() | modifiersOf(command.value(QStringLiteral("modifiers")).toArray());
    QString text;
    if (name.size() == 1)
        text = name;
    else if (keyCode == Qt::Key_Return || keyCode == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (keyCode == Qt::Key_Space)
        text = QStringLiteral(" ");
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        text.clear();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, keyCode, modifiers, text);
        QCoreApplication::sendEvent(m_window, &event);
    }
    return QJsonObject{{QStringLiteral("ok"), true}};
}

} // namespace tollvane::host
