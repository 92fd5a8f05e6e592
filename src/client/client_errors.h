#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace tollvane::client {

// Root of every failure the service client raises. The message is meant for the user: it never
// carries the bearer token, a password or a request body.
class ClientError : public std::exception {
public:
    explicit ClientError(QString message);

    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// The service answered with a status outside 200..299. The message is the body's `message`, or
// "HTTP <status>" when the body has no usable one.
class ServiceError : public ClientError {
public:
    ServiceError(int status, QString message);

    int status() const noexcept { return m_status; }

private:
    int m_status;
};

// The service answered 401: the session expired or was revoked.
class SessionUnauthorizedError : public ServiceError {
public:
    explicit SessionUnauthorizedError(QString message);
};

// No HTTP answer was obtained (connection refused, name resolution, TLS, time-out, cut connection).
// The message is the transport's own text.
class TransportError : public ClientError {
public:
    enum class Kind {
        Connect,   // the service could not be reached at all
        TimedOut,  // the whole request took longer than its time limit
        Canceled,  // the request was abandoned because its owner went away
        Other,     // the connection broke or the answer could not be read
        TooLarge,  // the answer's body is above the size limit; it was not read
        Tls,       // the secure connection was refused (certificate, handshake)
        ProxyAuth, // the proxy asked for credentials (407)
    };

    TransportError(Kind kind, QString message);

    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};

// A request was refused before anything was sent (an identifier that would change the request
// path, a header value with line breaks).
class InvalidRequestError : public ClientError {
public:
    using ClientError::ClientError;
};

// resolveVesperlineApiBaseUrl refused the configured API origin under the host lock.
class ApiHostLockError : public ClientError {
public:
    using ClientError::ClientError;
};

} // namespace tollvane::client
