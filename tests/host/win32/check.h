/*
 * Registration happens during static initialisation: each TEST_CASE defines a static Register
 * whose constructor appends to the list in cases(), so cases run in definition order. Failures,
 * the skip flag and the current row name all live in one shared State, which runAll resets before
 * each case. fail() and skip() write to that State, and Row swaps the row name in and out. REQUIRE
 * and skip() leave a case by throwing Abort, which runAll swallows; any std::exception thrown from
 * a case counts as one failure.
 */
#pragma once

// A small test runner for the cross-compiled Windows tests, which have no Qt. TEST_CASE(name)
// registers a case; CHECK and CHECK_EQ record a failure and go on, REQUIRE ends the case. Row
// names the table row being checked, for the failure messages. main() runs every case (or those
// named on the command line) and closes with "N passed, N failed"; it exits 1 on any failure, or
// SKIP_EXIT_CODE when every case that ran skipped.
#include "win32_text.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace check {

inline constexpr int SKIP_EXIT_CODE = 77;

// One registered test: the name comes from TEST_CASE's string literal, so the pointer stays valid
// for the whole run.
struct Case {
    const char* name;
    void (*run)();
};
// A function-local static, so the list exists before any Register in another translation unit
// pushes into it, whatever the static initialisation order.
inline std::vector<Case>& cases() {
    static std::vector<Case> all;
    return all;
}
struct Register {
    Register(const char* name, void (*run)()) { cases().push_back({name, run}); }
};

// A case counts as failed when failures is above 0, even if it also called skip() afterwards.
struct State {
    int failures = 0;
    bool skipped = false;
    std::string row;
};
inline State& state() {
    static State current;
    return current;
}

// Not derived from std::exception, so leaving a case through REQUIRE or skip() is never reported
// as an exception.
struct Abort {};

// Names the row of a table case while it is in scope.
class Row {
public:
    // Saves the enclosing row name and puts the new one in place; the destructor restores it, so
    // nested rows unwind like a stack. For example, Row a("x") then Row b("y") reports row y, and
    // row x again once b ends.
    explicit Row(std::string name) : m_previous(std::exchange(state().row, std::move(name))) {}
    ~Row() { state().row = m_previous; }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;

private:
    std::string m_previous;
};

// Wraps the text in quotes and writes each NUL as \0 so embedded NULs show up in failure messages;
// every other byte is copied unchanged.
inline std::string show(const std::string& value) {
    std::string shown = "\"";
    for (const char c : value) {
        if (c == '\0')
            shown += "\\0";
        else
            shown += c;
    }
    return shown + "\"";
}
inline std::string show(std::string_view value) {
    return show(std::string(value));
}
inline std::string show(const char* value) {
    return show(std::string(value));
}
inline std::string show(const std::wstring& value) {
    return show(tollvane::host::win32::toUtf8(value));
}
inline std::string show(const wchar_t* value) {
    return show(std::wstring(value));
}
inline std::string show(bool value) {
    return value ? "true" : "false";
}
// Declared ahead so the optional overload below can reach the generic one for element types that
// have no overload of their own.
template <typename T> std::string show(const T& value);
template <typename T> std::string show(const std::optional<T>& value) {
    return value ? show(*value) : std::string("(none)");
}
template <typename T> std::string show(const T& value) {
    // Enums, including scoped ones without operator<<, print as their number; an enumerator with
    // value 2 shows as 2.
    if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<long long>(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

// Prints at once, with the row when one is set, e.g. "    FAIL t.cpp:12 row 0: x == y". Flushing
// keeps the line in order with later output even if the process dies.
inline void fail(const char* file, int line, const std::string& what) {
    ++state().failures;
    std::printf("    FAIL %s:%d%s%s: %s\n", file, line, state().row.empty() ? "" : " row ",
                state().row.c_str(), what.c_str());
    std::fflush(stdout);
}

// Ends the case as skipped, with the reason.
[[noreturn]] inline void skip(const std::string& why) {
    state().skipped = true;
    std::printf("    SKIP %s\n", why.c_str());
    throw Abort{};
}

// With arguments, only cases whose name equals one of them run; names that match nothing are
// ignored, so a run where nothing matches prints 0 of each and returns 0.
inline int runAll(int argc, char** argv) {
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    for (const Case& testCase : cases()) {
        if (argc > 1) {
            bool wanted = false;
            for (int i = 1; i < argc; ++i)
                wanted = wanted || std::string_view(argv[i]) == testCase.name;
            if (!wanted)
                continue;
        }
        std::printf("  %s\n", testCase.name);
        std::fflush(stdout);
        // Clears failures, the skip flag and the row so nothing carries over from the previous
        // case.
        state() = {};
        try {
            testCase.run();
        } catch (const Abort&) {
        } catch (const std::exception& error) {
            fail(__FILE__, __LINE__, std::string("exception: ") + error.what());
        }
        if (state().failures > 0)
            ++failed;
        else if (state().skipped)
            ++skipped;
        else
            ++passed;
    }
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    if (failed > 0)
        return 1;
    // For example, 0 passed and 2 skipped gives SKIP_EXIT_CODE, while 1 passed and 1 skipped gives
    // 0.
    return passed == 0 && skipped > 0 ? SKIP_EXIT_CODE : 0;
}

} // namespace check

// The macro ends with the function's head, so the braces written after TEST_CASE(name) become its
// body.
#define TEST_CASE(name)                                                                                      \
    static void name();                                                                                      \
    static const check::Register name##_registered(#name, &name);                                            \
    static void name()

// The do/while(false) wrapper lets CHECK, REQUIRE and CHECK_EQ sit as one statement after an
// unbraced if.
#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            check::fail(__FILE__, __LINE__, #condition);                                                     \
    } while (false)

#define REQUIRE(condition)                                                                                   \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            check::fail(__FILE__, __LINE__, #condition);                                                     \
            throw check::Abort{};                                                                            \
        }                                                                                                    \
    } while (false)

// Each operand is evaluated once and bound to a const reference, which also keeps temporaries
// alive, so the comparison and the message use the same values.
#define CHECK_EQ(actual, expected)                                                                           \
    do {                                                                                                     \
        const auto& check_actual = (actual);                                                                 \
        const auto& check_expected = (expected);                                                             \
        if (!(check_actual == check_expected))                                                               \
            check::fail(__FILE__, __LINE__,                                                                  \
                        std::string(#actual " == " #expected ": ") + check::show(check_actual) + " vs " +    \
                            check::show(check_expected));                                                    \
    } while (false)

#define TEST_MAIN                                                                                            \
    int main(int argc, char** argv) {                                                                        \
        return check::runAll(argc, argv);                                                                    \
    }
