#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vsandbox {

using json = nlohmann::json;

// A request failure: answered with the status and {"message": ...}.
struct ApiError : std::runtime_error {
    ApiError(int s, const std::string& message) : std::runtime_error(message), status(s) {}
    int status;
};
[[noreturn]] inline void fail(int status, const std::string& message) {
    throw ApiError(status, message);
}

std::int64_t nowMs();
// "2024-05-01T12:00:00.000Z"
std::string isoFromMs(std::int64_t ms);
// Parses an ISO-8601 instant (date, time, optional fraction, Z or ±hh:mm); nullopt when malformed.
std::optional<std::int64_t> parseIso(std::string_view text);
std::string isoDate(std::int64_t ms); // "2024-05-01"

constexpr std::int64_t kMinute = 60'000;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kDay = 24 * kHour;

// Cryptographically random bytes as base64url without padding.
std::string randomToken(std::size_t bytes);
std::string randomDigits(int count);
std::string base64Url(const unsigned char* data, std::size_t len);
std::string sha256Base64Url(std::string_view text);
bool constantTimeEqual(std::string_view a, std::string_view b);

std::string percentDecode(std::string_view text, bool plusAsSpace);
std::string percentEncode(std::string_view text); // URI component encoding
std::string lower(std::string text);
std::string trim(std::string_view text);
bool looksLikeEmail(std::string_view text);
std::string emailDomain(std::string_view email);

// Deterministic pseudo-random value in [0, 1) for stable demo figures.
double noise(std::string_view key, std::int64_t n);
// Deterministic 32-character hexadecimal id (trace ids of generated telemetry).
std::string hexId(std::string_view key, std::int64_t n);

// Reads of request bodies with clear 400 messages.
std::string requireString(const json& body, const char* field);
std::string optString(const json& body, const char* field, const std::string& fallback = {});
bool optBool(const json& body, const char* field, bool fallback);

// Copy of a record without the keys that start with "_" (internal bookkeeping).
json publicView(const json& value);

} // namespace vsandbox
