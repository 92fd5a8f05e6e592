#include "client_errors.h"

#include <utility>

namespace tollvane::client {

ClientError::ClientError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

ServiceError::ServiceError(int status, QString message) : ClientError(std::move(message)), m_status(status) {}

SessionUnauthorizedError::SessionUnauthorizedError(QString message) : ServiceError(401, std::move(message)) {}

TransportError::TransportError(Kind kind, QString message) : ClientError(std::move(message)), m_kind(kind) {}

} // namespace tollvane::client
