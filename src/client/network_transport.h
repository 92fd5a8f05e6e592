#pragma once

#include "service_transport.h"

#include <chrono>

class QNetworkAccessManager;

namespace tollvane::client {

// The default transport: Qt Network with the system CAs and proxy, HTTP/2 allowed, redirects
// followed only within the same origin (credentials never travel to another host), a time limit
// on the whole request (connecting, sending and reading: a server that trickles its answer still
// runs out of time), a cap on the answer's size (a larger body is aborted, never read into memory)
// and no retries. Requests still in flight when the transport is destroyed are aborted, so every
// awaiting coroutine resumes with a TransportError instead of hanging forever.
class NetworkTransport final : public ServiceTransport {
public:
    static constexpr std::chrono::milliseconds defaultTransferTimeout{30'000};
    // Far above the largest feed the service sends (200 incidents).
    static constexpr qint64 defaultMaxBodyBytes = 16 * 1024 * 1024;

    explicit NetworkTransport(std::chrono::milliseconds transferTimeout = defaultTransferTimeout,
                              qint64 maxBodyBytes = defaultMaxBodyBytes);
    ~NetworkTransport() override;

    NetworkTransport(const NetworkTransport&) = delete;
    NetworkTransport& operator=(const NetworkTransport&) = delete;

    QCoro::Task<TransportResponse> send(TransportRequest request) override;

private:
    QNetworkAccessManager* m_manager;
    std::chrono::milliseconds m_transferTimeout;
    qint64 m_maxBodyBytes;
};

} // namespace tollvane::client
