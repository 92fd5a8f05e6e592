#pragma once

// One running instance per user session, on the Windows API alone. A named mutex `<id>-sim` marks
// the primary; the primary keeps a hidden message-only window (class `<id>-sic`, title `<id>-siw`)
// that receives later starts' command lines as WM_COPYDATA.
#include "second_start_limits.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace tollvane::host::win32 {

// WM_COPYDATA's dwData for a hand-over; anything else sent to the window is refused.
inline constexpr unsigned long long HAND_OVER_DATA_ID = 1543;

struct InstanceNames {
    std::wstring mutex;       // <id>-sim
    std::wstring windowClass; // <id>-sic
    std::wstring windowTitle; // <id>-siw
};
InstanceNames instanceNames(std::wstring_view identifier);

struct HandOverBudget {
    int findAttempts = SECOND_START_FIND_ATTEMPTS;
    unsigned findIntervalMs = SECOND_START_FIND_INTERVAL_MS;
    unsigned sendTimeoutMs = SECOND_START_SEND_TIMEOUT_MS;
    std::size_t maxPayloadBytes = SECOND_START_MAX_PAYLOAD_BYTES;
};

enum class Role {
    Primary,     // this process owns the instance and listens for later starts
    Forwarded,   // another instance runs and has accepted this start's payload
    Unreachable, // another instance runs but could not be reached, or refused the payload
};

struct ForwardResult {
    Role role = Role::Unreachable;
    int findAttempts = 0;               // how often the primary's window was looked for
    unsigned long primaryProcessId = 0; // the process allowed to take the foreground, 0 if none
    bool foregroundAllowed = false;     // AllowSetForegroundWindow succeeded for it
    std::string problem;                // why the hand-over failed, for the log; empty on success
};

class SingleInstance {
public:
    // Called on the thread that called listen(), while it dispatches messages, with each later
    // start's payload (never larger than the budget's maximum).
    using Receiver = std::function<void(std::string_view payload)>;

    explicit SingleInstance(std::wstring_view identifier, HandOverBudget budget = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the instance mutex. False when another process holds it (also when it belongs to a
    // process this user may not open, such as an elevated one).
    bool claim();
    // In the primary: creates the message-only window that receives later starts.
    bool listen(Receiver receive);
    // Told the number of each look that found no primary window (for a log or a test's probe).
    using MissedLook = std::function<void(int attempt)>;

    // In a later start: finds the primary's window (up to the budget's attempts, the interval
    // apart), allows its process to take the foreground, and hands `payload` over.
    ForwardResult forward(std::string_view payload, const MissedLook& missed = {});

    // claim(), then listen() as the primary or forward() to the running one.
    ForwardResult start(std::string_view payload, Receiver receive);

    const InstanceNames& names() const { return m_names; }

private:
    struct Window;

    InstanceNames m_names;
    HandOverBudget m_budget;
    void* m_mutex = nullptr;
    Window* m_window = nullptr;
};

} // namespace tollvane::host::win32
