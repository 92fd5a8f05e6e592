// Real processes under the Windows API: a primary, later starts handing over their command line, a
// primary that listens late or never, one that died, and hand-overs that are refused.
#include "check.h"
#include "payload_text.h"
#include "process.h"
#include "win32_single_instance.h"
#include "win32_text.h"

#include <windows.h>

using namespace tollvane::host::win32;
using tollvane::host::SECOND_START_NOT_FOUND_LOG;
using namespace std::string_literals;
using testing::Child;

namespace {

// A fresh instance identifier for each use, so cases never meet each other's primaries.
std::wstring uniqueIdentifier() {
    // The counter goes up with every call in this process and the process id sets apart test
    // processes that run at once, so process 4120's second call gives
    // "test.tollvane.win32.4120.2".
    static int next = 0;
    return L"test.tollvane.win32." + std::to_wstring(GetCurrentProcessId()) + L"." + std::to_wstring(++next);
}

// Every Child below runs this probe beside the test executable, as a primary or as a later start.
std::wstring probePath() {
    return testing::executableFolder() + L"win32_instance_probe.exe";
}

using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

// `extra` is taken by value, so the caller's list is extended with the identifier without touching
// anything of theirs.
Environment probeEnvironment(const std::wstring& identifier, Environment extra = {}) {
    extra.emplace_back(L"TOLLVANE_PROBE_ID", identifier);
    return extra;
}

// The value of `key=` in a probe's "forwarded ..." line.
std::string field(const std::string& line, const std::string& key) {
    // The leading space keeps a key from matching the end of another, as "id=" inside "pid=". For
    // "forwarded role=forwarded attempts=1" and key "attempts", `begin` skips the space, the 8
    // letters and '='; with no later space `find` gives npos and `substr` stops at the end.
    const std::size_t at = line.find(" " + key + "=");
    if (at == std::string::npos)
        return {};
    const std::size_t begin = at + key.size() + 2;
    return line.substr(begin, line.find(' ', begin) - begin);
}

// The instance window is message-only, so it is looked for among HWND_MESSAGE's children, where
// plain FindWindow does not look.
HWND findInstanceWindow(const std::wstring& identifier) {
    const InstanceNames names = instanceNames(identifier);
    return FindWindowExW(HWND_MESSAGE, nullptr, names.windowClass.c_str(), names.windowTitle.c_str());
}

// The handle is closed at once so this check never keeps a dead primary's mutex alive, which the
// died-primary case depends on.
bool mutexExists(const std::wstring& identifier) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, instanceNames(identifier).mutex.c_str());
    if (mutex)
        CloseHandle(mutex);
    return mutex != nullptr;
}

// Sends WM_COPYDATA straight to the window, past SingleInstance's own checks, so the primary's
// refusals can be tested. Gives -1 on failure or after 5000 ms, else the window's answer; `bytes`
// is non-const because `lpData` is a non-const pointer.
LRESULT sendCopyData(HWND window, ULONG_PTR id, std::string& bytes) {
    COPYDATASTRUCT data{};
    data.dwData = id;
    data.cbData = static_cast<DWORD>(bytes.size());
    data.lpData = bytes.data();
    DWORD_PTR accepted = 0;
    if (!SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_BLOCK, 5000,
                             &accepted))
        return -1;
    return static_cast<LRESULT>(accepted);
}

} // namespace

// Later cases lean on these values: at most 40 looks, and 39 intervals of 25 ms in the
// never-listening case.
TEST_CASE(namesFollowTheIdentifier) {
    const InstanceNames names = instanceNames(L"app.tollvane.oncall");
    CHECK_EQ(names.mutex, L"app.tollvane.oncall-sim");
    CHECK_EQ(names.windowClass, L"app.tollvane.oncall-sic");
    CHECK_EQ(names.windowTitle, L"app.tollvane.oncall-siw");
    CHECK_EQ(HAND_OVER_DATA_ID, 1543u);
    const HandOverBudget budget;
    CHECK_EQ(budget.findAttempts, 40);
    CHECK_EQ(budget.findIntervalMs, 25u);
    CHECK_EQ(budget.sendTimeoutMs, 10000u);
    CHECK_EQ(budget.maxPayloadBytes, std::size_t{1} << 20);
}

TEST_CASE(firstStartBecomesThePrimary) {
    const std::wstring id = uniqueIdentifier();
    CHECK(!mutexExists(id));
    Child primary({probePath()}, {}, probeEnvironment(id));
    REQUIRE(primary.started());
    REQUIRE(primary.takeLine("primary"));
    CHECK(mutexExists(id));
    const HWND window = findInstanceWindow(id);
    REQUIRE(window != nullptr);
    DWORD owner = 0;
    // The window found belongs to the primary child, not to any other process using the same
    // names.
    GetWindowThreadProcessId(window, &owner);
    CHECK_EQ(owner, primary.processId());
}

