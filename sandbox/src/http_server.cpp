#include "http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace vsandbox {

namespace {

bool pollSocket(int sock, short events, int timeoutMs) {
    pollfd pfd{sock, events, 0};
    int r = 0;
    do {
        r = ::poll(&pfd, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (pfd.revents & (events | POLLHUP | POLLERR)) != 0;
}

void addressOf(const sockaddr_storage& addr, std::string& ip, int& port) {
    char buf[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
        ::inet_ntop(AF_INET, &a->sin_addr, buf, sizeof buf);
        port = ntohs(a->sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
        ::inet_ntop(AF_INET6, &a->sin6_addr, buf, sizeof buf);
        port = ntohs(a->sin6_port);
    }
    ip = buf;
}

HeaderList parseHeaderBlock(const std::string& raw) {
    HeaderList out;
    size_t pos = raw.find("\r\n"); // skip the request line
    while (pos != std::string::npos) {
        pos += 2;
        const size_t end = raw.find("\r\n", pos);
        if (end == std::string::npos || end == pos) {
            break;
        }
        const std::string line = raw.substr(pos, end - pos);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t v = colon + 1;
            while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) {
                ++v;
            }
            size_t e = line.size();
            while (e > v && (line[e - 1] == ' ' || line[e - 1] == '\t')) {
                --e;
            }
            out.emplace_back(line.substr(0, colon), line.substr(v, e - v));
        }
        pos = end;
    }
    return out;
}

} // namespace

// One accepted connection, plain or TLS. Everything handed to cpp-httplib through read()
// is also kept until the request's header block is complete, which gives the raw header order.
class WireStream final : public httplib::Stream, public ConnectionInfo {
public:
    WireStream(int sock, SSL* ssl, int readTimeoutMs, int writeTimeoutMs)
        : sock_(sock)
        , ssl_(ssl)
        , readTimeoutMs_(readTimeoutMs)
        , writeTimeoutMs_(writeTimeoutMs) {}

    void beginRequest() {
        captured_.clear();
        headersComplete_ = false;
        bodyless_ = false;
    }
    bool dropped() const { return dropped_; }
    bool hasBuffered() const { return bufPos_ < bufLen_ || (ssl_ != nullptr && SSL_pending(ssl_) > 0); }

    bool is_readable() const override { return hasBuffered() || pollSocket(sock_, POLLIN, readTimeoutMs_); }
    bool is_writable() const override { return !dropped_ && pollSocket(sock_, POLLOUT, writeTimeoutMs_); }

    ssize_t read(char* ptr, size_t size) override {
        if (dropped_) {
            return -1;
        }
        if (bodyless_) {
            return 0; // end of this request's (empty) body
        }
        if (bufPos_ >= bufLen_) {
            if (!(ssl_ != nullptr && SSL_pending(ssl_) > 0) && !pollSocket(sock_, POLLIN, readTimeoutMs_)) {
                return -1;
            }
            ssize_t n = 0;
            if (ssl_ != nullptr) {
                n = SSL_read(ssl_, buf_.data(), static_cast<int>(buf_.size()));
                if (n <= 0) {
                    return SSL_get_error(ssl_, static_cast<int>(n)) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
                }
            } else {
                do {
                    n = ::recv(sock_, buf_.data(), buf_.size(), 0);
                } while (n < 0 && errno == EINTR);
                if (n <= 0) {
                    return n;
                }
            }
            bufPos_ = 0;
            bufLen_ = static_cast<size_t>(n);
        }
        const size_t n = std::min(size, bufLen_ - bufPos_);
        std::copy_n(buf_.data() + bufPos_, n, ptr);
        bufPos_ += n;
        if (!headersComplete_) {
            captured_.append(ptr, n);
            if (captured_.find("\r\n\r\n") != std::string::npos) {
                headersComplete_ = true;
                // A request with neither Content-Length nor Transfer-Encoding has no body
                // (RFC 9112 6.3); without this cpp-httplib would wait for the peer to close.
                bodyless_ = true;
                for (const auto& [name, value] : parseHeaderBlock(captured_)) {
                    std::string n = name;
                    for (auto& ch : n) {
                        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                    }
                    if (n == "content-length" || n == "transfer-encoding") {
                        bodyless_ = false;
                    }
                }
            }
        }
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (dropped_) {
            return -1;
        }
        if (ssl_ != nullptr) {
            const int n = SSL_write(ssl_, ptr, static_cast<int>(size));
            return n > 0 ? n : -1;
        }
        ssize_t n = 0;
        do {
            n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
            addressOf(addr, ip, port);
        }
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
            addressOf(addr, ip, port);
        }
    }
    socket_t socket() const override { return sock_; }

    HeaderList rawHeaders() const override { return parseHeaderBlock(captured_); }
    void dropConnection() override { dropped_ = true; }

private:
    int sock_;
    SSL* ssl_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    std::array<char, 16384> buf_{};
    size_t bufPos_ = 0;
    size_t bufLen_ = 0;
    std::string captured_;
    bool headersComplete_ = false;
    bool bodyless_ = false;
    bool dropped_ = false;
};

namespace {
thread_local ConnectionInfo* tlConnection = nullptr;
}

ConnectionInfo* currentConnection() {
    return tlConnection;
}

HttpServer::~HttpServer() {
    if (sslCtx_ != nullptr) {
        SSL_CTX_free(sslCtx_);
    }
}

void HttpServer::enableTls(const std::string& certFile, const std::string& keyFile) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (ctx == nullptr) {
        throw std::runtime_error("cannot create a TLS context");
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(ctx) != 1) {
        SSL_CTX_free(ctx);
        throw std::runtime_error("cannot load the TLS certificate '" + certFile + "' or key '" + keyFile +
                                 "'");
    }
    if (sslCtx_ != nullptr) {
        SSL_CTX_free(sslCtx_);
    }
    sslCtx_ = ctx;
}

bool HttpServer::waitForNextRequest(WireStream& strm) const {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (svr_sock_ != INVALID_SOCKET) {
        if (strm.hasBuffered() || pollSocket(strm.socket(), POLLIN, 50)) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
    }
    return false;
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    const int readMs = static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000);
    const int writeMs = static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000);
    timeval tv{static_cast<time_t>(readMs / 1000), static_cast<suseconds_t>((readMs % 1000) * 1000)};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);

    SSL* ssl = nullptr;
    if (sslCtx_ != nullptr) {
        ssl = SSL_new(sslCtx_);
        if (ssl == nullptr || SSL_set_fd(ssl, sock) != 1 || SSL_accept(ssl) != 1) {
            if (ssl != nullptr) {
                SSL_free(ssl);
            }
            ERR_clear_error();
            ::shutdown(sock, SHUT_RDWR);
            ::close(sock);
            return false;
        }
    }

    bool ret = false;
    {
        WireStream strm(sock, ssl, readMs, writeMs);
        size_t remaining = keep_alive_max_count_;
        while (remaining > 0 && waitForNextRequest(strm)) {
            const bool closeConnection = remaining == 1;
            bool connectionClosed = false;
            strm.beginRequest();
            tlConnection = &strm;
            ret = process_request(strm, closeConnection, connectionClosed, nullptr);
            tlConnection = nullptr;
            if (!ret || connectionClosed || strm.dropped()) {
                break;
            }
            --remaining;
        }
        if (ssl != nullptr) {
            if (!strm.dropped()) {
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ERR_clear_error();
        }
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ret;
}

} // namespace vsandbox
