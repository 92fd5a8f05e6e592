#pragma once

// Starting the program at sign-in on Windows: a value under the user's Run key naming the program,
// quoted, as its command.
#include <windows.h>

#include <optional>
#include <string>

namespace tollvane::host::win32 {

inline constexpr wchar_t RUN_KEY[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t RUN_VALUE[] = L"Tollvane";

// The command the Run value holds for `program`: the path in double quotes.
std::wstring runCommand(const std::wstring& program);

// The Run value below `root`, when it is a string.
std::optional<std::wstring> readRunEntry(HKEY root = HKEY_CURRENT_USER);
// Writes the Run value for `program`; false when the registry refused.
bool writeRunEntry(const std::wstring& program, HKEY root = HKEY_CURRENT_USER);
// Removes the Run value; true also when there was none.
bool removeRunEntry(HKEY root = HKEY_CURRENT_USER);

} // namespace tollvane::host::win32
