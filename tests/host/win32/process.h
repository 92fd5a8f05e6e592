#pragma once

// Child processes for the Windows tests: started with a command line, a directory and extra
// environment, their standard output read line by line and their standard error kept.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testing {

// Quotes one argument so CommandLineToArgvW gives it back unchanged.
std::wstring quoteArgument(std::wstring_view argument);
std::wstring commandLine(const std::vector<std::wstring>& arguments);

// This executable's folder, with a trailing backslash.
std::wstring executableFolder();
// A new empty folder below the temporary folder, named after `name` and this process.
std::wstring makeTemporaryFolder(std::wstring_view name);
void removeTree(const std::wstring& folder);
// True when running under Wine rather than Windows.
bool underWine();

class Child {
public:
    using Environment = std::vector<std::pair<std::wstring, std::wstring>>;

    Child(const std::vector<std::wstring>& arguments, const std::wstring& directory = {},
          const Environment& environment = {});
    // A command line passed on as it is, for programs that parse their own (such as installers).
    static Child fromCommandLine(const std::wstring& commandLine, const std::wstring& directory = {},
                                 const Environment& environment = {});
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return m_process != nullptr; }
    DWORD processId() const { return m_processId; }

    // The first line of standard output not yet taken that starts with `prefix`, waiting up to
    // `timeoutMs` for it.
    std::optional<std::string> takeLine(std::string_view prefix, DWORD timeoutMs = 10000);
    // The exit code, once the process ended within `timeoutMs`.
    std::optional<DWORD> waitForExit(DWORD timeoutMs = 15000);
    void terminate();
    const std::string& errorOutput();
    std::string outputSoFar();

private:
    struct AsIs {};
    Child(AsIs, const std::wstring& commandLine, const std::wstring& directory,
          const Environment& environment);
    void drain();

    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
    HANDLE m_stdout = nullptr;
    HANDLE m_stderr = nullptr;
    std::string m_output;
    std::string m_errors;
    std::vector<std::string> m_lines;
};

} // namespace testing
