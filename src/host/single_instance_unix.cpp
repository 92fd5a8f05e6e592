// Single instance on Linux and other Unix systems: a lock file marks the primary, a local socket
// in the user's runtime folder carries later starts' command lines to it.
#include "single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace tollvane::host {

namespace {

constexpr char ACK = '\x06';

// Rounds of "take the lock, else hand over": a primary that is ending lets go of its lock while a
// later start tries to reach it, and that start then becomes the primary instead of exiting.
constexpr int HANDOVER_ROUNDS = 2;

// A real folder (not a link) owned by this user that no one else may enter.
bool isPrivateFolder(const QByteArray& path) {
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

QString privateRuntimeFolder(const QString& runtimeDir, const QString& tempDir) {
    if (!runtimeDir.isEmpty() && isPrivateFolder(QFile::encodeName(runtimeDir)))
        return runtimeDir;
    if (tempDir.isEmpty())
        return {};
    const QString base = QDir(tempDir).filePath(QStringLiteral("tollvane-%1").arg(::geteuid()));
    for (int attempt = 0; attempt < 10; ++attempt) {
        const QString candidate = attempt == 0 ? base : QStringLiteral("%1-%2").arg(base).arg(attempt);
        const QByteArray path = QFile::encodeName(candidate);
        if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
            continue;
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue; // another user's, or not a folder: never used
        if ((info.st_mode & 077) != 0)
            ::chmod(path.constData(), 0700); // ours, made looser by someone's umask
        if (isPrivateFolder(path))
            return candidate;
    }
    return {};
}

namespace {

QString runtimeFolder() {
    return privateRuntimeFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath());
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
    explicit UnixSingleInstance(const QString& identifier) {
        const QString folder = runtimeFolder();
        if (folder.isEmpty())
            return;
        m_lockPath = QDir(folder).filePath(identifier + QStringLiteral("-sim.lock"));
        m_socketPath = QDir(folder).filePath(identifier + QStringLiteral("-siw"));
    }

    Role start(const SecondStart& start) override {
        if (m_lockPath.isEmpty()) {
            // Better two windows than a start that someone else's folder swallows.
            qWarning("single_instance found no private runtime folder; this start runs on its own");
            return Role::Primary;
        }
        for (int round = 0; round < HANDOVER_ROUNDS; ++round) {
            m_lock = std::make_unique<QLockFile>(m_lockPath);
            // Age never makes a lock stale; a lock whose owner process is gone is taken over.
            m_lock->setStaleLockTime(0);
            if (m_lock->tryLock(0)) {
                listen();
                return Role::Primary;
            }
            m_lock.reset();
            if (forward(start) == Role::Forwarded)
                return Role::Forwarded;
        }
        return Role::Unreachable;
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
