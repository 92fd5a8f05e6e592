#include "network_transport.h"

#include "client_errors.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <memory>

namespace tollvane::client {

namespace {

// Why the transport aborted a reply itself; Qt reports every abort as OperationCanceledError.
constexpr char kAbortReason[] = "tollvaneAbortReason";
enum class AbortReason { None, Owner, Deadline, TooLarge };

void abortFor(QNetworkReply* reply, AbortReason reason) {
    if (reply->isFinished())
        return;
    reply->setProperty(kAbortReason, static_cast<int>(reason));
    reply->abort();
}

AbortReason abortReason(const QNetworkReply* reply) {
    return static_cast<AbortReason>(reply->property(kAbortReason).toInt());
}

// A request body that can be read once. Qt silently sends a request again when the connection
// closes before any answer arrives; with a body it cannot rewind, it reports the failure instead,
// so an action (acknowledge, escalate, ...) never reaches the service twice from one call.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 size() const override { return m_data.size(); }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }
    bool atEnd() const override { return m_read >= m_data.size() && QIODevice::atEnd(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 count = std::min(maxSize, m_data.size() - m_read);
        std::memcpy(data, m_data.constData() + m_read, static_cast<size_t>(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

// The system's proxy settings, except for the local machine (the sandbox on loopback is never
// reached through a proxy).
class SystemProxyFactory final : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
            QHostAddress(host).isLoopback()) {
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        }
        return systemProxyForQuery(query);
    }
};

bool isIdempotent(const QByteArray& method) {
    return method == "GET" || method == "HEAD" || method == "DELETE" || method == "PUT";
}

struct DeleteLater {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

bool isConnectFailure(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::UnknownProxyError:
        return true;
    default:
        return false;
    }
}

// Errors that Qt also raises for a complete HTTP answer with a failing status (4xx, 5xx). Those are
// answers, not transport failures: the client core turns them into ServiceError.
bool isHttpStatusError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    const bool content = code >= 201 && code <= 299; // 4xx statuses
    const bool server = code >= 401 && code <= 499;  // 5xx statuses
    return error == QNetworkReply::NoError || content || server ||
           error == QNetworkReply::ProtocolInvalidOperationError; // 400
}

QString hostLabel(const QUrl& url) {
    // Host and port only: never the user-info part of a URL.
    const QString host = url.host();
    return url.port() >= 0 ? QStringLiteral("%1:%2").arg(host).arg(url.port()) : host;
}

QString megabytes(qint64 bytes) {
    return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

TransportError proxyAuthFailure() {
    return TransportError(TransportError::Kind::ProxyAuth,
                          QStringLiteral("The proxy server requires authentication (HTTP 407). Check the "
                                         "proxy settings of this computer or ask your administrator."));
}

TransportError transportFailure(QNetworkReply* reply, const QString& host, qint64 timeoutMs,
                                qint64 maxBodyBytes) {
    const auto error = reply->error();
    if (error == QNetworkReply::OperationCanceledError) {
        switch (abortReason(reply)) {
        case AbortReason::Owner:
            return TransportError(TransportError::Kind::Canceled,
                                  QStringLiteral("Request to %1 was canceled").arg(host));
        case AbortReason::TooLarge:
            return TransportError(TransportError::Kind::TooLarge,
                                  QStringLiteral("The answer from %1 is larger than %2 MB and was not read")
                                      .arg(host, megabytes(maxBodyBytes)));
        case AbortReason::Deadline:
        case AbortReason::None:
            break;
        }
        const qint64 seconds = (timeoutMs + 999) / 1000;
        return TransportError(
            TransportError::Kind::TimedOut,
            QStringLiteral("Timed out: no answer from %1 within %2 seconds").arg(host).arg(seconds));
    }
    if (error == QNetworkReply::ProxyAuthenticationRequiredError) {
        return proxyAuthFailure();
    }
    if (error == QNetworkReply::SslHandshakeFailedError) {
        return TransportError(
            TransportError::Kind::Tls,
            QStringLiteral("The secure connection to %1 was refused: %2. A proxy or security "
                           "software may be intercepting the connection.")
                .arg(host, reply->errorString()));
    }
    if (isConnectFailure(error)) {
        return TransportError(TransportError::Kind::Connect,
                              QStringLiteral("Failed to connect to %1: %2").arg(host, reply->errorString()));
    }
    return TransportError(TransportError::Kind::Other,
                          QStringLiteral("Connection to %1 failed: %2").arg(host, reply->errorString()));
}

} // namespace

NetworkTransport::NetworkTransport(std::chrono::milliseconds transferTimeout, qint64 maxBodyBytes)
    : m_manager(new QNetworkAccessManager)
    , m_transferTimeout(transferTimeout)
    , m_maxBodyBytes(maxBodyBytes) {
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    m_manager->setProxyFactory(new SystemProxyFactory); // owned by the manager
}

NetworkTransport::~NetworkTransport() {
    // A reply deleted before finished() never resumes the coroutine awaiting it, so finish every
    // reply first. abort() emits finished() synchronously; the resumed coroutines no longer touch
    // this object.
    QList<QPointer<QNetworkReply>> inFlight;
    for (QNetworkReply* reply : m_manager->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly)) {
        inFlight.append(reply);
    }
    for (const QPointer<QNetworkReply>& reply : inFlight) {
        if (reply) {
            abortFor(reply, AbortReason::Owner);
        }
    }
    delete m_manager;
}

QCoro::Task<TransportResponse> NetworkTransport::send(TransportRequest request) {
    const QUrl url = QUrl::fromEncoded(request.url.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) {
        throw TransportError(TransportError::Kind::Connect, QStringLiteral("Invalid API URL"));
    }

    QNetworkRequest networkRequest(url);
    for (const auto& [name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }
    networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = nullptr;
    if (isIdempotent(request.method)) {
        reply = request.body ? m_manager->sendCustomRequest(networkRequest, request.method, *request.body)
                             : m_manager->sendCustomRequest(networkRequest, request.method);
    } else {
        // POST and PATCH: never sent twice (see OneShotBody), even without a body.
        auto* body = new OneShotBody(request.body.value_or(QByteArray()));
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
        networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        reply = m_manager->sendCustomRequest(networkRequest, request.method, body);
        body->setParent(reply);
    }

    // Everything needed after the wait is copied now: the transport may be destroyed meanwhile.
    const QString host = hostLabel(url);
    const qint64 timeoutMs = m_transferTimeout.count();
    const qint64 maxBodyBytes = m_maxBodyBytes;

    // The time limit covers the whole request, not only silence: a server that sends a byte now and
    // then still runs out of time. The timer goes with the reply.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply] { abortFor(reply, AbortReason::Deadline); });
    deadline->start(m_transferTimeout);
    // An answer above the cap is aborted as soon as its announced length or its received bytes
    // show it, so at most the cap (and one network read) is ever held.
    const auto checkSize = [reply, maxBodyBytes](qint64 received) {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (received > maxBodyBytes || (announced.isValid() && announced.toLongLong() > maxBodyBytes)) {
            abortFor(reply, AbortReason::TooLarge);
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [checkSize] { checkSize(0); });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [checkSize](qint64 received, qint64) { checkSize(received); });

    co_await reply;

    std::unique_ptr<QNetworkReply, DeleteLater> owned(reply);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (abortReason(reply) != AbortReason::None || !status.isValid() || !isHttpStatusError(reply->error())) {
        throw transportFailure(reply, host, timeoutMs, maxBodyBytes);
    }
    if (status.toInt() == 407) {
        // A proxy's answer, not the service's.
        throw proxyAuthFailure();
    }

    TransportResponse response;
    response.status = status.toInt();
    response.ok = response.status >= 200 && response.status <= 299;
    response.body = reply->readAll();
    co_return response;
}

} // namespace tollvane::client
