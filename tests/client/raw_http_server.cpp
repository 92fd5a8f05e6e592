#include "raw_http_server.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

QList<QByteArray> RawHttpServer::Request::headerNames() const {
    QList<QByteArray> names;
    for (const auto& header : headers) {
        names.append(header.first);
    }
    return names;
}

QList<QByteArray> RawHttpServer::Request::values(const QByteArray& name) const {
    QList<QByteArray> out;
    for (const auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            out.append(header.second);
        }
    }
    return out;
}

RawHttpServer::RawHttpServer(QObject* parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &RawHttpServer::onNewConnection);
}

quint16 RawHttpServer::start() {
    m_server.listen(QHostAddress::LocalHost, 0);
    return m_server.serverPort();
}

QString RawHttpServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void RawHttpServer::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void RawHttpServer::onReadyRead(QTcpSocket* socket) {
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    socket->setProperty("buffer", buffer);
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    Request request;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            contentLength = value.toLongLong();
            request.hasBody = true;
        }
    }
    if (buffer.size() < headerEnd + 4 + contentLength) {
        return; // wait for the rest of the body
    }
    request.body = buffer.mid(headerEnd + 4, contentLength);
    socket->setProperty("buffer", QByteArray());
    m_requests.append(request);

    const Reply reply = m_replies.isEmpty() ? Reply{} : m_replies.dequeue();
    switch (reply.mode) {
    case Reply::Mode::Hang:
        return;
    case Reply::Mode::Close:
        socket->abort();
        return;
    case Reply::Mode::Respond:
    case Reply::Mode::Trickle:
        break;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    for (const auto& [name, value] : reply.headers) {
        out += name + ": " + value + "\r\n";
    }
    if (reply.status != 204 && reply.status != 304 && reply.announceLength) {
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    }
    out += "Connection: close\r\n\r\n";
    if (reply.mode == Reply::Mode::Trickle) {
        socket->write(out);
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        connect(timer, &QTimer::timeout, socket, [socket, timer, sent, reply] {
            if (*sent >= reply.body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(reply.body.mid(*sent, reply.chunk));
            *sent += reply.chunk;
        });
        timer->start(reply.intervalMs);
        return;
    }
    if (reply.status != 204 && reply.status != 304) {
        out += reply.body;
    }
    socket->write(out);
    socket->disconnectFromHost();
}
