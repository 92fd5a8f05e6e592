#pragma once

#include <httplib.h>

#include <string>
#include <utility>
#include <vector>

using SSL_CTX = struct ssl_ctx_st;

namespace vsandbox {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// What the connection layer knows about the request being handled on this thread.
class ConnectionInfo {
public:
    virtual ~ConnectionInfo() = default;
    // Header lines of the current request, in the order they arrived on the wire.
    virtual HeaderList rawHeaders() const = 0;
    // Closes the connection without writing the response of the current request.
    virtual void dropConnection() = 0;
};

// The connection of the request handled on the calling thread, or nullptr outside a handler.
ConnectionInfo* currentConnection();

// cpp-httplib server that serves each connection through its own stream, so that the
// header order of every request is kept, a response can be dropped on purpose, and TLS
// can be served from a certificate and key file.
class HttpServer : public httplib::Server {
public:
    HttpServer() = default;
    ~HttpServer() override;

    // Loads a PEM certificate chain and key; throws std::runtime_error on failure.
    void enableTls(const std::string& certFile, const std::string& keyFile);
    bool tlsEnabled() const { return sslCtx_ != nullptr; }

private:
    bool process_and_close_socket(socket_t sock) override;
    bool waitForNextRequest(class WireStream& strm) const;

    SSL_CTX* sslCtx_ = nullptr;
};

} // namespace vsandbox
