/*
 * Lists the registry strings that register the link scheme. It then compares each one with what
 * the registry holds below a root and collects every value that does not match.
 */
#include "win32_url_scheme.h"

namespace tollvane::host::win32 {

std::wstring openCommand(std::wstring_view executable) {
    // %1 is quoted so that a link with spaces reaches the program as one argument. For example,
    // C:\a.exe gives "C:\a.exe" "%1".
    return L"\"" + std::wstring(executable) + L"\" \"%1\"";
}

std::vector<RegistryString> urlSchemeRegistration(std::wstring_view executable, std::wstring_view scheme,
                                                  std::wstring_view description) {
    const std::wstring key = L"Software\\Classes\\" + std::wstring(scheme);
    return {
        {key, L"", std::wstring(description)},
        {key, L"URL Protocol", L""},
        {key + L"\\shell\\open\\command", L"", openCommand(executable)},
    };
}

namespace {

bool readString(HKEY root, const std::wstring& key, const std::wstring& name, std::wstring& data) {
    // An empty name becomes nullptr, which RegGetValueW reads as the key's default value.
    const wchar_t* valueName = name.empty() ? nullptr : name.c_str();
    DWORD size = 0;
    if (RegGetValueW(root, key.c_str(), valueName, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS)
        return false;
    // The buffer is sized one wide character beyond the reported byte count, and the second call
    // is told that larger capacity.
    std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegGetValueW(root, key.c_str(), valueName, RRF_RT_REG_SZ, nullptr, buffer.data(), &size) !=
        ERROR_SUCCESS)
        return false;
    // The size counts the terminating NUL that RegGetValueW guarantees.
    buffer.resize(size / sizeof(wchar_t) > 0 ? size / sizeof(wchar_t) - 1 : 0);
    data = std::move(buffer);
    return true;
}

} // namespace

std::vector<RegistryString> registrationDifferences(HKEY root, const std::vector<RegistryString>& expected) {
    std::vector<RegistryString> differences;
    for (const RegistryString& value : expected) {
        std::wstring data;
        // A failed read and a data mismatch are reported alike, by keeping the expected entry.
        if (!readString(root, value.key, value.name, data) || data != value.data)
            differences.push_back(value);
    }
    return differences;
}

} // namespace tollvane::host::win32
