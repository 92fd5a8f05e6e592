// vesperline-sandbox: serves the local stand-in of the Vesperline service until SIGINT/SIGTERM.
#include "vesperline_sandbox/sandbox.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void usage(std::FILE* to) {
    std::fputs("usage: vesperline-sandbox [--host 127.0.0.1] [--port 8787] [--seed demo|empty]\n"
               "                          [--login-code 246810] [--live] [--tls-cert FILE --tls-key FILE]\n",
               to);
}

} // namespace

int main(int argc, char** argv) {
    vsandbox::Options options;
    options.port = 8787;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "vesperline-sandbox: " << arg << " needs a value\n";
                usage(stderr);
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--host") {
            options.host = value();
        } else if (arg == "--port") {
            const std::string v = value();
            try {
                options.port = std::stoi(v);
            } catch (const std::exception&) {
                options.port = -1;
            }
            if (options.port < 0 || options.port > 65535) {
                std::cerr << "vesperline-sandbox: invalid port " << v << "\n";
                return 2;
            }
        } else if (arg == "--seed") {
            options.seed = value();
        } else if (arg == "--login-code") {
            options.loginCode = value();
        } else if (arg == "--live") {
            options.live = true;
        } else if (arg == "--tls-cert") {
            options.tlsCert = value();
        } else if (arg == "--tls-key") {
            options.tlsKey = value();
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else {
            std::cerr << "vesperline-sandbox: unknown argument " << arg << "\n";
            usage(stderr);
            return 2;
        }
    }

    // Block the stop signals before any thread starts so that only sigwait sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        vsandbox::Sandbox sandbox(options);
        sandbox.start();
        std::printf("vesperline-sandbox listening on %s\n", sandbox.baseUrl().c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&stopSignals, &received);
        std::cerr << "vesperline-sandbox: stopping (" << strsignal(received) << ")\n";
        sandbox.stop();
    } catch (const std::exception& e) {
        std::cerr << "vesperline-sandbox: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
