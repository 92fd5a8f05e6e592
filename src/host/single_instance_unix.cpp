// Single instance on Linux and other Unix systems: a lock file marks the primary, a local socket
// in the user's runtime folder carries later starts' command lines to it.
#include "single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

namespace tollvane::host {

namespace {

constexpr char ACK = '\x06';

QString runtimeFolder() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

// Reads one framed hand-over (32-bit big-endian length, then the payload) from a later start.
class Receiver final : public QObject {
public:
    Receiver(QLocalSocket* socket, std::function<void(const QByteArray&)> deliver)
        : QObject(socket)
        , m_socket(socket)
        , m_deliver(std::move(deliver)) {
        connect(socket, &QLocalSocket::readyRead, this, &Receiver::read);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that stalls is dropped rather than held open.
        QTimer::singleShot(SECOND_START_SEND_TIMEOUT_MS, socket, [socket] { socket->abort(); });
        read();
    }

private:
    void read() {
        m_buffer.append(m_socket->readAll());
        if (m_expected < 0 && m_buffer.size() >= 4) {
            const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
            if (length > static_cast<quint32>(SECOND_START_MAX_PAYLOAD_BYTES)) {
                m_socket->abort();
                return;
            }
            m_expected = static_cast<qsizetype>(length);
            m_buffer.remove(0, 4);
        }
        if (m_expected < 0 || m_buffer.size() < m_expected)
            return;
        const QByteArray payload = m_buffer.left(m_expected);
        m_expected = -2; // done; ignore anything after the frame
        m_buffer.clear();
        m_socket->write(&ACK, 1);
        m_socket->flush();
        m_socket->disconnectFromServer();
        m_deliver(payload);
    }

    QLocalSocket* m_socket;
    std::function<void(const QByteArray&)> m_deliver;
    QByteArray m_buffer;
    qsizetype m_expected = -1;
};

class UnixSingleInstance final : public SingleInstance {
public:
    explicit UnixSingleInstance(const QString& identifier)
        : m_lockPath(QDir(runtimeFolder()).filePath(identifier + QStringLiteral("-sim.lock")))
        , m_socketPath(QDir(runtimeFolder()).filePath(identifier + QStringLiteral("-siw"))) {}

    Role start(const SecondStart& start) override {
        m_lock = std::make_unique<QLockFile>(m_lockPath);
        // Age never makes a lock stale; a lock whose owner process is gone is taken over.
        m_lock->setStaleLockTime(0);
        if (m_lock->tryLock(0)) {
            listen();
            return Role::Primary;
        }
        m_lock.reset();
        return forward(start);
    }

private:
    void listen() {
        // A socket left by a primary that died is ours to replace: we hold the lock now.
        QLocalServer::removeServer(m_socketPath);
        m_server = std::make_unique<QLocalServer>();
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server->listen(m_socketPath)) {
            qWarning("single_instance could not listen for later starts: %s",
                     qPrintable(m_server->errorString()));
            return;
        }
        connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = m_server->nextPendingConnection()) {
                QPointer<UnixSingleInstance> self(this);
                new Receiver(socket, [self](const QByteArray& payload) {
                    if (self)
                        emit self->secondStarted(decodeSecondStart(payload));
                });
            }
        });
    }

    Role forward(const SecondStart& start) {
        QLocalSocket socket;
        bool connected = false;
        for (int attempt = 0; attempt < SECOND_START_FIND_ATTEMPTS && !connected; ++attempt) {
            socket.connectToServer(m_socketPath);
            connected = socket.waitForConnected(SECOND_START_FIND_INTERVAL_MS);
            if (!connected) {
                socket.abort();
                QThread::msleep(SECOND_START_FIND_INTERVAL_MS);
            }
        }
        if (!connected) {
            qWarning("%s", SECOND_START_NOT_FOUND_LOG);
            return Role::Unreachable;
        }

        const QByteArray payload = encodeSecondStart(start);
        if (payload.size() > SECOND_START_MAX_PAYLOAD_BYTES) {
            qWarning("single_instance could not hand the command line to the existing instance: too large");
            return Role::Unreachable;
        }
        QByteArray frame(4, '\0');
        qToBigEndian<quint32>(static_cast<quint32>(payload.size()), frame.data());
        frame.append(payload);
        socket.write(frame);

        QDeadlineTimer deadline(SECOND_START_SEND_TIMEOUT_MS);
        while (socket.bytesToWrite() > 0 && !deadline.hasExpired()) {
            if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
                break;
        }
        bool acknowledged = false;
        while (!acknowledged && !deadline.hasExpired()) {
            if (socket.bytesAvailable() == 0 &&
                !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                break;
            acknowledged = socket.read(1) == QByteArray(1, ACK);
        }
        if (!acknowledged) {
            qWarning("single_instance could not hand the command line to the existing instance: %s",
                     qPrintable(socket.errorString()));
            return Role::Unreachable;
        }
        return Role::Forwarded;
    }

    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace

std::unique_ptr<SingleInstance> SingleInstance::create(const QString& identifier) {
    return std::make_unique<UnixSingleInstance>(identifier);
}

} // namespace tollvane::host