TEST_CASE(laterStartsHandOverTheirDirectoryAndArguments) {
    const std::wstring id = uniqueIdentifier();
    Child primary({probePath()}, {}, probeEnvironment(id));
    REQUIRE(primary.takeLine("primary"));
    // The space and the non-ASCII letter check that the working directory survives the encoding of
    // the hand-over.
    const std::wstring directory = testing::makeTemporaryFolder(L"tollvane start \u00fc");

    struct Start {
        const char* name;
        std::vector<std::wstring> arguments;
    };
    const std::vector<Start> starts = {
        {"a link and a second argument", {L"vesperline://incident/alert/1", L"extra"}},
        {"a link", {L"vesperline://incident/alert/inc_7"}},
        {"no argument", {}},
        {"spaces, quotes and non-ASCII", {L"vesperline://x/a b", L"Z\u00fcrich \u2602", L"say \"hi\"", L""}},
    };
    for (const Start& start : starts) {
        check::Row row(start.name);
        std::vector<std::wstring> command = {probePath()};
        command.insert(command.end(), start.arguments.begin(), start.arguments.end());
        // Each later start runs in the temporary folder, so the directory it hands over differs
        // from the test's own.
        Child second(command, directory, probeEnvironment(id));
        REQUIRE(second.started());
        const auto exitCode = second.waitForExit();
        REQUIRE(exitCode.has_value());
        CHECK_EQ(*exitCode, 0ul);
        const auto report = second.takeLine("forwarded", 0);
        REQUIRE(report.has_value());
        CHECK_EQ(field(*report, "role"), "forwarded");
        // The primary's window exists before any later start, so the first look finds it.
        CHECK_EQ(field(*report, "attempts"), "1");
        CHECK_EQ(field(*report, "pid"), std::to_string(primary.processId()));
        CHECK_EQ(field(*report, "foreground"), "1");
        CHECK_EQ(second.errorOutput(), "");

        const auto received = primary.takeLine("received ");
        REQUIRE(received.has_value());
        // `substr(9)` drops "received "; the expected payload encodes the whole command, program
        // path included, and the later start's directory.
        CHECK_EQ(received->substr(9), testing::describePayload(encodeHandOver(directory, command)));
    }
    testing::removeTree(directory);
}

TEST_CASE(aPrimaryThatListensLateIsFoundWithinTheBudget) {
    const std::wstring id = uniqueIdentifier();
    const std::wstring listen = id + L"-listen";
    // A manual-reset event, created before the primary, whose name reaches the probe through its
    // environment; "mutex" means the primary holds the mutex but has no window yet.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, listen.c_str());
    REQUIRE(event != nullptr);
    Child primary({probePath()}, {}, probeEnvironment(id, {{L"TOLLVANE_PROBE_LISTEN_ON_EVENT", listen}}));
    REQUIRE(primary.takeLine("mutex"));
    Child second({probePath(), L"vesperline://incident/alert/1"}, {}, probeEnvironment(id));
    REQUIRE(second.takeLine("missed")); // a look in vain, then the window appears
    // Set only after "missed", so at least one look has failed and the attempt count must exceed
    // 1.
    SetEvent(event);
    const auto exitCode = second.waitForExit();
    CloseHandle(event);
    REQUIRE(exitCode.has_value());
    CHECK_EQ(*exitCode, 0ul);
    const auto report = second.takeLine("forwarded", 0);
    REQUIRE(report.has_value());
    CHECK_EQ(field(*report, "role"), "forwarded");
    const int attempts = std::stoi(field(*report, "attempts"));
    CHECK(attempts > 1);
    CHECK(attempts <= 40);
    REQUIRE(primary.takeLine("primary"));
    CHECK(primary.takeLine("received ").has_value());
}

TEST_CASE(aPrimaryThatNeverListensEndsTheStartAfterTheBudget) {
    const std::wstring id = uniqueIdentifier();
    Child primary({probePath()}, {},
                  probeEnvironment(id, {{L"TOLLVANE_PROBE_LISTEN_ON_EVENT", id + L"-never"}}));
    REQUIRE(primary.takeLine("mutex"));
    Child second({probePath(), L"vesperline://incident/alert/1"}, {}, probeEnvironment(id));
    const auto exitCode = second.waitForExit();
    REQUIRE(exitCode.has_value());
    // A start that finds no primary still exits with 0 and reports "unreachable", with the log
    // line on its error output.
    CHECK_EQ(*exitCode, 0ul);
    const auto report = second.takeLine("forwarded", 0);
    REQUIRE(report.has_value());
    CHECK_EQ(field(*report, "role"), "unreachable");
    CHECK_EQ(field(*report, "attempts"), "40");
    // 39 intervals of 25 ms lie between the 40 looks.
    CHECK(std::stoi(field(*report, "elapsed-ms")) >= 39 * 25);
    CHECK(second.errorOutput().find(SECOND_START_NOT_FOUND_LOG) != std::string::npos);
}

