/*
 * Builds Windows command lines, prepares scratch folders and runs child processes whose standard
 * output and error come back through pipes. A Child starts in its constructor. Afterwards
 * takeLine, waitForExit, errorOutput and outputSoFar all call drain(), which reads what the pipes
 * hold without blocking and splits standard output into complete lines. takeLine removes each line
 * it returns, so a line is handed out at most once. The destructor ends a still-running child
 * before closing its handles.
 */
#include "process.h"

#include "win32_text.h"

#include <algorithm>

namespace testing {

using tollvane::host::win32::toUtf8;

std::wstring quoteArgument(std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos)
        return std::wstring(argument);
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            quoted.append(backslashes * 2 + 1, L'\\');
        else
            quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    quoted.append(backslashes * 2, L'\\');
    quoted.push_back(L'"');
    return quoted;
}

std::wstring commandLine(const std::vector<std::wstring>& arguments) {
    std::wstring line;
    for (const std::wstring& argument : arguments) {
        if (!line.empty())
            line.push_back(L' ');
        line += quoteArgument(argument);
    }
    return line;
}

// Cuts after the last backslash and keeps it, e.g. C:\t\probe.exe gives C:\t\.
std::wstring executableFolder() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

// The process id keeps concurrent runs apart, e.g. name "x" in process 42 gives <temp>x 42. A
// leftover from an earlier process with the same id is removed first.
std::wstring makeTemporaryFolder(std::wstring_view name) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring folder =
        std::wstring(temp) + std::wstring(name) + L" " + std::to_wstring(GetCurrentProcessId());
    removeTree(folder);
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// Contents go first because RemoveDirectoryW removes only empty folders; a failed delete is not
// reported.
void removeTree(const std::wstring& folder) {
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = folder + L"\\" + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(path);
            else
                DeleteFileW(path.c_str());
        } while (FindNextFileW(find, &entry));
        FindClose(find);
    }
    RemoveDirectoryW(folder.c_str());
}

bool underWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

Child::Child(const std::vector<std::wstring>& arguments, const std::wstring& directory,
             const Environment& environment)
    : Child(AsIs{}, commandLine(arguments), directory, environment) {}

Child Child::fromCommandLine(const std::wstring& command, const std::wstring& directory,
                             const Environment& environment) {
    return Child(AsIs{}, command, directory, environment);
}

Child::Child(AsIs, const std::wstring& command, const std::wstring& directory,
             const Environment& environment) {
    // The pipes are created inheritable so the child gets the write ends; the read ends are then
    // made non-inheritable so the child holds no copy of them.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE stdoutWrite = nullptr;
    HANDLE stderrWrite = nullptr;
    // If a pipe cannot be made, m_process stays null and started() returns false.
    if (!CreatePipe(&m_stdout, &stdoutWrite, &inherit, 0) ||
        !CreatePipe(&m_stderr, &stderrWrite, &inherit, 0))
        return;
    SetHandleInformation(m_stdout, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(m_stderr, HANDLE_FLAG_INHERIT, 0);

    // The child's environment: this process's, with `environment` set on top.
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> saved;
    // CreateProcessW gets no environment block, so the child inherits this process's environment.
    // The extra variables are therefore set here only for the start and restored right after; a
    // size of 0 records the variable as unset, so it is deleted again.
    for (const auto& [name, value] : environment) {
        const DWORD size = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
        std::optional<std::wstring> previous;
        if (size > 0) {
            previous.emplace(size, L'\0');
            // The first call's size counts the terminating NUL; the second returns the length
            // without it, which trims the string.
            previous->resize(GetEnvironmentVariableW(name.c_str(), previous->data(), size));
        }
        saved.emplace_back(name, previous);
        SetEnvironmentVariableW(name.c_str(), value.c_str());
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = stdoutWrite;
    startup.hStdError = stderrWrite;
    PROCESS_INFORMATION info{};
    std::wstring line = command;
    // Inheritance must be TRUE for the write ends to reach the child; CreateProcessW wants a
    // writable command buffer, hence the copy in line.
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                       directory.empty() ? nullptr : directory.c_str(), &startup, &info)) {
        m_process = info.hProcess;
        m_processId = info.dwProcessId;
        CloseHandle(info.hThread);
    }
    for (const auto& [name, previous] : saved)
        SetEnvironmentVariableW(name.c_str(), previous ? previous->c_str() : nullptr);
    // Closing this process's write ends lets the pipes report end of file once the child and its
    // handles are gone.
    CloseHandle(stdoutWrite);
    CloseHandle(stderrWrite);
}

Child::~Child() {
    terminate();
    if (m_process)
        CloseHandle(m_process);
    if (m_stdout)
        CloseHandle(m_stdout);
    if (m_stderr)
        CloseHandle(m_stderr);
}

// Reads only what PeekNamedPipe reports, so it never blocks. Standard error is kept whole, while
// standard output is split at '\n' with a trailing '\r' dropped. For example, "a\r\nb" yields line
// "a" and keeps "b" until its newline arrives.
void Child::drain() {
    for (auto [pipe, text] : {std::pair{m_stdout, &m_output}, std::pair{m_stderr, &m_errors}}) {
        DWORD available = 0;
        while (pipe && PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            std::string chunk(available, '\0');
            DWORD read = 0;
            if (!ReadFile(pipe, chunk.data(), available, &read, nullptr) || read == 0)
                break;
            text->append(chunk, 0, read);
        }
    }
    std::size_t end = 0;
    while ((end = m_output.find('\n')) != std::string::npos) {
        std::string line = m_output.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        m_lines.push_back(std::move(line));
        m_output.erase(0, end + 1);
    }
}

// Polls every 5 ms; lines with other prefixes stay for later calls, and an empty prefix matches
// the oldest line.
std::optional<std::string> Child::takeLine(std::string_view prefix, DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        drain();
        const auto found = std::find_if(m_lines.begin(), m_lines.end(), [prefix](const std::string& line) {
            return line.compare(0, prefix.size(), prefix) == 0;
        });
        if (found != m_lines.end()) {
            std::string line = *found;
            m_lines.erase(found);
            return line;
        }
        if (GetTickCount64() >= deadline)
            return std::nullopt;
        Sleep(5);
    }
}

// Draining while waiting stops a chatty child from blocking on a full pipe, and the drain after
// exit picks up its last output.
std::optional<DWORD> Child::waitForExit(DWORD timeoutMs) {
    if (!m_process)
        return std::nullopt;
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        drain();
        if (WaitForSingleObject(m_process, 5) == WAIT_OBJECT_0)
            break;
        if (GetTickCount64() >= deadline)
            return std::nullopt;
    }
    drain();
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return code;
}

void Child::terminate() {
    // Only a process still running is killed; the bounded wait lets it end before the destructor
    // closes its handles.
    if (m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process, 9);
        WaitForSingleObject(m_process, 5000);
    }
}

const std::string& Child::errorOutput() {
    drain();
    return m_errors;
}

// Lines not yet taken, each followed by |, then the unfinished tail, e.g. lines a and b with tail
// c give a|b|c.
std::string Child::outputSoFar() {
    drain();
    std::string all;
    for (const std::string& line : m_lines)
        all += line + "|";
    return all + m_output;
}

} // namespace testing
