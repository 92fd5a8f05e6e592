#pragma once

// Development builds only: this file is compiled when TOLLVANE_DEVELOPMENT is on, never in a
// release build.

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QQuickItem;
class QQuickWindow;

namespace tollvane::host {

inline constexpr char AUTOMATION_SOCKET_VARIABLE[] = "TOLLVANE_AUTOMATION_SOCKET";

// A local socket through which end-to-end tests drive the main window the way a user would. It
// listens only when TOLLVANE_AUTOMATION_SOCKET names a socket, and the socket is open to this user
// only.
//
// One JSON object per line in, one per line out (the request's "id" is echoed). Items are found by
// their objectName (the automation id) among the visible items of the window:
//   {"cmd":"find","target":ID,"props":[NAME...]} -> {"exists","visible","enabled","props":{...}}
//   {"cmd":"set","target":ID,"property":NAME,"value":V}
//   {"cmd":"click","target":ID}   a press and release at the item's centre, through the window;
//                                 an item out of sight is scrolled into view instead and the
//                                 answer says {"ok":false,"scrolled":true}: press again
//   {"cmd":"key","key":"Down"|"Return"|"a"|..., "modifiers":["shift","ctrl","alt","meta"]}
// Failures answer {"ok":false,"error":TEXT}; waiting is the client's business (poll with find).
class AutomationChannel : public QObject {
    Q_OBJECT
public:
    explicit AutomationChannel(QQuickWindow* window, QObject* parent = nullptr);
    ~AutomationChannel() override;

    // The channel of TOLLVANE_AUTOMATION_SOCKET, listening; none when the variable is unset or the
    // socket cannot be opened (reported on stderr).
    static std::unique_ptr<AutomationChannel> fromEnvironment(QQuickWindow* window);

    bool listen(const QString& name);
    QJsonObject handle(const QJsonObject& command);

private:
    void serve(QLocalSocket* socket);
    QQuickItem* findItem(const QString& id, bool visibleOnly) const;
    QJsonObject find(const QJsonObject& command) const;
    QJsonObject set(const QJsonObject& command);
    QJsonObject click(const QJsonObject& command);
    QJsonObject key(const QJsonObject& command);

    QPointer<QQuickWindow> m_window;
    std::unique_ptr<QLocalServer> m_server;
    ulong m_eventTime = 0;
};

} // namespace tollvane::host
