#pragma once

// The budget of a second start, shared by every platform's single-instance code (the Windows one
// has no Qt, so this header has none either).
namespace tollvane::host {

// Budget for a second start to find the primary, and for handing it the command line.
inline constexpr int SECOND_START_FIND_ATTEMPTS = 40;
inline constexpr int SECOND_START_FIND_INTERVAL_MS = 25;
inline constexpr int SECOND_START_SEND_TIMEOUT_MS = 10000;
// Larger hand-overs are refused: a command line never comes near this.
inline constexpr int SECOND_START_MAX_PAYLOAD_BYTES = 1 << 20;
inline constexpr char SECOND_START_NOT_FOUND_LOG[] =
    "single_instance detected an existing instance mutex, but the target window was not found within 1000ms";

} // namespace tollvane::host
