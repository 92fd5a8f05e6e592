#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace tollvane::client {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One HTTP exchange as the client core hands it to a transport.
struct TransportRequest {
    TransportRequest() = default; // not an aggregate: see the note on RequestOptions
    QByteArray method = "GET";
    QString url;                    // absolute, already encoded
    HeaderList headers;             // sent in this order
    std::optional<QByteArray> body; // absent: no body at all
};

struct TransportResponse {
    int status = 0;
    bool ok = false; // status in 200..299
    QByteArray body;
};

// Performs one request. Yields the HTTP answer whatever its status; fails with TransportError when
// no answer was obtained. Never retries.
class ServiceTransport {
public:
    virtual ~ServiceTransport() = default;
    virtual QCoro::Task<TransportResponse> send(TransportRequest request) = 0;
};

} // namespace tollvane::client
