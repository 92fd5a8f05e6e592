#pragma once

// UTF-16 (the Windows API's text) to UTF-8 and back, and this process's start: its directory and
// its command line split the way the system splits it.
#include <string>
#include <string_view>
#include <vector>

namespace tollvane::host::win32 {

std::string toUtf8(std::wstring_view text);
std::wstring toWide(std::string_view utf8);

// The current directory, without a trailing separator unless it is a drive's root.
std::wstring currentDirectory();
// The command line split into arguments (CommandLineToArgvW), the program path first.
std::vector<std::wstring> commandLineArguments();

// The bytes a later start hands to the primary: the directory, then for each argument a NUL byte
// and the argument, all UTF-8.
std::string encodeHandOver(std::wstring_view directory, const std::vector<std::wstring>& arguments);

} // namespace tollvane::host::win32
