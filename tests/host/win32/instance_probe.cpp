// Starts like the program does: the first start becomes the primary and reports each later start's
// payload; a later start hands its directory and arguments over and ends with 0. Prints events:
// "mutex" (claimed), "primary" (listening), "received <bytes> <payload>" where the payload is in
// hex up to 4096 bytes and a hash above; "searching" (a later start begins to look for the
// primary), "missed" (its first look found no primary window), "forwarded role=<role> attempts=<n> pid=<pid>
// foreground=<0|1> elapsed-ms=<ms>". Problems go to stderr. Environment: TOLLVANE_PROBE_ID (the instance
// identifier); TOLLVANE_PROBE_LISTEN_ON_EVENT (the primary creates its window only once this named event is
// set).
#include "payload_text.h"
#include "win32_single_instance.h"
#include "win32_text.h"

#include <windows.h>

#include <cstdio>
#include <string>

using namespace tollvane::host::win32;

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::wstring environment(const wchar_t* name) {
    wchar_t value[256] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 256);
    return length > 0 && length < 256 ? std::wstring(value, length) : std::wstring();
}

const char* roleName(Role role) {
    switch (role) {
    case Role::Primary:
        return "primary";
    case Role::Forwarded:
        return "forwarded";
    case Role::Unreachable:
        return "unreachable";
    }
    return "?";
}

} // namespace

int main() {
    const std::wstring identifier = environment(L"TOLLVANE_PROBE_ID");
    if (identifier.empty()) {
        std::fprintf(stderr, "TOLLVANE_PROBE_ID is not set\n");
        return 2;
    }
    SingleInstance instance(identifier);
    if (instance.claim()) {
        say("mutex");
        const std::wstring listenOn = environment(L"TOLLVANE_PROBE_LISTEN_ON_EVENT");
        if (!listenOn.empty()) {
            HANDLE event = CreateEventW(nullptr, TRUE, FALSE, listenOn.c_str());
            WaitForSingleObject(event, INFINITE);
        }
        if (!instance.listen(
                [](std::string_view payload) { say("received " + testing::describePayload(payload)); })) {
            std::fprintf(stderr, "listen failed\n");
            return 3;
        }
        say("primary");
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return 0;
    }

    say("searching");
    const ULONGLONG started = GetTickCount64();
    const auto missed = [](int attempt) {
        if (attempt == 1)
            say("missed");
    };
    const ForwardResult result =
        instance.forward(encodeHandOver(currentDirectory(), commandLineArguments()), missed);
    const ULONGLONG elapsed = GetTickCount64() - started;
    if (!result.problem.empty())
        std::fprintf(stderr, "%s\n", result.problem.c_str());
    say(std::string("forwarded role=") + roleName(result.role) + " attempts=" +
        std::to_string(result.findAttempts) + " pid=" + std::to_string(result.primaryProcessId) +
        " foreground=" + (result.foregroundAllowed ? "1" : "0") + " elapsed-ms=" + std::to_string(elapsed));
    // Like the program: a start that is not the primary ends quietly.
    return 0;
}
