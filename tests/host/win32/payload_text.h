#pragma once

// How the tests print a hand-over payload: "<bytes> <hex>", with a hash in place of the hex above
// 4096 bytes, so the exact bytes can be compared across processes.
#include <cstdint>
#include <string>
#include <string_view>

namespace testing {

inline std::string describePayload(std::string_view payload) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text = std::to_string(payload.size()) + " ";
    if (payload.size() <= 4096) {
        for (const unsigned char byte : payload) {
            text.push_back(DIGITS[byte >> 4]);
            text.push_back(DIGITS[byte & 0xf]);
        }
        return text;
    }
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const unsigned char byte : payload)
        hash = (hash ^ byte) * 1099511628211ull;
    text += "#";
    for (int shift = 60; shift >= 0; shift -= 4)
        text.push_back(DIGITS[(hash >> shift) & 0xf]);
    return text;
}

} // namespace testing
