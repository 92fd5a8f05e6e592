#pragma once

// The per-user registration of the program's link scheme: the registry values the installer
// writes below HKEY_CURRENT_USER (and removes on uninstall), and a check that they are in place.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace tollvane::host::win32 {

inline constexpr wchar_t URL_SCHEME[] = L"vesperline";
inline constexpr wchar_t URL_SCHEME_DESCRIPTION[] = L"URL:Vesperline";

struct RegistryString {
    std::wstring key;  // below the registry root
    std::wstring name; // empty: the key's default value
    std::wstring data;
};

// The command that opens a link: the program, quoted, then the link as its one argument.
std::wstring openCommand(std::wstring_view executable);

// Software\Classes\<scheme>: default value the description, an empty "URL Protocol" value, and
// shell\open\command's default value openCommand(executable).
std::vector<RegistryString> urlSchemeRegistration(std::wstring_view executable,
                                                  std::wstring_view scheme = URL_SCHEME,
                                                  std::wstring_view description = URL_SCHEME_DESCRIPTION);

// The values of `expected` that are missing below `root`, are not strings, or hold other data.
std::vector<RegistryString> registrationDifferences(HKEY root, const std::vector<RegistryString>& expected);

} // namespace tollvane::host::win32
