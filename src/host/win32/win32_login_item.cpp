/*
 * Manages the per-user Run value that starts the program at sign-in. It writes the quoted path,
 * reads the value back as a string, and deletes it, reporting the registry's result each time.
 */
#include "win32_login_item.h"

namespace tollvane::host::win32 {

std::wstring runCommand(const std::wstring& program) {
    return L"\"" + program + L"\"";
}

std::optional<std::wstring> readRunEntry(HKEY root) {
    DWORD type = 0;
    DWORD size = 0;
    // With no buffer, this first call only learns the size in bytes, and that size includes the
    // terminating NUL.
    if (RegGetValueW(root, RUN_KEY, RUN_VALUE, RRF_RT_REG_SZ, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring value(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(root, RUN_KEY, RUN_VALUE, RRF_RT_REG_SZ, &type, value.data(), &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.resize(size / sizeof(wchar_t));
    // Strips the NUL that the byte size counts. For example, a 4-character value reports 10 bytes,
    // which is 5 code units, and trimming leaves 4.
    while (!value.empty() && value.back() == L'\0')
        value.pop_back();
    return value;
}

bool writeRunEntry(const std::wstring& program, HKEY root) {
    const std::wstring command = runCommand(program);
    // The byte count includes the terminating NUL, so a 20-character command is written as 42
    // bytes.
    return RegSetKeyValueW(root, RUN_KEY, RUN_VALUE, REG_SZ, command.c_str(),
                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool removeRunEntry(HKEY root) {
    const LSTATUS status = RegDeleteKeyValueW(root, RUN_KEY, RUN_VALUE);
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

} // namespace tollvane::host::win32
