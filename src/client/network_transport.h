#pragma once

#include "service_transport.h"

#include <chrono>

class QNetworkAccessManager;

namespace tollvane::client {

// The default transport: Qt Network with the system CAs and proxy, HTTP/2 allowed, redirects
// followed only within the same origin (credentials never travel to another host), a transfer
// time-out and no retries. Requests still in flight when the transport is destroyed are aborted,
// so every awaiting coroutine resumes with a TransportError instead of hanging forever.
class NetworkTransport final : public ServiceTransport {
public:
    static constexpr std::chrono::milliseconds defaultTransferTimeout{30'000};

    explicit NetworkTransport(std::chrono::milliseconds transferTimeout = defaultTransferTimeout);
    ~NetworkTransport() override;

    NetworkTransport(const NetworkTransport&) = delete;
    NetworkTransport& operator=(const NetworkTransport&) = delete;

    QCoro::Task<TransportResponse> send(TransportRequest request) override;

private:
    QNetworkAccessManager* m_manager;
    std::chrono::milliseconds m_transferTimeout;
};

} // namespace tollvane::client
