#include "util.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace vsandbox {

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string isoFromMs(std::int64_t ms) {
    std::int64_t secs = ms / 1000;
    std::int64_t frac = ms % 1000;
    if (frac < 0) {
        frac += 1000;
        --secs;
    }
    const auto t = static_cast<time_t>(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(frac));
    return buf;
}

std::string isoDate(std::int64_t ms) {
    return isoFromMs(ms).substr(0, 10);
}

namespace {
bool readInt(std::string_view s, size_t& pos, int digits, int& out) {
    if (pos + static_cast<size_t>(digits) > s.size()) {
        return false;
    }
    out = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = s[pos + static_cast<size_t>(i)];
        if (c < '0' || c > '9') {
            return false;
        }
        out = out * 10 + (c - '0');
    }
    pos += static_cast<size_t>(digits);
    return true;
}
bool expect(std::string_view s, size_t& pos, char c) {
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}
} // namespace

std::optional<std::int64_t> parseIso(std::string_view s) {
    size_t p = 0;
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (!readInt(s, p, 4, y) || !expect(s, p, '-') || !readInt(s, p, 2, mo) || !expect(s, p, '-') ||
        !readInt(s, p, 2, d)) {
        return std::nullopt;
    }
    if (p < s.size()) {
        if (s[p] != 'T' && s[p] != 't' && s[p] != ' ') {
            return std::nullopt;
        }
        ++p;
        if (!readInt(s, p, 2, h) || !expect(s, p, ':') || !readInt(s, p, 2, mi)) {
            return std::nullopt;
        }
        if (expect(s, p, ':') && !readInt(s, p, 2, sec)) {
            return std::nullopt;
        }
    }
    int ms = 0;
    if (p < s.size() && s[p] == '.') {
        ++p;
        int digits = 0;
        while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p]))) {
            if (digits < 3) {
                ms = ms * 10 + (s[p] - '0');
            }
            ++digits;
            ++p;
        }
        if (digits == 0) {
            return std::nullopt;
        }
        for (int i = digits; i < 3; ++i) {
            ms *= 10;
        }
    }
    int offsetMin = 0;
    if (p < s.size()) {
        if (s[p] == 'Z' || s[p] == 'z') {
            ++p;
        } else if (s[p] == '+' || s[p] == '-') {
            const int sign = s[p] == '-' ? -1 : 1;
            ++p;
            int oh = 0, om = 0;
            if (!readInt(s, p, 2, oh)) {
                return std::nullopt;
            }
            expect(s, p, ':');
            if (!readInt(s, p, 2, om)) {
                return std::nullopt;
            }
            offsetMin = sign * (oh * 60 + om);
        }
    }
    if (p != s.size() || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || sec > 60) {
        return std::nullopt;
    }
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    const time_t t = timegm(&tm);
    return static_cast<std::int64_t>(t) * 1000 + ms - static_cast<std::int64_t>(offsetMin) * kMinute;
}

std::string base64Url(const unsigned char* data, std::size_t len) {
    static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 2 < len; i += 3) {
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    if (len - i == 1) {
        const unsigned v = data[i] << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
    } else if (len - i == 2) {
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
    }
    return out;
}

std::string randomToken(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) {
        throw std::runtime_error("no secure random source");
    }
    return base64Url(buf.data(), buf.size());
}

std::string randomDigits(int count) {
    std::string out;
    unsigned char b = 0;
    while (static_cast<int>(out.size()) < count) {
        if (RAND_bytes(&b, 1) != 1) {
            throw std::runtime_error("no secure random source");
        }
        if (b < 250) {
            out += static_cast<char>('0' + b % 10);
        }
    }
    return out;
}

std::string sha256Base64Url(std::string_view text) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    return base64Url(digest, sizeof digest);
}

bool constantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char acc = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        acc |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return acc == 0;
}

std::string percentDecode(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else if (c == '+' && plusAsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' ||
            c == '\'' || c == '(' || c == ')') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trim(std::string_view text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) {
        ++b;
    }
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) {
        --e;
    }
    return std::string(text.substr(b, e - b));
}

bool looksLikeEmail(std::string_view text) {
    const size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) {
        return false;
    }
    const size_t dot = text.find('.', at + 2);
    if (dot == std::string_view::npos || dot + 1 >= text.size()) {
        return false;
    }
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
}

std::string emailDomain(std::string_view email) {
    const size_t at = email.find('@');
    return at == std::string_view::npos ? std::string() : lower(std::string(email.substr(at + 1)));
}

namespace {
std::uint64_t mix(std::string_view key, std::int64_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : key) {
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    h ^= static_cast<std::uint64_t>(n) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}
} // namespace

double noise(std::string_view key, std::int64_t n) {
    return static_cast<double>(mix(key, n) % 1000000) / 1000000.0;
}

std::string hexId(std::string_view key, std::int64_t n) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(mix(key, n)),
                  static_cast<unsigned long long>(mix(key, n + 7919)));
    return buf;
}

std::string requireString(const json& body, const char* field) {
    const auto it = body.find(field);
    if (it == body.end() || !it->is_string() || trim(it->get<std::string>()).empty()) {
        fail(400, std::string(field) + " is required");
    }
    return it->get<std::string>();
}

std::string optString(const json& body, const char* field, const std::string& fallback) {
    const auto it = body.find(field);
    if (it == body.end() || it->is_null()) {
        return fallback;
    }
    if (!it->is_string()) {
        fail(400, std::string(field) + " must be a string");
    }
    return it->get<std::string>();
}

bool optBool(const json& body, const char* field, bool fallback) {
    const auto it = body.find(field);
    if (it == body.end() || it->is_null()) {
        return fallback;
    }
    if (!it->is_boolean()) {
        fail(400, std::string(field) + " must be true or false");
    }
    return it->get<bool>();
}

json publicView(const json& value) {
    if (value.is_object()) {
        json out = json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!it.key().empty() && it.key()[0] == '_') {
                continue;
            }
            out[it.key()] = publicView(it.value());
        }
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const auto& v : value) {
            out.push_back(publicView(v));
        }
        return out;
    }
    return value;
}

} // namespace vsandbox
