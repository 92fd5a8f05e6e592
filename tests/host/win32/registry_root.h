/*
 * Gives each test process its own key under a shared tests key, named after the process id, and
 * deletes any leftover from an earlier process with that id before creating it. Tests pass the
 * open handle from key() to the code under test. setDword, setString and createKey all write
 * relative to that handle, and clear() empties it while keeping the key itself.
 */
#pragma once

// A private registry key below HKEY_CURRENT_USER that a test uses as its registry root, deleted
// with everything in it when the test ends.
#include <windows.h>

#include <string>

namespace testing {

class RegistryRoot {
public:
    RegistryRoot() : m_path(L"Software\\Tollvane Tests\\" + std::to_wstring(GetCurrentProcessId())) {
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
        RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key,
                        nullptr);
    }
    ~RegistryRoot() {
        if (m_key)
            RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Tollvane Tests"); // only once it is empty
    }
    RegistryRoot(const RegistryRoot&) = delete;
    RegistryRoot& operator=(const RegistryRoot&) = delete;

    HKEY key() const { return m_key; }

    // Empties the root.
    void clear() const { RegDeleteTreeW(m_key, nullptr); }

    bool setDword(const std::wstring& subKey, const wchar_t* name, DWORD value) const {
        return RegSetKeyValueW(m_key, subKey.c_str(), name, REG_DWORD, &value, sizeof(value)) ==
               ERROR_SUCCESS;
    }
    // The size includes the terminating NUL, e.g. L"0" is stored as 4 bytes.
    bool setString(const std::wstring& subKey, const wchar_t* name, const std::wstring& value) const {
        return RegSetKeyValueW(m_key, subKey.c_str(), name, REG_SZ, value.c_str(),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }
    bool createKey(const std::wstring& subKey) const {
        HKEY created = nullptr;
        if (RegCreateKeyExW(m_key, subKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &created,
                            nullptr) != ERROR_SUCCESS)
            return false;
        RegCloseKey(created);
        return true;
    }

private:
    std::wstring m_path;
    HKEY m_key = nullptr;
};

} // namespace testing
