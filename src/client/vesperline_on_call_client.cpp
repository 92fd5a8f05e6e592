#include "vesperline_on_call_client.h"

#include "network_transport.h"
#include "wire_format.h"

#include <QJsonObject>

#include <algorithm>

namespace tollvane::client {

struct VesperlineOnCallClient::State {
    std::optional<QString> sessionToken;
    std::optional<QString> orgId;
    std::function<void()> onUnauthorized;
    int suppressUnauthorizedCount = 0;
};

namespace {

const QByteArray kContentType = QByteArrayLiteral("Content-Type");
const QByteArray kUserAgent = QByteArrayLiteral("User-Agent");
const QByteArray kAuthorization = QByteArrayLiteral("Authorization");
const QByteArray kOrgHeader = QByteArrayLiteral("X-Vesperline-Org");

bool sameHeaderName(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value with a line break or NUL would smuggle extra header lines into the request.
bool isSafeHeaderValue(const QByteArray& value) {
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

// Keeps a secret out of a message that will be shown to the user.
QString redacted(QString message, const std::optional<QString>& secret) {
    if (secret && !secret->isEmpty()) {
        message.replace(*secret, QStringLiteral("[redacted]"));
    }
    return message;
}

} // namespace

VesperlineOnCallClient::VesperlineOnCallClient(QString baseUrl, std::shared_ptr<ServiceTransport> transport,
                                               QString userAgent)
    : m_state(std::make_shared<State>())
    , onUnauthorized(m_state->onUnauthorized)
    , m_baseUrl(std::move(baseUrl))
    , m_userAgent(std::move(userAgent))
    , m_transport(transport ? std::move(transport) : std::make_shared<NetworkTransport>()) {}

VesperlineOnCallClient::~VesperlineOnCallClient() = default;

void VesperlineOnCallClient::setSession(std::optional<QString> token) {
    m_state->sessionToken = std::move(token);
}

void VesperlineOnCallClient::setSession(std::optional<QString> token, std::optional<QString> orgId) {
    m_state->sessionToken = std::move(token);
    m_state->orgId = std::move(orgId);
}

void VesperlineOnCallClient::setOrgId(std::optional<QString> orgId) {
    m_state->orgId = std::move(orgId);
}

std::optional<QString> VesperlineOnCallClient::getOrgId() const {
    return m_state->orgId;
}

bool VesperlineOnCallClient::hasSession() const {
    return m_state->sessionToken && !m_state->sessionToken->isEmpty();
}

void VesperlineOnCallClient::setOnUnauthorized(std::function<void()> callback) {
    m_state->onUnauthorized = std::move(callback);
}

int VesperlineOnCallClient::suppressUnauthorizedCount() const {
    return m_state->suppressUnauthorizedCount;
}

QCoro::Task<std::optional<QJsonValue>> VesperlineOnCallClient::request(QString path, RequestOptions options) {
    // Everything used after the wait lives in the coroutine frame or in the shared state.
    const std::shared_ptr<State> state = m_state;
    const std::optional<QString> token =
        state->sessionToken && !state->sessionToken->isEmpty() ? state->sessionToken : std::nullopt;
    const std::optional<QString> orgId =
        state->orgId && !state->orgId->isEmpty() ? state->orgId : std::nullopt;

    TransportRequest wire;
    wire.method = options.method;
    wire.url = trimTrailingSlashes(m_baseUrl) + path;
    wire.headers.append({kContentType, QByteArrayLiteral("application/json")});
    wire.headers.append({kUserAgent, m_userAgent.toUtf8()});
    for (const auto& header : options.headers) {
        const bool replaced = (token && sameHeaderName(header.first, kAuthorization)) ||
                              (orgId && sameHeaderName(header.first, kOrgHeader));
        if (!replaced) {
            wire.headers.append(header);
        }
    }
    if (token) {
        wire.headers.append({kAuthorization, "Bearer " + token->toUtf8()});
    }
    if (orgId) {
        wire.headers.append({kOrgHeader, orgId->toUtf8()});
    }
    for (const auto& [name, value] : std::as_const(wire.headers)) {
        if (!isSafeHeaderValue(name) || !isSafeHeaderValue(value)) {
            throw InvalidRequestError(QStringLiteral("Refused to send a header with a line break"));
        }
    }
    if (options.body) {
        wire.body = toJsonText(*options.body);
    }

    const TransportResponse response = co_await m_transport->send(std::move(wire));

    if (response.status == 204) {
        co_return std::nullopt;
    }
    if (response.status >= 200 && response.status <= 299) {
        std::optional<QJsonValue> decoded = readJsonBody(response.body);
        if (!decoded) {
            // A cut-off or non-JSON answer is a failure, never an empty answer: a screen would
            // otherwise show "nothing here" in place of the rows it holds.
            throw TransportError(TransportError::Kind::Other,
                                 QStringLiteral("The service sent an answer that could not be read (HTTP %1)")
                                     .arg(response.status));
        }
        co_return std::move(*decoded);
    }
    const QJsonValue body = parseJsonBody(response.body);

    const QJsonValue messageValue = body.toObject().value(QLatin1String("message"));
    const QString message = messageValue.isString() ? redacted(messageValue.toString(), token) : QString();
    if (response.status == 401) {
        if (state->suppressUnauthorizedCount == 0 && state->onUnauthorized) {
            const std::function<void()> callback = state->onUnauthorized;
            callback();
        }
        throw SessionUnauthorizedError(message.isEmpty() ? QStringLiteral("Session expired") : message);
    }
    throw ServiceError(response.status,
                       message.isEmpty() ? QStringLiteral("HTTP %1").arg(response.status) : message);
}

QCoro::Task<bool> VesperlineOnCallClient::validateSession() {
    if (!hasSession()) {
        co_return false;
    }
    const std::shared_ptr<State> state = m_state;
    ++state->suppressUnauthorizedCount;
    bool valid = true;
    try {
        co_await getMe();
    } catch (const SessionUnauthorizedError&) {
        valid = false;
    } catch (...) {
        // Network trouble or a server error does not end a session: only a definite 401 does.
        valid = true;
    }
    state->suppressUnauthorizedCount = std::max(0, state->suppressUnauthorizedCount - 1);
    co_return valid;
}

} // namespace tollvane::client
