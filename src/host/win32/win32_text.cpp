/*
 * Converts between UTF-16 and UTF-8 through the Windows API and reads the current directory and
 * the split command line. It then joins them into the NUL-separated hand-over payload.
 */
#include "win32_text.h"

#include <windows.h>

#include <shellapi.h>

namespace tollvane::host::win32 {

std::string toUtf8(std::wstring_view text) {
    if (text.empty())
        return {};
    // The call without an output buffer returns the needed byte count. Because an explicit length
    // is passed, no NUL is counted or written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    // A failed size query returns 0, which yields an empty string.
    std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                            nullptr, nullptr);
    return utf8;
}

std::wstring toWide(std::string_view utf8) {
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::wstring currentDirectory() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0)
        return {};
    std::wstring directory(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, directory.data());
    // The second call returns the length without the NUL when the buffer fits, for example 11 for
    // a size of 12. If the directory grew between the two calls, the result is empty.
    directory.resize(length < size ? length : 0);
    return directory;
}

std::vector<std::wstring> commandLineArguments() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> result;
    if (!arguments)
        return result;
    for (int i = 0; i < count; ++i)
        result.emplace_back(arguments[i]);
    // CommandLineToArgvW returns one block, and LocalFree releases it.
    LocalFree(arguments);
    return result;
}

std::string encodeHandOver(std::wstring_view directory, const std::vector<std::wstring>& arguments) {
    std::string payload = toUtf8(directory);
    for (const std::wstring& argument : arguments) {
        // Each argument is preceded by a NUL rather than followed by one. For example, directory
        // C:\w with arguments a and b gives C:\w, NUL, a, NUL, b.
        payload.push_back('\0');
        payload += toUtf8(argument);
    }
    return payload;
}

} // namespace tollvane::host::win32