TEST_CASE(startMakesThePrimaryOrHandsOver) {
    // Both in this thread: the window's procedure runs inside the sender's SendMessageTimeout.
    const std::wstring id = uniqueIdentifier();
    std::vector<std::string> received;
    SingleInstance first(id);
    const ForwardResult primary =
        first.start("unused", [&](std::string_view payload) { received.emplace_back(payload); });
    CHECK(primary.role == Role::Primary);
    CHECK_EQ(primary.problem, "");
    SingleInstance second(id);
    // The `s` literal keeps the embedded NUL, so the comparison below shows the byte count travels
    // with the data instead of stopping at the NUL.
    const ForwardResult forwarded = second.start("C:\\\0tollvane.exe"s, [](std::string_view) {});
    CHECK(forwarded.role == Role::Forwarded);
    // Both instances live in this process, so the primary found is this process.
    CHECK_EQ(forwarded.primaryProcessId, GetCurrentProcessId());
    REQUIRE(received.size() == 1);
    CHECK_EQ(received[0], "C:\\\0tollvane.exe"s);
}

TEST_CASE(aWindowThatRefusesTheHandOverLeavesTheStartUnreachable) {
    // A window under the instance's names that answers FALSE, as a primary does to what it refuses.
    const std::wstring id = uniqueIdentifier();
    const InstanceNames names = instanceNames(id);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // A captureless lambda converts to a window procedure; it answers every WM_COPYDATA with
    // FALSE.
    windowClass.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return message == WM_COPYDATA ? FALSE : DefWindowProcW(hwnd, message, wParam, lParam);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = names.windowClass.c_str();
    REQUIRE(RegisterClassExW(&windowClass));
    const HWND window = CreateWindowExW(0, names.windowClass.c_str(), names.windowTitle.c_str(), 0, 0, 0, 0,
                                        0, HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr);
    REQUIRE(window != nullptr);
    const ForwardResult result = SingleInstance(id).forward("C:\\");
    CHECK(result.role == Role::Unreachable);
    CHECK(result.problem.find("refused") != std::string::npos);
    // The window goes first, since a class cannot be unregistered while a window of it still
    // exists.
    DestroyWindow(window);
    UnregisterClassW(names.windowClass.c_str(), windowClass.hInstance);
}

TEST_CASE(aPrimaryThatDiedLeavesTheInstanceFree) {
    const std::wstring id = uniqueIdentifier();
    {
        Child first({probePath()}, {}, probeEnvironment(id));
        REQUIRE(first.takeLine("primary"));
        // Terminating skips any orderly shutdown; the system still closes the dead process's
        // handles and destroys its window, which the checks below rely on.
        first.terminate();
        REQUIRE(first.waitForExit(5000).has_value());
    }
    CHECK(!mutexExists(id));
    CHECK(findInstanceWindow(id) == nullptr);
    Child next({probePath()}, {}, probeEnvironment(id));
    CHECK(next.takeLine("primary").has_value());
}

TEST_CASE(oversizedAndForeignHandOversAreRefused) {
    const std::wstring id = uniqueIdentifier();
    Child primary({probePath()}, {}, probeEnvironment(id));
    REQUIRE(primary.takeLine("primary"));
    const std::size_t limit = HandOverBudget{}.maxPayloadBytes;

    // A later start does not send what is too large: it does not even look for the primary.
    SingleInstance later(id);
    // 1048577 bytes, one over the limit.
    const ForwardResult tooLarge = later.start(std::string(limit + 1, 'x'), [](std::string_view) {});
    CHECK(tooLarge.role == Role::Unreachable);
    CHECK_EQ(tooLarge.findAttempts, 0);
    CHECK(tooLarge.problem.find("too large") != std::string::npos);

    // The primary refuses what a sender sends anyway, and data of another kind.
    const HWND window = findInstanceWindow(id);
    REQUIRE(window != nullptr);
    std::string oversized(limit + 1, 'x');
    // The primary refuses the same oversized payload when it arrives anyway.
    CHECK_EQ(sendCopyData(window, HAND_OVER_DATA_ID, oversized), LRESULT{FALSE});
    std::string foreign = "C:\\";
    // Id 1544 is not the hand-over kind, so even a small payload is refused.
    CHECK_EQ(sendCopyData(window, HAND_OVER_DATA_ID + 1, foreign), LRESULT{FALSE});

    // Exactly the limit is accepted, and it is the first thing the primary received.
    const std::string largest(limit, 'y');
    // 1048576 bytes, exactly the limit.
    const ForwardResult accepted = later.start(largest, [](std::string_view) {});
    CHECK(accepted.role == Role::Forwarded);
    CHECK_EQ(accepted.problem, "");
    const auto received = primary.takeLine("received ");
    REQUIRE(received.has_value());
    // This being the first "received" line shows neither refused send reached the callback.
    CHECK_EQ(received->substr(9), testing::describePayload(largest));
}

TEST_MAIN
