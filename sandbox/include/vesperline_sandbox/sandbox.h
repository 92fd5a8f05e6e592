#pragma once

#include <memory>
#include <string>

namespace vsandbox {

// Settings of one sandbox instance. Port 0 picks a free port.
struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string seed = "demo"; // "demo" or "empty"
    std::string loginCode = "246810";
    bool live = false;
    std::string tlsCert;
    std::string tlsKey;
};

// A stateful local stand-in of the Vesperline REST service, served over HTTP(S) on a
// background thread pool. See sandbox/README.md for the control API.
class Sandbox {
public:
    explicit Sandbox(Options options = {});
    ~Sandbox();

    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // Binds, serves on a background thread and returns the bound port once it accepts
    // connections. Throws std::runtime_error when it cannot bind or start.
    int start();
    void stop();
    std::string baseUrl() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vsandbox
