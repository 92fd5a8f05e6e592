#pragma once

// A tiny HTTP/1.1 responder on loopback for the wire tests: records every request exactly as it
// arrived (request target undecoded, headers in order) and answers from a queue of scripted replies.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QQueue>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

class RawHttpServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        // Trickle sends the head at once, then the body `chunk` bytes every `intervalMs`.
        enum class Mode { Respond, Hang, Close, Trickle };
        int status = 200;
        QByteArray body = "{}";
        QList<QPair<QByteArray, QByteArray>> headers; // besides Content-Length and Connection
        Mode mode = Mode::Respond;
        int intervalMs = 0;
        qsizetype chunk = 1;
        bool announceLength = true; // false: no Content-Length, the body ends when the connection does
    };

    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool hasBody = false; // a Content-Length header was sent

        QList<QByteArray> headerNames() const;
        QList<QByteArray> values(const QByteArray& name) const; // case-insensitive
    };

    explicit RawHttpServer(QObject* parent = nullptr);

    quint16 start();
    QString baseUrl() const;
    void enqueue(Reply reply) { m_replies.enqueue(std::move(reply)); }
    void enqueueJson(int status, QByteArray body) {
        enqueue(Reply{status, std::move(body), {}, Reply::Mode::Respond});
    }
    const QList<Request>& requests() const { return m_requests; }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);

    QTcpServer m_server;
    QQueue<Reply> m_replies;
    QList<Request> m_requests;
};
